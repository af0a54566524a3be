// The photometry report, quick prints, parameter page and export, on the recording surface,
// a PDF read back and a workbook read back.
#include "photometry_fixture.h"

#include "doubles/pdf_print_target.h"
#include "photometry/dlgPhotometry.h"
#include "photometry/photometry_export.h"
#include "photometry/photometry_param_print.h"
#include "photometry/photometry_report.h"
#include "platform/data_folder.h"
#include "platform/grid.h"
#include "platform/preview_surface.h"
#include "platform/printer_surface.h"
#include "doubles/recording_surface.h"
#include "report/frmReport.h"
#include "report/quick_print.h"
#include "test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace taviro::test {
namespace {

// Draws the photometry report, the quick prints, the parameter page and the Excel export, and
// checks what lands on each output. The PhotometryReport tests set the state directly and pass a
// RecordingSurface to the drawing functions, so fonts and positions are read from recorded
// operations. The PhotometryPrint tests start from the dialog and the window's grid and read the
// PDF, the preview window or the workbook. A print target is installed for the whole process
// before a print function runs, and that fixture removes it afterwards.
const DrawOp* op(const RecordingSurface& s, const QString& text)
{
    // The whole text must match, so "1" finds the row label and not "WL1 = 400 nm". A text drawn
    // twice gives its first drawing.
    for (const DrawOp& o : s.ops())
        if (o.kind == DrawOp::Kind::Text && o.text == text)
            return &o;
    // Null means the text was never drawn, which the tests also use to prove absence, as with
    // "r2c1".
    return nullptr;
}

// Puts the requested position into the text, so cell 3, 1 reads "r3c1" and a test can see which
// grid cell the report asked for, whatever row number it printed beside it.
QString cell_text(int row, int col)
{
    return QString("r%1c%2").arg(row).arg(col);
}

// Holds a small report of three rows by five wavelengths, 15 readings, with every optional block
// switched on. Each test changes only the fields it is about.
class PhotometryReport : public PhotometryFixture {
protected:
    PhotometryReport()
    {
        PhotometryState& p = state.photometry_state;
        p.wavelength_count = 5;
        // Gives 400, 500, 600, 700 and 800 nm.
        for (int i = 0; i < 5; ++i)
            p.wavelength[size_t(i)] = 400 + 100 * i;
        // Mode 2 is drawn as "Factor*ABS" and brings the unit and factor lines with it; mode 0 is
        // drawn as "ABS" without a unit.
        p.measure_mode = 2;
        p.unit = "mg/dL";
        p.factor = 2.5f;
        p.cycle_interval = 5;
        p.advanced_equation = 1;
        // Needs the wavelength count from above, and must come before the two loops below because
        // it resets the flags they change.
        select_rows(3);
        // Row 2 not selected, row 3 read in a zero run.
        for (int k = 5; k < 10; ++k)
            state.reading_flags[size_t(k)].selected = false;
        for (int k = 10; k < 15; ++k)
            state.reading_flags[size_t(k)].zero_reading = true;
        input.header = {"My laboratory", "Sample", "Operator", ""};
        input.equation_line = "R=1.000* (500 nm-500 nm)-1.000* (500 nm-500 nm)";
        // The report fetches its table cells through this function, so these tests need no grid.
        input.cell = cell_text;
        // A fixed time keeps the drawn output independent of the clock.
        frame_options.now = QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0));
    }
    // Makes rows * wavelength_count readings, all selected and none from a zero run. Readings lie
    // row after row, so with five wavelengths readings 5 to 9 are row 2. Set the wavelength count
    // first; earlier flag changes in that range are overwritten.
    void select_rows(int rows)
    {
        PhotometryState& p = state.photometry_state;
        p.reading_count = int16_t(rows * p.wavelength_count);
        for (int k = 0; k < p.reading_count; ++k)
            state.reading_flags[size_t(k)] = {true, false};
    }

    PhotometryReportInput input;
    ReportFrameOptions frame_options;
};

