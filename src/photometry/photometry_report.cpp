// The photometry report, its preview and the quick print of the result table.
#include "photometry/photometry_report.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "photometry/dlgPhotometry.h"
#include "platform/drawing_surface.h"
#include "platform/text_table_model.h"
#include "report/frmReport.h"
#include "report/print_job.h"
#include "report/quick_print.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace taviro {

namespace {

// Draws the photometry report for paper and preview, and a shorter quick print of the table alone.
// Texts from the dialog and access to the table's cells are first gathered in a
// PhotometryReportInput; the draw functions then lay them out, taking parameters, reading count
// and flags from SharedState. Report and quick print share print_reading_rows, so each prints its
// own header row and leaves the position below it. The cell function keeps a pointer to the table,
// which must therefore live until the drawing is done.
ReportFrameOptions options_for(const PhotometryState& p, ReportFrameOptions base)
{
    base.print_date = p.print_date == 1;
    base.print_page_number = p.print_page_number == 1;
    return base;
}

// The rows of the selected readings under a header row already printed: label, readings at
// 40 + 55c units from x0 = 50u, and R after the last reading of a row.
void print_reading_rows(ReportFrame& frame, const SharedState& state,
                        const PhotometryReportInput& input)
{
    DrawingSurface& s = frame.surface();
    const PhotometryState& p = state.photometry_state;
    // At least 1, because it divides below; a wavelength_count of 0 would otherwise be a division
    // by zero.
    const int wc = std::max<int>(1, p.wavelength_count);
    const double x0 = frame.at(50);
    double row_y = s.current_y();
    int rows_printed = 0;
    for (int k = 0; k < p.reading_count && k < int(state.reading_flags.size()); ++k) {
        const ReadingFlag& flag = state.reading_flags[size_t(k)];
        if (!flag.selected)
            continue;
        // Position in the row. With 3 wavelengths, k = 7 gives c = 1 and is read from cell (3, 2):
        // 7 / 3 + 1 = 3 and c + 1 = 2.
        const int c = k % wc;
        s.set_current_x(x0);
        if (c == 0) {
            // The check comes before anything of the row is printed, so a break cannot split it. x
            // is set again and y read only afterwards, because a break changes the position; the
            // row's other columns reuse this y.
            frame.row_break_check();
            s.set_current_x(x0);
            row_y = s.current_y();
            // Counted in rows, not readings: neither a row left out nor a short one shifts it.
            QString label = number_text(++rows_printed);
            if (flag.zero_reading)
                label += QStringLiteral("-z");
            s.print_text(label);
            s.move_to(x0 + frame.at(40), row_y);
        } else {
            s.move_to(x0 + frame.at(40 + 55 * c), row_y);
        }
        // Both indexes are shifted by one, past the table's header row and its label column.
        // Without a cell function the text is empty.
        s.print_text(input.cell ? input.cell(k / wc + 1, c + 1) : QString());
        // R is copied from the table, not calculated here. With 3 wavelengths it follows k = 2, 5,
        // 8 and so on, where c = 2: it is read from column c + 2 = 4 and printed at 40 + 55 * 3 =
        // 205 units.
        if (p.advanced_equation == 1 && (k + 1) % wc == 0) {
            s.move_to(x0 + frame.at(40 + 55 * (c + 1)), row_y);
            s.print_text(input.cell ? input.cell(k / wc + 1, c + 2) : QString());
        }
    }
}

// The settings come from the stored record, but the equation line is the dialog's text, passed in
// ready-made.
void print_parameter_block(ReportFrame& frame, const PhotometryState& p, const QString& equation_line)
{
    DrawingSurface& s = frame.surface();
    const double x0 = frame.at(50);
    frame.set_font_size(12);
    frame.section_title(QStringLiteral("Parameter settings"), 50, ReportFrame::kFirstSectionTop);
    s.blank_line();
    auto line = [&](const QString& text) {
        s.set_current_x(x0);
        s.print_text(text);
    };
    line(QStringLiteral("Function = PHOTOMETRY"));
    line(QStringLiteral("Wavelength number = ") + str_number(p.wavelength_count));
    double row_y = s.current_y();
    for (int i = 0; i < p.wavelength_count && i < int(p.wavelength.size()); ++i) {
        // Four wavelengths share a line, 150 units apart. y is taken at slot 0 and reused, since
        // print_text moves on to the next line. WL6 has i = 5, so slot 1: 150 units in on the
        // second line.
        const int slot = i % 4;
        if (slot == 0)
            row_y = s.current_y();
        s.move_to(x0 + frame.at(150 * slot), row_y);
        s.print_text(QStringLiteral("WL%1 = ").arg(i + 1) +
                     format_number(p.wavelength[size_t(i)], QStringLiteral("0")) +
                     QStringLiteral(" nm"));
    }
    switch (p.measure_mode) {
    case 0:
        line(QStringLiteral("Measure mode = ABS"));
        break;
    case 1:
        line(QStringLiteral("Measure mode = %T"));
        break;
    case 2:
        line(QStringLiteral("Measure mode = Factor*ABS"));
        line(QStringLiteral("Unit = ") + p.unit);
        line(QStringLiteral("Factor = ") + format_number(p.factor, QStringLiteral("0.000")));
        break;
    // An unknown mode prints no mode line; the rest of the block still follows.
    default:
        break;
    }
    line(QStringLiteral("Cycle interval = ") + format_number(p.cycle_interval, QStringLiteral("0")) +
         QStringLiteral(" sec"));
    if (p.advanced_equation == 1) {
        line(QStringLiteral("Advanced equation"));
        line(equation_line);
    }
}

// The header columns must use the same 40 + 55 * i offsets as print_reading_rows, or headings and
// values drift apart.
void print_output_table(ReportFrame& frame, const SharedState& state,
                        const PhotometryReportInput& input)
{
    DrawingSurface& s = frame.surface();
    const PhotometryState& p = state.photometry_state;
    // The preview's table font is 10 at its zoom: the one difference in content from paper.
    frame.set_font_size(frame.target() == ReportTarget::Printer ? 12 : 10);
    frame.section_title(QStringLiteral("Output data"));
    const double x0 = frame.at(50);
    const double row_y = s.current_y();
    s.set_current_x(x0);
    s.print_text(QStringLiteral("No."));
    for (int i = 0; i < p.wavelength_count && i < int(p.wavelength.size()); ++i) {
        s.move_to(x0 + frame.at(40 + 55 * i), row_y);
        s.print_text(format_number(p.wavelength[size_t(i)], QStringLiteral("0")) + QStringLiteral("nm"));
    }
    if (p.advanced_equation == 1) {
        // One column past the last wavelength: 3 wavelengths stand at 40, 95 and 150, and R at
        // 205, where print_reading_rows puts its values.
        s.move_to(x0 + frame.at(40 + 55 * p.wavelength_count), row_y);
        s.print_text(QStringLiteral("  R"));
    }
    print_reading_rows(frame, state, input);
    s.blank_line();
}

}  // namespace

