// The protein report, preview, quick prints, parameter printout and export: on the recording
// surface, a PDF printed through the File menu read back, and a workbook read back.
#include "protein_window_fixture.h"

#include "protein/protein_report.h"

#include "doubles/pdf_print_target.h"
#include "platform/data_folder.h"
#include "platform/preview_surface.h"
#include "platform/printer_surface.h"
#include "doubles/recording_surface.h"
#include "report/frmReport.h"
#include "report/print_job.h"
#include "preview_pixels.h"
#include "test_env.h"

#include <QComboBox>
#include <QFile>

namespace taviro::test {
namespace {

const QColor kGrey(128, 128, 128);

class ProteinReport : public ProteinWindow {
protected:
    void TearDown() override
    {
        set_print_target(nullptr);
        close_report_preview();
        ProteinWindow::TearDown();
    }
    ProteinReportInput input()
    {
        return ProteinReportInput{protein_report_texts(p(), dialog()), &window()->fgdData->table(),
                                  &window()->fgdSample->table(), {}};
    }
    // `n` more sample rows, as read ones, for a report that runs on.
    void add_samples(int n)
    {
        Grid& g = *window()->fgdSample;
        const int first = p().sample_row_count + 1;
        g.set_rows(first + n + 4);
        for (int r = first; r < first + n; ++r) {
            g.set_text(r, 0, QString("S%1").arg(r));
            g.set_text(r, 1, "0.123");
            g.set_text(r, 2, "1.230");
        }
        p().sample_row_count = int16_t(first + n - 1);
    }
    static std::vector<const DrawOp*> texts_equal(const RecordingSurface& s, const QString& t)
    {
        std::vector<const DrawOp*> out;
        for (const DrawOp& o : s.ops())
            if (o.kind == DrawOp::Kind::Text && o.text == t)
                out.push_back(&o);
        return out;
    }
    // Page footers of page n: " n", alone or followed by blanks and the date.
    static std::vector<const DrawOp*> footers(const RecordingSurface& s, int n)
    {
        std::vector<const DrawOp*> out;
        const QString number = QString(" %1").arg(n);
        for (const DrawOp& o : s.ops())
            if (o.kind == DrawOp::Kind::Text && (o.text == number || o.text.startsWith(number + "     ")))
                out.push_back(&o);
        return out;
    }
    QString pdf = fresh_folder("protein") + "/report.pdf";
};

TEST_F(ProteinReport, PrintedReportAtOneAndSeveralPages)
{
    worked_run();
    RecordingSurface s;
    draw_protein_report(s, false, 1.0f, state, input());
    const QStringList texts = s.texts();
    for (const char* t : {"My laboratory", "Subject:", "Graph", "Parameter settings", "Function = PROTEIN ANALYSIS",
                          "Assay type = ", "Bradford Protein Analysis", "Wavelength = 595 nm",
                          "No of standard replicate = 3", "No of sample replicate = 3", "Delay time(sec) = 0",
                          "Unit = None", "Standard number = 3", "Fit type = 1st order not through zero",
                          "Conc. = Ka * ABS + Kb", "Ka = 10.0000", "Kb = 0.0000", "R   = 1.0000", "(ABS)",
                          "Difference", "Conc(None)", "Standard data", "Cal-Conc.", "Avg3", "10.000%", "Sample data",
                          "6.667%"})
        EXPECT_TRUE(texts.contains(t)) << t;
    // The tables' columns at 50, 115, 200, 285, 370, 455 units.
    EXPECT_DOUBLE_EQ(s.find_text("10.000%")->x1, 455 * 16);
    const DrawOp* conc = texts_equal(s, "Cal-Conc.").front();
    EXPECT_DOUBLE_EQ(conc->x1, 285 * 16);
    EXPECT_EQ(conc->font_size, 12);
    // Standard curve points: 12 rows, "Avg" rows in curve colour 0; the difference points alike.
    int red = 0;
    int blue = 0;
    for (const DrawOp& b : s.ops_of(DrawOp::Kind::Box)) {
        red += b.color == QColor(255, 0, 0);
        blue += b.color == QColor(0, 0, 255);
    }
    EXPECT_EQ(red, 6);
    EXPECT_EQ(blue, 18);
    EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), 1);
    // Every page numbered, the last one 875 units down its sheet.
    ASSERT_GE(s.page_count(), 2);
    for (int n = 1; n <= s.page_count(); ++n)
        ASSERT_EQ(footers(s, n).size(), 1u) << n;
    EXPECT_DOUBLE_EQ(footers(s, s.page_count()).front()->y1, 875 * 16);