TEST_F(PhotometryReport, FullReportOnPaper)
{
    RecordingSurface s;
    draw_photometry_report(s, ReportTarget::Printer, 1.0f, state, input, frame_options);
    // At scale 1.0 one layout unit is 16 surface units, and the left margin of 50 units puts x0 at
    // 800.
    const double u = 16, x0 = 50 * u;

    const DrawOp* section = op(s, "Parameter settings");
    ASSERT_TRUE(section);
    EXPECT_DOUBLE_EQ(section->y1, 200 * u);
    EXPECT_TRUE(op(s, "Function = PHOTOMETRY"));
    EXPECT_TRUE(op(s, "Wavelength number =  5"));
    // Four wavelengths to a row, the fifth alone under them.
    const DrawOp* wl1 = op(s, "WL1 = 400 nm");
    const DrawOp* wl4 = op(s, "WL4 = 700 nm");
    const DrawOp* wl5 = op(s, "WL5 = 800 nm");
    ASSERT_TRUE(wl1 && wl4 && wl5);
    EXPECT_DOUBLE_EQ(wl1->x1, x0);
    EXPECT_DOUBLE_EQ(wl4->x1, x0 + 450 * u);
    EXPECT_DOUBLE_EQ(wl4->y1, wl1->y1);
    EXPECT_DOUBLE_EQ(wl5->x1, x0);
    // The second line starts exactly where the first ends, with no gap.
    EXPECT_DOUBLE_EQ(wl5->y1, wl1->y2);
    for (const char* line : {"Measure mode = Factor*ABS", "Unit = mg/dL", "Factor = 2.500",
                             "Cycle interval = 5 sec", "Advanced equation",
                             "R=1.000* (500 nm-500 nm)-1.000* (500 nm-500 nm)"})
        ASSERT_TRUE(op(s, line)) << line;
    // The interval is listed but the cycle number is not, unlike on the quick parameter page,
    // which shows both.
    EXPECT_EQ(s.find_text("Cycle number"), nullptr);

    // The table: wavelength columns at 40 + 55i units, R after them; rows renumbered, "-z" marks.
    const DrawOp* title = op(s, "Output data");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font_size, 12);
    const DrawOp* no = op(s, "No.");
    ASSERT_TRUE(no);
    EXPECT_DOUBLE_EQ(op(s, "400nm")->x1, x0 + 40 * u);
    // The fifth column has i = 4: 40 + 55 * 4 = 260. R follows one step on, at 315.
    EXPECT_DOUBLE_EQ(op(s, "800nm")->x1, x0 + 260 * u);
    EXPECT_DOUBLE_EQ(op(s, "  R")->x1, x0 + 315 * u);
    EXPECT_DOUBLE_EQ(op(s, "  R")->y1, no->y1);
    const DrawOp* first = op(s, "1");
    // Row 2 is deselected, so grid row 3 is printed as number 2. Its cells still come from grid
    // row 3, which is why "r3c1" stands beside "2-z".
    const DrawOp* second = op(s, "2-z");
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(first->y1, no->y2);
    EXPECT_DOUBLE_EQ(op(s, "r1c1")->x1, x0 + 40 * u);
    EXPECT_DOUBLE_EQ(op(s, "r1c5")->x1, x0 + 260 * u);
    // The R value sits in the grid column after the last wavelength: column 6 for five
    // wavelengths.
    EXPECT_DOUBLE_EQ(op(s, "r1c6")->x1, x0 + 315 * u);  // R of the row
    EXPECT_DOUBLE_EQ(op(s, "r1c6")->y1, first->y1);
    EXPECT_EQ(op(s, "r2c1"), nullptr);  // deselected row
    EXPECT_DOUBLE_EQ(op(s, "r3c1")->y1, second->y1);
    EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), 1);
    // One page: the footer 100u above its bottom.
    EXPECT_DOUBLE_EQ(s.find_text(" 1" + QString(55, ' '))->y1, 875 * u);
}