// Boxes, lists and label captions are joined in reading order. The signs between the terms are
// partly captions, so editing a caption of the dialog also changes the printed equation.
QString photometry_equation_line(const dlgPhotometry& d)
{
    return QStringLiteral("R=") + d.txtInst[4]->text() + d.lblInst[7]->text() + d.cmbWL[0]->currentText() +
           d.cmbEqu[0]->currentText() + d.cmbWL[1]->currentText() + d.lblInst[8]->text() +
           d.cmbEqu[1]->currentText() + d.txtInst[5]->text() + d.lblInst[9]->text() +
           d.cmbWL[2]->currentText() + d.cmbEqu[2]->currentText() + d.cmbWL[3]->currentText() +
           d.lblInst[10]->text();
}

PhotometryReportInput photometry_report_input(const dlgPhotometry& dialog, const TextTableModel& fgdData)
{
    PhotometryReportInput input;
    for (size_t i = 0; i < 4; ++i)
        input.header[i] = dialog.txtReport[i]->text();
    input.equation_line = photometry_equation_line(dialog);
    const TextTableModel* grid = &fgdData;
    // Cells beyond the table give an empty text, so a reading count larger than the grid prints
    // blanks. The lambda holds only a pointer, not a copy of the table.
    input.cell = [grid](int row, int col) {
        return row < grid->rows() && col < grid->cols() ? grid->text(row, col) : QString();
    };
    return input;
}

