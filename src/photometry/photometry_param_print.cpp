// The photometry parameter page.
#include "photometry/photometry_param_print.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "photometry/dlgPhotometry.h"
#include "photometry/photometry_report.h"
#include "platform/drawing_surface.h"
#include "report/print_job.h"
#include "report/quick_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace taviro {

// Turns the photometry dialog's controls into text lines and prints them as one parameter page.
// Captions and boxes are joined as they stand, so a changed caption changes the page too.
QStringList photometry_parameter_lines(const dlgPhotometry& d)
{
    QStringList lines;
    lines << QStringLiteral("Function = PHOTOMETRY");
    lines << d.lblInst[0]->text() + d.txtInst[0]->text();
    // Clamped to the number of wavelength boxes, so a large count cannot index past them; a count
    // of 3 prints WL1 to WL3.
    const int n = std::clamp<int>(round_to_long(val(d.txtInst[0]->text())), 0, int(d.txtLambda.size()));
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("WL%1=").arg(i + 1) + d.txtLambda[size_t(i)]->text();
    lines << d.lblInst[1]->text() + d.cmbMeasure->currentText();
    // Index 2 is the Factor*ABS mode, the one that uses a unit and a factor.
    if (d.cmbMeasure->currentIndex() == 2) {
        lines << d.lblInst[2]->text() + d.cmbUnit->currentText();
        lines << d.lblInst[4]->text() + d.txtInst[2]->text();
    }
    lines << d.lblInst[3]->text() + d.txtInst[1]->text();
    lines << d.lblInst[5]->text() + d.txtInst[3]->text();
    if (d.Check2->isChecked()) {
        lines << QStringLiteral("Advanced equation");
        lines << photometry_equation_line(d);
    }
    return lines;
}

void photometry_quick_print_parameter(const SharedState& state, const dlgPhotometry& dialog)
{
    // Collected before the job starts, so the drawing callback needs only these texts and not the
    // dialog.
    const QStringList lines = photometry_parameter_lines(dialog);
    run_print_job(print_job_name(state.software_name, QStringLiteral("Photometry parameter quick print")),
                  [&](DrawingSurface& s) { draw_parameter_page(s, lines); });
}

}  // namespace taviro
