#pragma once
// One print job on the printer surface, with the failure reported to the operator.

#include <QString>
#include <functional>

namespace taviro {

class DrawingSurface;

inline const QString kPrinterFailedText = QStringLiteral("Printer failed, please check the printer!");

// The name of a print job, as a print queue lists it and a PDF printer names its file: the
// program's name (the main window's caption, from the "Software Name" setting), " - " and `job`,
// the function and what it prints ("Spectrum report").
QString print_job_name(const QString& software_name, const QString& job);

// Runs `draw` as the job `job_name` on a printer surface over the installed print target (the system's default printer
// when none is installed) and sends the document when `draw` did not end it. A missing printer
// shows "Printer failed, please check the printer!", any other failure its description, both in a
// "Warning" box with the critical icon; a failed job is dropped whole. True when printed.
bool run_print_job(const QString& job_name, const std::function<void(DrawingSurface&)>& draw);

}  // namespace taviro