// Draws twice from the same state, first without the parameter block and then without the table,
// to show that the two switches work independently. The measure mode stays 0 for both drawings.
TEST_F(PhotometryReport, OptionsLeaveBlocksOut)
{
    PhotometryState& p = state.photometry_state;
    p.print_parameter = 0;
    p.measure_mode = 0;
    RecordingSurface s;
    draw_photometry_report(s, ReportTarget::Printer, 1.0f, state, input, frame_options);
    EXPECT_EQ(s.find_text("Parameter settings"), nullptr);
    ASSERT_TRUE(op(s, "Output data"));
    EXPECT_LT(op(s, "Output data")->y1, 200 * 16);  // right under the header lines

    p.print_parameter = 1;
    p.print_selected_data = 0;
    RecordingSurface t;
    draw_photometry_report(t, ReportTarget::Printer, 1.0f, state, input, frame_options);
    EXPECT_TRUE(op(t, "Measure mode = ABS"));
    // Mode 0 has no unit, although the state still holds "mg/dL".
    EXPECT_EQ(t.find_text("Unit ="), nullptr);
    EXPECT_EQ(t.find_text("Output data"), nullptr);
    EXPECT_EQ(t.find_text("r1c1"), nullptr);
}

// Takes 300 one-wavelength rows, enough for several pages. At scale 0.5 a layout unit is 8 surface
// units, so a page of 975 units is 7800 high.
TEST_F(PhotometryReport, PreviewUsesItsTableFontAndGrowsPages)
{
    PhotometryState& p = state.photometry_state;
    p.wavelength_count = 1;
    p.advanced_equation = 0;
    select_rows(300);
    RecordingSurface s;
    draw_photometry_report(s, ReportTarget::Preview, 0.5f, state, input, frame_options);
    EXPECT_EQ(op(s, "My laboratory")->font_size, 8);
    EXPECT_EQ(op(s, "Subject:")->font_size, 7);
    EXPECT_EQ(op(s, "Output data")->font_size, 5);
    EXPECT_EQ(op(s, "300")->font_size, 5);
    const int pages = int(s.height() / (975 * 8));
    EXPECT_GT(pages, 1);
    // The offset left in the state is the full height of the preview, a whole number of pages.
    EXPECT_EQ(state.report_page_offset, pages * 975 * 8);
    // The preview is one surface that grows longer, so a page break adds height and no new page.
    EXPECT_EQ(s.count(DrawOp::Kind::NewPage), 0);
    // Every page gets its footer: the ends of the pages, then the last one 100u above its bottom.
    EXPECT_TRUE(s.find_text(QString(" %1").arg(pages) + QString(55, ' ')));
}

TEST_F(PhotometryReport, QuickPrintHasNoHeaderNoFooterAndContinuesAt1000Twips)
{
    PhotometryState& p = state.photometry_state;
    p.wavelength_count = 1;
    select_rows(200);
    RecordingSurface s;
    draw_photometry_quick_print(s, state, input);
    EXPECT_EQ(s.find_text("My laboratory"), nullptr);
    EXPECT_EQ(s.find_text("Output data"), nullptr);
    // Headings start 5 units right of their cells: 45 against 40 for the wavelength, 100 against
    // 95 for R. R is there because the fixture's advanced equation is still on.
    EXPECT_DOUBLE_EQ(op(s, "400")->x1, (50 + 45) * 16);
    EXPECT_DOUBLE_EQ(op(s, "R")->x1, (50 + 100) * 16);
    EXPECT_DOUBLE_EQ(op(s, "r1c1")->x1, (50 + 40) * 16);
    EXPECT_DOUBLE_EQ(op(s, "r1c2")->x1, (50 + 95) * 16);
    EXPECT_GE(s.count(DrawOp::Kind::NewPage), 2);
    EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), 1);
    const auto& ops = s.ops();
    // Stops one short of the end, because the check reads the operation after each page break.
    for (size_t i = 0; i + 1 < ops.size(); ++i)
        if (ops[i].kind == DrawOp::Kind::NewPage) {
            EXPECT_DOUBLE_EQ(ops[i + 1].y1, 1000);
            // A footer text begins with a space, as in " 1" with its padding, so a leading space
            // just before the break would betray one.
            EXPECT_FALSE(ops[i - 1].text.startsWith(' '));  // no footer before the break
        }
    // The last row is there, so the table ran to its end across the breaks.
    EXPECT_TRUE(op(s, "200"));
}

