// One print job on the printer surface, with the failure reported to the operator.
#include "print_job.h"

#include "platform/printer_surface.h"
#include "platform/prompts.h"
#include "report/logging.h"

#include <exception>
#include <memory>

namespace taviro {

// Names a print job and runs it on the installed print target, or on the system's when none is
// installed. Drawing errors end in one message to the operator and a false result.
QString print_job_name(const QString& software_name, const QString& job)
{
    return software_name.isEmpty() ? job : software_name + QStringLiteral(" - ") + job;
}

bool run_print_job(const QString& job_name, const std::function<void(DrawingSurface&)>& draw)
{
    QString failure;
    try {
        // Declared before the surface, so it is destroyed after the surface that uses it.
        std::unique_ptr<PrintTarget> system_target;
        PrintTarget* target = installed_print_target();
        if (!target) {
            system_target = std::make_unique<SystemPrintTarget>();
            target = system_target.get();
        }
        PrinterSurface surface(*target, job_name);
        draw(surface);
        // `draw` may leave no document open, and then there is nothing to end.
        if (surface.is_open())
            surface.end_document();
        return true;
    } catch (const NoPrinterError&) {
        log_caught(lcReport(), "The print job");
        failure = kPrinterFailedText;
    } catch (const SurfaceError& e) {
        log_caught(lcReport(), "The print job");
        failure = e.message.isEmpty() ? kPrinterFailedText : e.message;
    } catch (const std::exception& e) {
        log_caught(lcReport(), "The print job");
        failure = QString::fromLocal8Bit(e.what());
    }
    // Shown after the try block, when the surface has already been destroyed, so the message does
    // not hold it open.
    prompts().message(failure, QStringLiteral("Warning"), PromptIcon::Critical, PromptButtons::Ok);
    return false;
}

}  // namespace taviro
