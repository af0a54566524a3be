// The time scan parameter page.
#include "timescan/timescan_param_print.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "report/print_job.h"
#include "report/quick_print.h"
#include "timescan/dlgTimescan.h"
#include "timescan/timescan_dialog_calc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace taviro {

QStringList timescan_parameter_lines(const dlgTimescan& d)
{
    // Joins caption and text with nothing between them, so any separator has to be part of the
    // caption. The caption index is separate from the box constants: caption 7 goes with
    // kIntervalBox.
    auto line = [&d](int label, const QString& text) { return d.lblInst[size_t(label)]->text() + text; };
    const bool interval = d.Check2->isChecked();
    QStringList lines;
    lines << (interval ? QStringLiteral("Function = TIMESCAN-Fixed Interval")
                       : QStringLiteral("Function = TIMESCAN-Fixed Span"));
    lines << line(0, d.cmbInst->currentText());
    // The fixed interval prints interval and stop time, where the fixed span has its single span
    // line.
    if (interval) {
        lines << line(7, d.txtInst[kIntervalBox]->text());
        lines << line(6, d.txtInst[kStopBox]->text());
    } else {
        lines << line(1, d.txtInst[kSpanBox]->text());
    }
    lines << line(2, d.txtInst[kDelayBox]->text());
    lines << line(3, d.cmbMeasure->currentText());
    lines << line(4, d.txtInst[kLowBox]->text());
    lines << line(5, d.txtInst[kHighBox]->text());
    return lines;
}

void draw_timescan_parameter_page(DrawingSurface& surface, const QStringList& lines)
{
    draw_parameter_page(surface, lines, ParameterPageFont::Rounded);
}

void timescan_quick_print_parameter(const SharedState& state, const dlgTimescan& dialog)
{
    // The lines are read from the dialog before the job starts. The drawing callback holds them by
    // reference, so it may run only while this function is active.
    const QStringList lines = timescan_parameter_lines(dialog);
    // This name goes into the print job's title only. The page takes its heading from
    // timescan_parameter_lines, so a change of wording has to be made in both.
    const QString function =
        dialog.Check2->isChecked() ? QStringLiteral("Timescan-Fixed interval") : QStringLiteral("Timescan-Fixed span");
    run_print_job(print_job_name(state.software_name, function + QStringLiteral(" parameter quick print")),
                  [&lines](DrawingSurface& s) { draw_timescan_parameter_page(s, lines); });
}

}  // namespace taviro