// Runs the print and export functions from a real dialog and the window's grid.
class PhotometryPrint : public PhotometryFixture {
protected:
    PhotometryPrint() : dialog(state) {}
    // The tests install the address of a local PdfPrintTarget, which is gone once the test body
    // returns. Clearing it here, also after a failed test, keeps later prints from using a dead
    // pointer.
    ~PhotometryPrint() override { set_print_target(nullptr); }

    // n one-wavelength readings in the window's grid, all selected.
    void fill(int n)
    {
        PhotometryState& p = state.photometry_state;
        p.wavelength_count = 1;
        p.advanced_equation = 0;
        Grid& g = *win().fgdData;
        // Row 0 holds the headings, so n readings need n + 1 rows; column 0 holds the labels.
        g.set_rows(n + 1);
        g.set_cols(2);
        for (int k = 0; k < n; ++k) {
            g.set_text(k + 1, 0, QString(" %1  V").arg(k + 1));
            // Every reading gets its own value: k = 0 gives 0.1000 and k = 79 gives 0.1790, the
            // last one the PDF test looks for among 80 rows.
            g.set_text(k + 1, 1, QString::number(0.1 + k / 1000.0, 'f', 4));
            state.reading_flags[size_t(k)] = {true, false};
        }
        p.reading_count = int16_t(n);
    }

    dlgPhotometry dialog;
    QString pdf = fresh_folder("photometry") + "/report.pdf";
};

TEST_F(PhotometryPrint, PrintReportReadsBackFromPdf)
{
    fill(80);
    dialog.txtReport[0]->setText("Water lab");
    PdfPrintTarget target(pdf);
    set_print_target(&target);
    photometry_print_report(state, dialog, win().fgdData->table());
    const QString text = pdf_text(pdf);
    for (const char* part : {"Water lab", "Parameter settings", "Function = PHOTOMETRY",
                             "WL1 = 500 nm", "Measure mode = ABS", "Output data", "500nm", "0.1000",
                             "0.1790"})
        EXPECT_TRUE(text.contains(part)) << part;
    EXPECT_GE(text.count('\f'), 2);  // two pages or more
}

// With 200 rows both prints get as far as page 2, where the target fails. Each must show its own
// warning, so one expected prompt is queued before each call.
TEST_F(PhotometryPrint, FailuresOfEveryPrintAreReported)
{
    fill(200);
    PdfPrintTarget target(pdf);
    target.fail_at_page(2);
    set_print_target(&target);
    prompts.expect("page 2");
    photometry_print_report(state, dialog, win().fgdData->table());
    prompts.expect("page 2");
    photometry_quick_print_data(state, win().fgdData->table());
    // A print that fails part way leaves no file behind.
    EXPECT_FALSE(QFile::exists(pdf));
    for (const RecordedPrompt& r : prompts.shown()) {
        EXPECT_EQ(r.title, "Warning");
        EXPECT_EQ(r.icon, PromptIcon::Critical);
    }
}