    // Without the standards table one standard and one sample fit on a page: no number.
    p().print_standard_data = 0;
    RecordingSurface one;
    draw_protein_report(one, false, 1.0f, state, input());
    EXPECT_EQ(one.page_count(), 1);
    EXPECT_TRUE(footers(one, 1).empty());
    EXPECT_EQ(one.find_text("Standard data"), nullptr);
    EXPECT_DOUBLE_EQ(one.find_text("Sample data")->y1, 780 * 16);
}

TEST_F(ProteinReport, PreviewAtHalfAndQuarterZoom)
{
    worked_run();
    p().print_standard_data = 0;
    for (float zoom : {0.5f, 0.25f}) {
        const int u = int(16 * zoom);
        RecordingSurface s;
        draw_protein_report(s, true, zoom, state, input());
        SCOPED_TRACE(zoom);
        EXPECT_EQ(s.find_text("My laboratory")->font_size, int(16 * zoom));
        EXPECT_EQ(s.find_text("Subject:")->font_size, int(14 * zoom));
        EXPECT_EQ(s.find_text("Function = PROTEIN ANALYSIS")->font_size, int(12 * zoom));
        EXPECT_EQ(s.find_text("Difference")->font_size, int(8 * zoom));
        EXPECT_EQ(s.find_text("Sample data")->font_size, int(11 * zoom));
        EXPECT_EQ(s.find_text("Avg1")->font_size, int(11 * zoom));
        // The closing number also on one page, 875 units down or under the last row when that
        // reaches lower, as the last sample row does here.
        const auto closing = footers(s, 1);
        ASSERT_EQ(closing.size(), 1u);
        EXPECT_GE(closing.front()->y1, 875 * u);
        EXPECT_GT(closing.front()->y1, s.find_text("Avg1")->y1);
        EXPECT_DOUBLE_EQ(s.height(), 975 * u);
        EXPECT_EQ(state.report_page_offset, 975 * u);
    }
    p().print_standard_data = 1;
    add_samples(100);
    RecordingSurface s;
    draw_protein_report(s, true, 0.5f, state, input());
    int gaps = 0;
    for (const DrawOp& o : s.ops_of(DrawOp::Kind::FilledBox)) {
        if (o.color == kGrey) {
            EXPECT_DOUBLE_EQ(std::fmod(o.y1, 975 * 8), 0);
            EXPECT_DOUBLE_EQ(o.y2 - o.y1, 50 * 8);
            ++gaps;
        }
    }
    EXPECT_GE(gaps, 1);
    EXPECT_DOUBLE_EQ(s.height(), (gaps + 1) * 975 * 8);
    EXPECT_EQ(state.report_page_offset, int32_t(s.height()));
    EXPECT_EQ(footers(s, gaps + 1).size(), 1u);
}

// Past 33 pages the page arithmetic still holds: every page, the last number 875 units down the last.
TEST_F(ProteinReport, PreviewOfManyPagesIsDrawnWhole)
{
    worked_run();
    add_samples(2500);
    RecordingSurface s;
    draw_protein_report(s, true, 0.25f, state, input());
    const int pages = int(s.height() / (975 * 4));
    ASSERT_GT(pages, 33);
    EXPECT_DOUBLE_EQ(s.height(), pages * 975 * 4);
    const auto last = footers(s, pages);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_DOUBLE_EQ(last.front()->y1, (pages * 975 - 100) * 4);
    EXPECT_NE(s.find_text(QString("S%1").arg(p().sample_row_count)), nullptr);
}

