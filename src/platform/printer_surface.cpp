// The printer backend of the drawing surface and its print targets.
#include "printer_surface.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

namespace taviro {

namespace {

// Sends drawing calls given in twips to a printer through a QPainter whose scale turns them into
// device pixels: at 600 dpi, 1440 units become 600 pixels. The surface borrows its printer from a
// print target, which hears of each page before it starts and is told how the job ended. Drawing
// calls do nothing once the job is closed, while starting a page or ending the document then
// throws. A job left open is aborted when the surface is destroyed.
PrintTarget* g_target = nullptr;

}  // namespace

PrintTarget* set_print_target(PrintTarget* target)
{
    PrintTarget* previous = g_target;
    g_target = target;
    return previous;
}

PrintTarget* installed_print_target()
{
    return g_target;
}

SystemPrintTarget::SystemPrintTarget(PrinterLookup default_printer)
    : default_printer_(std::move(default_printer))
{
}
SystemPrintTarget::~SystemPrintTarget() = default;

QPrinter& SystemPrintTarget::open()
{
    const QPrinterInfo info = default_printer_();
    if (info.isNull() || info.printerName().isEmpty())
        throw NoPrinterError{{QStringLiteral("No printer is available.")}};
    // The target owns the printer, and a second open() replaces it, so the reference returned
    // earlier is valid only until then or until the target is destroyed.
    printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer_->isValid())
        throw NoPrinterError{{QStringLiteral("The printer %1 cannot be used.").arg(info.printerName())}};
    return *printer_;
}

PrinterSurface::PrinterSurface(PrintTarget& target, const QString& job_name) : target_(target)
{
    printer_ = &target_.open();
    printer_->setDocName(job_name);
    target_.before_page(1);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_)) {
        // The destructor does not run when a constructor throws, so the target has to be told
        // here.
        target_.closed(false);
        throw SurfaceError{QStringLiteral("The printer could not start the document.")};
    }
    open_ = true;
    // Twips to device pixels.
    painter_->scale(printer_->logicalDpiX() / 1440.0, printer_->logicalDpiY() / 1440.0);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setFont(font_);
}

PrinterSurface::~PrinterSurface()
{
    abort();
}

void PrinterSurface::abort()
{
    if (!open_)
        return;
    // Cleared first, so a second abort(), such as the destructor's, returns early and the target
    // hears of the end once.
    open_ = false;
    // Must come before end(), because ending the painter on a printer that was not aborted
    // completes the document.
    printer_->abort();
    painter_->end();
    target_.closed(false);
}

void PrinterSurface::font_changed()
{
    if (painter_ && painter_->isActive())
        painter_->setFont(font_);
}

void PrinterSurface::draw_text(double x, double y, const QString& text)
{
    if (!open_)
        return;
    painter_->setPen(color_);
    // QPainter places text by its baseline; adding the ascent makes y the top of the text.
    painter_->drawText(QPointF(x, y + metrics_.ascent), text);
}

void PrinterSurface::line(double x1, double y1, double x2, double y2, QColor c)
{
    if (!open_)
        return;
    // Width 0 is a cosmetic pen: one device pixel wide, whatever the twips scale.
    painter_->setPen(QPen(c, 0));
    painter_->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PrinterSurface::box(double x1, double y1, double x2, double y2, QColor c)
{
    if (!open_)
        return;
    painter_->setPen(QPen(c, 0));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(corner_rect(x1, y1, x2, y2));
}

void PrinterSurface::filled_box(double x1, double y1, double x2, double y2, QColor c)
{
    if (!open_)
        return;
    painter_->setPen(QPen(c, 0));
    painter_->setBrush(c);
    painter_->drawRect(corner_rect(x1, y1, x2, y2));
    painter_->setBrush(Qt::NoBrush);
}

void PrinterSurface::clear(QColor)
{
    // Paper cannot be cleared.
}

void PrinterSurface::new_page()
{
    if (!open_)
        throw SurfaceError{QStringLiteral("The print job is closed.")};
    // page_ advances only after both steps succeed: going from page 1, the target hears 2, and a
    // failure leaves page_ at 1 with the job still open for the destructor to abort.
    target_.before_page(page_ + 1);
    if (!printer_->newPage())
        throw SurfaceError{QStringLiteral("The printer could not start page %1.").arg(page_ + 1)};
    ++page_;
    move_to(0, 0);
}

void PrinterSurface::end_document()
{
    if (!open_)
        throw SurfaceError{QStringLiteral("The print job is closed.")};
    // Cleared before anything can fail, so the destructor does not abort and report a second time
    // after a throw.
    open_ = false;
    if (!painter_->end()) {
        target_.closed(false);
        throw SurfaceError{QStringLiteral("The printer could not finish the document.")};
    }
    if (printer_->printerState() == QPrinter::Error) {
        target_.closed(false);
        throw SurfaceError{QStringLiteral("The printer reported an error.")};
    }
    target_.closed(true);
}

}  // namespace taviro