TEST_F(PhotometryPrint, ParameterPageFromTheControls)
{
    // A dialog nobody has touched gives the defaults: three wavelengths of 500 nm, ABS, one cycle
    // and no interval.
    QStringList lines = photometry_parameter_lines(dialog);
    EXPECT_EQ(lines, (QStringList{"Function = PHOTOMETRY", "Number of lambda=3", "WL1=500", "WL2=500",
                                  "WL3=500", "Measure mode=ABS", "Cycle number=1",
                                  "Cycle interval(sec)=0"}));
    // Index 2 is the factor mode, which adds the unit line and, straight after it, the factor
    // line.
    dialog.cmbMeasure->setCurrentIndex(2);
    // Adds two lines at the very end, the heading and then the equation.
    dialog.Check2->setChecked(true);
    lines = photometry_parameter_lines(dialog);
    EXPECT_TRUE(lines.contains("Unit=None"));
    EXPECT_EQ(lines.indexOf("Factor=" + dialog.txtInst[2]->text()), lines.indexOf("Unit=None") + 1);
    EXPECT_EQ(lines.back(), "R=1.000* (500 nm-500 nm)-1.000* (500 nm-500 nm)");
    EXPECT_EQ(lines[lines.size() - 2], "Advanced equation");

    RecordingSurface s;
    draw_parameter_page(s, lines);
    // One text operation for each line, in the same order and with nothing added.
    ASSERT_EQ(s.texts(), lines);
    EXPECT_DOUBLE_EQ(s.ops().front().x1, 1600);
    EXPECT_EQ(s.ops().front().font_size, 12);
    EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), 1);

    PdfPrintTarget target(pdf);
    set_print_target(&target);
    photometry_quick_print_parameter(state, dialog);
    EXPECT_TRUE(pdf_text(pdf).contains("Cycle interval(sec)=0"));
}

TEST_F(PhotometryPrint, ReportMakeFillsThePreview)
{
    fill(300);
    photometry_report_make(state, 0.5f, dialog, win().fgdData->table());
    frmReport* preview = report_preview_window();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    // More than one preview page, 7800 surface units at scale 0.5.
    EXPECT_GT(preview->surface().height(), 975 * 8);
    EXPECT_EQ(state.report_page_offset, int32_t(preview->surface().height()));
    // The preview opens scrolled to its top.
    EXPECT_EQ(preview->picture_top(), 0);
    close_report_preview();
    // Closing also gives up the window, so the next report starts with a new one.
    EXPECT_EQ(report_preview_window(), nullptr);
}

TEST_F(PhotometryPrint, ExportWritesReadDataSheet)
{
    Grid& g = *win().fgdData;  // 20 rows after clear_form, one filled
    g.set_text(1, 0, " 1  V");
    g.set_text(1, 1, ".5000");
    // The answer and the closing message are queued before the export asks. The typed ".XLS"
    // becomes ".xlsx" in the path.
    prompts.expect_input("Key in a file name", "Run1.XLS");
    prompts.expect("File export to Excel completed.\r\nFile path ");
    const QString path = photometry_export_excel(state, g.table());
    ASSERT_EQ(path, data_path("Run1.xlsx"));
    EXPECT_EQ(main_form.panel_text(6), "OK");

    // Prints two lines: the sheet names with the sheet's size, then the contents of three cells
    // with the font size and number format of B2.
    const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Read data"]
print(wb.sheetnames, ws.max_row, ws.max_column)
print(repr(ws["A1"].value), repr(ws["A2"].value), repr(ws["B2"].value), ws["B2"].font.sz, ws["B2"].number_format)
)";
    const PythonRun py = run_python(script, path);
    ASSERT_TRUE(py.finished);
    const QStringList& out = py.lines;
    ASSERT_EQ(out.size(), 2) << py.errors;
    // All 20 grid rows are written, though only one holds a reading.
    EXPECT_EQ(out[0], QString("['Read data'] 20 %1").arg(g.cols()));
    // The label stays text with its spaces, while ".5000" becomes the number 0.5.
    EXPECT_EQ(out[1], QString("'%1' ' 1  V' 0.5 9.0 #.0000").arg(g.text(0, 0)));  // shows .5000

    // A name of spaces counts as blank: the export says so and returns an empty path.
    prompts.expect_input("Key in a file name", "   ");
    prompts.expect("The batch name is blank or operation canceled!");
    EXPECT_TRUE(photometry_export_excel(state, g.table()).isEmpty());
}

}  // namespace
}  // namespace taviro::test
