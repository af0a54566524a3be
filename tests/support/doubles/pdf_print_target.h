#pragma once
// A print target for tests: the job goes to a PDF file the test reads back.

#include "platform/printer_surface.h"

#include <QString>
#include <memory>

namespace taviro {

// A PDF file (A4, 0.1 inch margins). `fail_at_page(n)` makes the job fail when page n would start;
// an aborted job leaves no file.
class PdfPrintTarget : public PrintTarget {
public:
    explicit PdfPrintTarget(const QString& path);
    ~PdfPrintTarget() override;
    QPrinter& open() override;
    void before_page(int page) override;
    void closed(bool complete) override;

    void fail_at_page(int page) { fail_page_ = page; }
    QString path() const { return path_; }
    // The name the last job was given on the printer ("" before any job).
    QString job_name() const;

private:
    QString path_;
    int fail_page_ = 0;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace taviro