// A curve that leaves the box on the left: paper's first order runs on in red one unit outside
// the frame, its second order in black on the frame; the preview holds both on the frame in black.
TEST_F(ProteinReport, CurveTwinsAtTheBoxEdges)
{
    worked_run();
    p().kb = -1;
    const struct {
        bool preview;
        int fit;
        double x;
        QColor color;
    } cases[] = {{false, 2, 99, QColor(255, 0, 0)},
                 {false, 4, 100, QColor(0, 0, 0)},
                 {true, 2, 100, QColor(0, 0, 0)},
                 {true, 4, 100, QColor(0, 0, 0)}};
    for (const auto& c : cases) {
        p().fit_type = int16_t(c.fit);
        p().ka = c.fit == 4 ? 0 : 10;
        p().kc = -1;
        RecordingSurface s;
        draw_protein_report(s, c.preview, 1.0f, state, input());
        SCOPED_TRACE(c.preview * 10 + c.fit);
        // The curve's first segment starts at the bottom of the box.
        const double bottom = (c.preview || c.fit == 2 ? 520 : 521) * 16;
        const DrawOp* first = nullptr;
        int segments = 0;
        const std::vector<DrawOp> lines = s.ops_of(DrawOp::Kind::Line);
        for (const DrawOp& o : lines) {
            if (o.y1 - o.y2 == 16 && o.y1 <= bottom && o.y1 >= 240 * 16) {
                ++segments;
                if (!first)
                    first = &o;
            }
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(segments, c.preview ? 279 : 280);
        EXPECT_DOUBLE_EQ(first->x1, c.x * 16);
        EXPECT_EQ(first->color, c.color);
    }
}

// Before the fit the graphs draw what the window draws: no curve, no points, no equation, but
// the rows read; after "Clear data" with empty concentrations the zero span pins them with one
// warning.
TEST_F(ProteinReport, ReportBeforeTheFitAndOnAZeroSpan)
{
    open({2, 2, 1, {1, 2}, 2});
    exact_optics();
    read(0.1);
    RecordingSurface s;
    draw_protein_report(s, false, 1.0f, state, input());
    // The two graph boxes alone; the row read is in the standards table.
    EXPECT_EQ(s.ops_of(DrawOp::Kind::Box).size(), 2u);
    EXPECT_EQ(s.find_text("Ka = "), nullptr);
    EXPECT_NE(s.find_text(" 1- 1"), nullptr);

    dialog()->standards_table().set_text(1, 1, "");
    dialog()->standards_table().set_text(2, 1, "");
    dialog()->cmdClear->click();
    EXPECT_EQ(p().conc_axis_max, 0);
    prompts.expect("Divide by zero. The data may be wrong!");
    RecordingSurface z;
    draw_protein_report(z, false, 1.0f, state, input());
    draw_protein_report(z, true, 0.5f, state, input());
    expect_prompts_settled(prompts);
    EXPECT_NE(z.find_text("Sample data"), nullptr);
}

TEST_F(ProteinReport, QuickPrintPagesAndParameterPrintout)
{
    frmProtein* w = worked_run();
    p().ka = 0.5;
    p().kb = -0.0125;
    p().r_squared = 0.99874;
    RecordingSurface g;
    draw_protein_quick_print_graph(g, state, w->fgdData->table());
    const QStringList texts = g.texts();
    const int at = texts.indexOf("Fit type = 1st order not through zero");
    ASSERT_GE(at, 0);
    EXPECT_EQ(texts.mid(at), (QStringList{"Fit type = 1st order not through zero", "Conc. = Ka * ABS + Kb",
                                          "Ka = 0.5000", "Kb = -0.0125", "R   = 0.9987", "2"}));
    EXPECT_DOUBLE_EQ(g.find_text("Fit type = 1st order not through zero")->y1, 770 * 16);
    EXPECT_EQ(g.find_text("Ka = 0.5000")->font_size, 8);
    EXPECT_EQ(g.page_count(), 1);
    EXPECT_EQ(g.find_text("Subject:"), nullptr);

    // The data page: 20 standards of 5 replicates break between rows, with no header again.
    Grid& d = *w->fgdData;
    d.set_rows(121);
    for (int r = 1; r <= 120; ++r)
        d.set_text(r, 0, QString("R%1").arg(r));
    RecordingSurface t;
    draw_protein_quick_print_data(t, d.table(), 120);
    EXPECT_GE(t.page_count(), 2);
    EXPECT_EQ(texts_equal(t, "No.").size(), 1u);
    const auto& ops = t.ops();
    for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
        if (ops[i].kind == DrawOp::Kind::NewPage) {
            EXPECT_DOUBLE_EQ(ops[i + 1].y1, 1000);
            EXPECT_GT(ops[i - 1].y1 + 276 + 1600, 975 * 16);
        }
    }
    EXPECT_NE(t.find_text("R120"), nullptr);
}

TEST_F(ProteinReport, ParameterPrintoutShowsTheDialogAsItStands)
{
    modal_answer = [](QDialog*) { return int(QDialog::Accepted); };
    main->select_function(FUNC_PROTEIN);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(protein_parameter_lines(*dialog()),
              (QStringList{"Function = PROTEIN", "Assay type=Bradford Protein Analysis", "Wavelength(nm)=595",
                           "Low value(ABS)=0.000", "High value(ABS)=3.000", "No. of standard replicates=1",
                           "No. of sample replicates=1", "Delay time(sec)=0", "Unit=None", "Fit type=1",
                           "Standard number=1", "Std 1 Conc.=1"}));
    dialog()->txtStandard[0]->setText("2");
    const QStringList lines = protein_parameter_lines(*dialog());
    EXPECT_EQ(lines.back(), "Std 2 Conc.=");

    PdfPrintTarget target(pdf);
    set_print_target(&target);
    dialog()->cmdQuickPrint->click();
    EXPECT_TRUE(pdf_text(pdf).contains("Standard number=2"));
}