// start() comes before any drawing and end() after all of it. The header block is printed in every
// case; settings and readings each depend on their own flag in the record.
void draw_photometry_report(DrawingSurface& surface, ReportTarget target, float zoom,
                            SharedState& state, const PhotometryReportInput& input,
                            const ReportFrameOptions& frame_options)
{
    const PhotometryState& p = state.photometry_state;
    ReportFrameOptions options = options_for(p, frame_options);
    // A preview reports its page offset into the shared state unless the caller gave a target of
    // its own. A print leaves the option as it came.
    if (target == ReportTarget::Preview && !options.report_page_offset)
        options.report_page_offset = &state.report_page_offset;
    ReportFrame frame(surface, target, zoom, options);
    frame.start();
    frame.header_block(input.header);
    if (p.print_parameter == 1)
        print_parameter_block(frame, p, input.equation_line);
    surface.blank_line();
    if (p.print_selected_data == 1)
        print_output_table(frame, state, input);
    surface.blank_line();
    frame.end();
}

// Prints the selected readings whatever print_selected_data says; that flag governs the report
// only. Settings and header texts are left out.
void draw_photometry_quick_print(DrawingSurface& surface, const SharedState& state,
                                 const PhotometryReportInput& input)
{
    const PhotometryState& p = state.photometry_state;
    QuickPrintFrame frame(surface, 12);
    // The header stands 5u right of the columns under it.
    const double x0 = frame.at(50);
    const double row_y = surface.current_y();
    surface.set_current_x(x0);
    surface.print_text(QStringLiteral("No."));
    for (int i = 0; i < p.wavelength_count && i < int(p.wavelength.size()); ++i) {
        surface.move_to(x0 + frame.at(45 + 55 * i), row_y);
        surface.print_text(format_number(p.wavelength[size_t(i)], QStringLiteral("0")));
    }
    if (p.advanced_equation == 1) {
        surface.move_to(x0 + frame.at(45 + 55 * p.wavelength_count), row_y);
        surface.print_text(QStringLiteral("R"));
    }
    print_reading_rows(frame, state, input);
    surface.blank_line();
    frame.end();
}

void photometry_print_report(SharedState& state, const dlgPhotometry& dialog, const TextTableModel& fgdData)
{
    const PhotometryReportInput input = photometry_report_input(dialog, fgdData);
    run_print_job(print_job_name(state.software_name, QStringLiteral("Photometry report")), [&](DrawingSurface& s) {
        draw_photometry_report(s, ReportTarget::Printer, 1.0f, state, input);
    });
}

// Needs a writable state, since drawing the preview hands out the address of report_page_offset.
void photometry_report_make(SharedState& state, float zoom_factor, const dlgPhotometry& dialog,
                            const TextTableModel& fgdData)
{
    const PhotometryReportInput input = photometry_report_input(dialog, fgdData);
    draw_report_preview(state, [&](DrawingSurface& s) {
        draw_photometry_report(s, ReportTarget::Preview, zoom_factor, state, input);
    });
}

// Only `cell` is filled: the quick print uses neither header texts nor an equation line, so no
// dialog is needed here.
void photometry_quick_print_data(SharedState& state, const TextTableModel& fgdData)
{
    PhotometryReportInput input;
    const TextTableModel* grid = &fgdData;
    input.cell = [grid](int row, int col) {
        return row < grid->rows() && col < grid->cols() ? grid->text(row, col) : QString();
    };
    run_print_job(print_job_name(state.software_name, QStringLiteral("Photometry data quick print")),
                  [&](DrawingSurface& s) { draw_photometry_quick_print(s, state, input); });
}

}  // namespace taviro
