// The quantitation parameter printout.
#include "quant/quant_param_print.h"

#include "quant/dlgQuant.h"
#include "quant/standards_grid.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "platform/text_table_model.h"
#include "report/print_job.h"
#include "report/quick_print.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <algorithm>

namespace taviro {

// Builds the parameter printout as text lines from the dialog's controls, so it shows what is on
// screen and not what the record holds. The settings come first, then the table, whose content
// depends on the selected standard type: concentrations, concentrations with absorbances, or the
// factors that the selected fit tab uses. quant_quick_print_parameter collects these lines and
// hands them to a print job that draws them on a parameter page.
QStringList quant_parameter_lines(const dlgQuant& d)
{
    const TextTableModel& t = d.standards_table();
    auto cell = [&t](int r, int c) { return t.text(r, c); };
    QStringList lines;
    lines << QStringLiteral("Function = QUANTITATIVE");
    lines << d.lblInst[0]->text() + d.cmbInst->currentText();
    lines << d.lblInst[1]->text() + d.txtInst[0]->text();
    lines << d.lblInst[2]->text() + d.txtInst[1]->text();
    lines << d.lblInst[3]->text() + d.cmbUnit->currentText();
    for (QRadioButton* option : d.Option1)
        if (option->isChecked())
            lines << QStringLiteral("Standard type=") + option->text();
    const int tab = d.fit_tab();
    lines << d.lblStandard[2]->text() + QString::number(tab);
    const bool factors = d.Option1[2]->isChecked();
    if (factors)
        lines << d.lblStandard[3]->text();
    else
        lines << d.lblStandard[0]->text() + d.txtStandard[0]->text();

    // At most the 20 rows the table can hold; a text that is no number gives none.
    const int n = std::clamp<int>(round_to_long(val(d.txtStandard[0]->text())), 0, 20);
    // Row 0 of the table holds the column headings and column 0 the row names, so standards start
    // at row 1 and each value is printed behind its heading. A count of 0 adds no lines.
    if (d.Option1[0]->isChecked()) {
        for (int i = 1; i <= n; ++i)
            lines << cell(i, 0) + " " + cell(0, 1) + "=" + cell(i, 1);
    } else if (d.Option1[1]->isChecked()) {
        for (int i = 1; i <= n; ++i)
            lines << cell(i, 0) + " " + cell(0, 1) + "=" + cell(i, 1) + "," + cell(0, 2) + "=" + cell(i, 2);
    } else if (tab == 1) {
        // With known factors, row 1 holds Ka, Kb and Kc in columns 1 to 3. Tab 1 prints Ka alone,
        // tabs 2 and 3 add Kb, and the remaining case prints all three.
        lines << "Ka=" + cell(1, 1);
    } else if (tab == 2 || tab == 3) {
        lines << "Ka=" + cell(1, 1) + ", Kb=" + cell(1, 2);
    } else {
        lines << "Ka=" + cell(1, 1) + ", Kb=" + cell(1, 2) + ", Kc=" + cell(1, 3);
    }
    return lines;
}

void quant_quick_print_parameter(const SharedState& state, const dlgQuant& dialog)
{
    // The lines are gathered before the job starts, so the drawing callback works from this list
    // and does not go back to the controls.
    const QStringList lines = quant_parameter_lines(dialog);
    run_print_job(print_job_name(state.software_name, QStringLiteral("Quantitative parameter quick print")),
                  [&](DrawingSurface& s) { draw_parameter_page(s, lines, ParameterPageFont::Rounded); });
}

}  // namespace taviro