// File → Print with protein current, read back from the PDF; the dialog is not loaded for it.
TEST_F(ProteinReport, FileMenuPrintReadsBackFromPdf)
{
    worked_run();
    add_samples(60);
    main->forms().unload("dlgProtein");
    p().report_text[0] = "Protein lab";
    PdfPrintTarget target(pdf);
    set_print_target(&target);
    main->mnuFilePrint_Click();
    EXPECT_EQ(dialog(), nullptr);
    const QString text = pdf_text(pdf);
    for (const char* part : {"Protein lab", "Subject:", "Operator:", "Function = PROTEIN ANALYSIS",
                             "Bradford Protein Analysis", "Conc(None)", "Difference", "Standard data", "Avg3",
                             "10.000%", "Sample data", "6.667%"})
        EXPECT_TRUE(text.contains(part)) << part;
    EXPECT_GE(text.count('\f'), 2);

    // A printer that fails reports it and leaves no file.
    QFile::remove(pdf);
    PdfPrintTarget failing(pdf);
    failing.fail_at_page(2);
    set_print_target(&failing);
    prompts.expect("page 2");
    main->mnuFilePrint_Click();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ProteinReport, FileMenuPreviewDrawsThePages)
{
    worked_run();
    main->mnuFilePrintPreview_Click();
    frmReport* preview = report_preview_window();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(state.preview_zoom, 0.5f);
    EXPECT_EQ(state.report_page_offset % (975 * 8), 0);
    EXPECT_GE(state.report_page_offset, 975 * 8);
    preview->Toolbar1_ButtonClick("Zoom in");
    EXPECT_EQ(state.preview_zoom, 0.75f);
    EXPECT_EQ(state.report_page_offset % (975 * 12), 0);
}

// The File menu's preview and the preview's zoom buttons: every zoom shows the pixels of the report
// drawn into pictures.
TEST_F(ProteinReport, FileMenuPreviewAtEveryZoomShowsThePicturesPixels)
{
    worked_run();
    p().print_date = 0;
    main->mnuFilePrintPreview_Click();
    frmReport* preview = report_preview_window();
    ASSERT_NE(preview, nullptr);
    for (const char* key : {"", "Zoom out", "Zoom in", "Zoom in", "Zoom in"}) {
        if (*key)
            preview->Toolbar1_ButtonClick(key);
        SCOPED_TRACE(state.preview_zoom);
        EXPECT_TRUE(preview_shows([&](DrawingSurface& s) { draw_protein_report(s, true, state.preview_zoom, state, input()); }));
    }
    EXPECT_EQ(state.preview_zoom, 1.0f);
}

TEST_F(ProteinReport, FileMenuExportWritesThreeSheets)
{
    worked_run();
    prompts.expect_input("Key in a file name", "Prot1.xls");
    prompts.expect("File export to Excel completed.\r\nFile path ");
    main->mnuFileExport_Click();
    expect_prompts_settled(prompts);
    const QString path = data_path("Prot1.xlsx");
    ASSERT_TRUE(QFile::exists(path));
    const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
eq = wb["Equation"]
print([c.value for c in eq["A"]])
sd = wb["Standard data"]
print(sd.max_row, sd.max_column, repr(sd["A13"].value), repr(sd["F13"].value), sd["A1"].font.sz)
sm = wb["Sample data"]
print(sm.max_row, sm.max_column, repr(sm["A5"].value), repr(sm["D5"].value))
)";
    const PythonRun py = run_python(script, path);
    ASSERT_TRUE(py.finished);
    ASSERT_EQ(py.lines.size(), 4) << py.errors;
    EXPECT_EQ(py.lines[0], "['Standard data', 'Sample data', 'Equation']");
    EXPECT_EQ(py.lines[1], "['Conc. = Ka * ABS + Kb', 'Ka = 10.0000', 'Kb = 0.0000', 'R2   =1.0000']");
    EXPECT_EQ(py.lines[2], "13 6 'Avg3' '2.500%' 9.0");
    EXPECT_EQ(py.lines[3], "5 4 'Avg1' '6.667%'");
}

}  // namespace
}  // namespace taviro::test
