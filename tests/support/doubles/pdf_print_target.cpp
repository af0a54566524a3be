// The PDF print target of the tests.
#include "pdf_print_target.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace taviro {

PdfPrintTarget::PdfPrintTarget(const QString& path) : path_(path) {}
// Defined here, where QPrinter is a complete type, as destroying the unique_ptr requires.
PdfPrintTarget::~PdfPrintTarget() = default;

QPrinter& PdfPrintTarget::open()
{
    // Each job gets a new printer and the previous one is destroyed, so a reference from an
    // earlier open() must not be kept.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(path_);
    printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(0.1, 0.1, 0.1, 0.1), QPageLayout::Inch));
    return *printer_;
}

QString PdfPrintTarget::job_name() const
{
    return printer_ ? printer_->docName() : QString();
}

void PdfPrintTarget::before_page(int page)
{
    // With fail_page_ 3, pages 1 and 2 pass and page 3 throws; 0 turns the failure off.
    if (fail_page_ > 0 && page >= fail_page_)
        throw SurfaceError{QStringLiteral("The printer stopped at page %1.").arg(page)};
}

void PdfPrintTarget::closed(bool complete)
{
    if (!complete)
        QFile::remove(path_);
}

}  // namespace taviro
