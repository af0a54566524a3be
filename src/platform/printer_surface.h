#pragma once
// The printer backend of the drawing surface: QPrinter pages in twips, through an injectable target.

#include "twips_surface.h"

#include <QPrinterInfo>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace taviro {

// Thrown when no usable printer exists; the caller says "Printer failed, please check the printer!".
struct NoPrinterError : SurfaceError {};

// Where a print job goes: the system's default printer, or a target a test installs.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // A printer set up for one job; throws NoPrinterError or SurfaceError.
    virtual QPrinter& open() = 0;
    // Called before page `page` (from 1) is started; throws SurfaceError to fail the job there.
    virtual void before_page(int page) {}
    // The job ended complete (true) or was aborted (false): a target may clean up after it.
    virtual void closed(bool complete) {}
};

// The system's default printer with its current setup. Where that printer is looked up can be
// replaced, so a test can stand on a machine without one whatever the machine has.
class SystemPrintTarget : public PrintTarget {
public:
    using PrinterLookup = std::function<QPrinterInfo()>;
    explicit SystemPrintTarget(PrinterLookup default_printer = &QPrinterInfo::defaultPrinter);
    ~SystemPrintTarget() override;
    QPrinter& open() override;

private:
    PrinterLookup default_printer_;
    std::unique_ptr<QPrinter> printer_;
};

// The process-wide print target; the system default printer until a test installs its own.
// Returns the previous override (nullptr: the default printer).
PrintTarget* set_print_target(PrintTarget* target);
// The installed override, or nullptr.
PrintTarget* installed_print_target();

class PrinterSurface : public TwipsSurface {
public:
    // Opens the job named `job_name` (as a print queue lists it) on `target` (not owned); throws
    // NoPrinterError or SurfaceError.
    PrinterSurface(PrintTarget& target, const QString& job_name);
    // Aborts the job when end_document was not reached: no half-sent document.
    ~PrinterSurface() override;

    void line(double x1, double y1, double x2, double y2, QColor c) override;
    void box(double x1, double y1, double x2, double y2, QColor c) override;
    void filled_box(double x1, double y1, double x2, double y2, QColor c) override;
    void clear(QColor background = Qt::white) override;

    void new_page() override;
    void end_document() override;

    int page() const { return page_; }
    bool is_open() const { return open_; }
    // Drops the job (the document is not sent).
    void abort();

protected:
    void draw_text(double x, double y, const QString& text) override;
    // The painter draws in the current font.
    void font_changed() override;

private:

    PrintTarget& target_;
    QPrinter* printer_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    int page_ = 1;
    bool open_ = false;
};

}  // namespace taviro
