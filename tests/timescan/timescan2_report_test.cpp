// The fixed-interval report, report graph and quick prints on the recording surface, one report
// read back from a PDF, the export read back from the workbook, the preview of a long run.
#include "timescan2_fixture.h"

#include "timescan/timescan2_report.h"

#include "core/format.h"
#include "doubles/pdf_print_target.h"
#include "platform/data_folder.h"
#include "platform/printer_surface.h"
#include "doubles/recording_surface.h"
#include "report/frmReport.h"
#include "preview_pixels.h"

#include <QFile>

namespace taviro::test {
namespace {

// Draws the fixed-interval report, its graph and the quick prints, and checks the recorded drawing
// operations by text, position and count. `fill` writes readings straight into the window's table
// and `input` bundles that table with the shown page and the report texts for the drawing
// functions. The later tests go through the window itself: to a PDF, to the preview and to a
// workbook read back by a script. Positions are written as report units times 16, the scale of a
// printer drawing at zoom 1.
class Timescan2Report : public Timescan2Fixture {
protected:
    Timescan2Report()
    {
        // The curve count is set by hand because `fill` writes the table without starting a run.
        Timescan2State& r = state.timescan2_state;
        r.print_date = 0;
        r.print_page_number = 1;
        r.print_parameter = 1;
        r.print_track_data = 1;
        r.curve_count = 1;
        r.display_high = 3;
        r.display_low = 0;
        r.chart_interval = 1;
    }
    // The print target is a local object of the test that sets it, so the global pointer must be
    // cleared here, also when an assertion ended that test early.
    ~Timescan2Report() override { set_print_target(nullptr); }

    // n readings in the table, value i / 1000.
    void fill(int n)
    {
        // Row 0 keeps the heading, so reading i goes to row i + 1. At an interval of 1 s, reading
        // 119 becomes "119", "119.0" and "0.119" in row 120.
        TextTableModel& t = table();
        t.set_rows(n + 1);
        for (int i = 0; i < n; ++i) {
            t.set_text(i + 1, 0, QString::number(i));
            t.set_text(i + 1, 1, format_number(i * state.timescan2_state.sampling_interval, "###0.0"));
            t.set_text(i + 1, 2, format_number(i / 1000.0, "#0.000"));
        }
    }
    // The shown page is read at the time of the call, so a test sets `shown_page` first and then
    // calls this again.
    Timescan2ReportInput input() { return {&table(), win().shown_page, {"Lab", "Subj", "Op", "Rem"}}; }

    // Compares whole texts: "1" finds neither "10" nor the footer " 1", which begins with a space.
    // The pointers lead into the recording, so `rec` must outlive them and must not be drawn on
    // meanwhile.
    std::vector<const DrawOp*> texts_equal(const RecordingSurface& rec, const QString& text)
    {
        std::vector<const DrawOp*> out;
        for (const DrawOp& op : rec.ops())
            if (op.kind == DrawOp::Kind::Text && op.text == text)
                out.push_back(&op);
        return out;
    }
};

TEST_F(Timescan2Report, ParameterLinesInAbsAndPercentT)
{
    Timescan2State& r = state.timescan2_state;
    r.wavelength_text = "500";
    r.sampling_interval = 1;
    r.delay_time = 5;
    r.low_value = 0;
    r.high_value = 3;
    struct Case {
        int16_t mode;
        QStringList lines;
        QString unit;
        QString top_label;
    };
    // ABS values carry three decimals and %T values two, in the parameter lines as well as in the
    // top label of the axis.
    const Case cases[] = {
        {0, {"Measure mode = ABS", "Low value = 0.000 ABS", "High value = 3.000 ABS"}, "(ABS)", "3.000"},
        {1, {"Measure mode = %T", "Low value = 0.00 %T", "High value = 3.00 %T"}, "(%T)", "3.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        r.measure_mode = c.mode;
        RecordingSurface rec;
        draw_timescan2_report(rec, ReportTarget::Printer, 1.0f, state, input());
        QStringList expected = {"Function = TIMESCAN-Fixed interval", "Wavelength = 500 nm",
                                "Sampling interval = 1.0 sec", "Delay time = 5.0 sec"};
        expected += c.lines;
        const QStringList texts = rec.texts();
        for (const QString& line : expected) {
            // The table has no readings here, so the texts found come from the parameter block and
            // the graph.
            ASSERT_EQ(texts_equal(rec, line).size(), 1u) << qPrintable(line);
            EXPECT_EQ(texts_equal(rec, line)[0]->x1, 430 * 16);
        }
        EXPECT_FALSE(texts.join("|").contains("Stop"));
        ASSERT_EQ(texts_equal(rec, c.unit).size(), 1u);
        EXPECT_EQ(texts_equal(rec, c.unit)[0]->x2, 85 * 16);
        EXPECT_EQ(texts_equal(rec, c.top_label).size(), 1u);
        EXPECT_EQ(texts_equal(rec, "Time(sec)").size(), 1u);
        EXPECT_EQ(texts_equal(rec, "280.0").size(), 1u);  // the last time label of page 0
    }
}

TEST_F(Timescan2Report, OddReadingsPageBreakAndBothFooters)
{
    // Readings 0 to 100 make 50 full lines and one reading left over.
    fill(101);
    RecordingSurface rec;
    draw_timescan2_report(rec, ReportTarget::Printer, 1.0f, state, input());
    // The heading once, on the first page, in both groups.
    EXPECT_EQ(texts_equal(rec, "No.").size(), 2u);
    // Reading 100 is a left entry alone on its line; 99 the right entry of the line before.
    const auto last = texts_equal(rec, "100");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->x1, 50 * 16);
    const auto partner = texts_equal(rec, "99");
    ASSERT_EQ(partner.size(), 1u);
    EXPECT_EQ(partner[0]->x1, 360 * 16);
    // At least one break is required before the footers are checked: on a single page the first
    // and the last footer would be the same text.
    ASSERT_GE(rec.count(DrawOp::Kind::NewPage), 1);
    EXPECT_EQ(rec.page_count(), rec.count(DrawOp::Kind::NewPage) + 1);
    // The two readings of a line share their page and their y.
    for (int n = 0; n + 1 < 101; n += 2) {
        const auto l = texts_equal(rec, QString::number(n));
        const auto r = texts_equal(rec, QString::number(n + 1));
        ASSERT_EQ(l.size(), 1u);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(l[0]->y1, r[0]->y1) << n;
    }
    // Footers: " 1" after the first page's table, the last one at 875u.
    const auto first = texts_equal(rec, " 1");
    ASSERT_EQ(first.size(), 1u);
    const QString last_number = " " + QString::number(rec.page_count());
    const auto closing = texts_equal(rec, last_number);
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0]->y1, 875 * 16);
    // A new page's first line at 1000 twips.
    bool after_break = false;
    // Only the first text after the first break is looked at, and the loop then ends.
    for (const DrawOp& op : rec.ops()) {
        if (op.kind == DrawOp::Kind::NewPage)
            after_break = true;
        else if (after_break && op.kind == DrawOp::Kind::Text) {
            EXPECT_EQ(op.y1, 1000);
            break;
        }
    }
}

TEST_F(Timescan2Report, GraphShowsTheShownPageOverTheShownRange)
{
    fill(300);
    Timescan2State& r = state.timescan2_state;
    r.display_high = 0.1;  // readings above 0.100 lie on the top edge
    r.display_low = 0;
    r.sampling_interval = 1;
    win().shown_page = 0;
    {
        RecordingSurface rec;
        // Page 0 joins readings 0 to 280, which are 281 points and so 280 segments.
        EXPECT_EQ(draw_timescan2_report_curve(rec, 16, state, input()), 280);
        int black = 0;
        for (const DrawOp& op : rec.ops_of(DrawOp::Kind::Line))
            black += op.color == QColor(Qt::black) ? 1 : 0;
        // Segment k joins readings k - 1 and k, so segment 101 is the first with both ends at
        // 0.100 or more, and 280 - 101 + 1 = 180.
        EXPECT_EQ(black, 180);  // segments 101..280: both ends at or above 0.100
    }
    win().shown_page = 1;
    RecordingSurface rec;
    // Reading 280 ends page 0 and also starts page 1, so the curve has no gap between pages. The
    // 20 readings from 280 to 299 give 19 segments.
    EXPECT_EQ(draw_timescan2_report_curve(rec, 16, state, input()), 19);  // readings 280..299
    EXPECT_DOUBLE_EQ(r.page_start, 280);
    win().shown_page = 2;
    // Page 2 would start at reading 560, past the last one, so nothing is drawn and the result is
    // 0.
    EXPECT_EQ(draw_timescan2_report_curve(rec, 16, state, input()), 0);
}

TEST_F(Timescan2Report, QuickPrintsCarryNoHeaderOrFooter)
{
    fill(5);
    RecordingSurface graph;
    draw_timescan2_quick_graph(graph, state, input());
    EXPECT_EQ(graph.find_text("Lab"), nullptr);
    EXPECT_NE(graph.find_text("Time(sec)"), nullptr);
    // The quick graph ends its document itself, and exactly once.
    EXPECT_EQ(graph.count(DrawOp::Kind::EndDocument), 1);

    RecordingSurface data;
    draw_timescan2_quick_data(data, input());
    const QStringList texts = data.texts();
    EXPECT_EQ(texts.count("No."), 2);
    // Five readings leave number 4 alone in the left group, with 3 at the right of the line
    // before.
    EXPECT_EQ(texts_equal(data, "4")[0]->x1, 50 * 16);
    EXPECT_EQ(texts_equal(data, "3")[0]->x1, 360 * 16);
    EXPECT_EQ(texts.filter("Read data").size(), 0);
    EXPECT_EQ(data.find_text(" 1"), nullptr);
}

TEST_F(Timescan2Report, PrintedReportReadsBackFromPdf)
{
    fill(120);
    const QString pdf = fresh_folder("timescan2") + "/report.pdf";
    PdfPrintTarget target(pdf);
    set_print_target(&target);
    win().report_texts = [] { return ReportTexts{"Water lab", "River", "Ann", ""}; };
    win().print_report();
    const QString text = pdf_text(pdf);
    for (const char* part : {"Water lab", "Function = TIMESCAN-Fixed interval", "Sampling interval = 1.0 sec",
                             "Graph", "Read data", "Time(sec)", "119.0", "0.119"})
        EXPECT_TRUE(text.contains(part)) << part;
    // Form feeds mark the page changes in the extracted text, so two or more mean that the report
    // went past its first page.
    EXPECT_GE(text.count('\f'), 2);
}

TEST_F(Timescan2Report, PreviewHoldsEveryPageOfALongRun)
{
    fill(4000);  // more than 33 preview pages
    win().report_make(0.5);
    frmReport* preview = report_preview_window();
    ASSERT_TRUE(preview);
    const int16_t u = report_unit(0.5f);
    // 975 units are one page, and 34 x 975 = 33150 is already more than a 16-bit integer holds, so
    // the offset of a long run needs a wider type. The next check requires it to lie exactly on a
    // page boundary.
    EXPECT_GT(state.report_page_offset, 34 * 975 * u);
    EXPECT_EQ(state.report_page_offset % (975 * u), 0);
    close_report_preview();
}

// The window's report_make and the preview's zoom buttons: every zoom shows the pixels of the report
// drawn into pictures.
TEST_F(Timescan2Report, PreviewAtEveryZoomShowsThePicturesPixels)
{
    fill(150);
    const ReportTexts texts{"Water lab", "River \u03bb", "Ann", ""};
    win().report_texts = [texts] { return texts; };
    state.preview_zoom = 0.5f;
    win().report_make(state.preview_zoom);
    frmReport* preview = report_preview_window();
    ASSERT_TRUE(preview);
    // Built from the same texts as the window's own callback, since `input` carries others and the
    // pixels would differ.
    const Timescan2ReportInput shown_input{&table(), win().shown_page, texts};
    // The empty key checks the first picture at 0.5 before any button is pressed. One step out and
    // three steps in must then end at a zoom of 1.
    for (const char* key : {"", "Zoom out", "Zoom in", "Zoom in", "Zoom in"}) {
        if (*key)
            preview->Toolbar1_ButtonClick(key);
        SCOPED_TRACE(state.preview_zoom);
        // The expected picture is drawn after the button has acted, so it uses the zoom the
        // preview has just taken.
        EXPECT_TRUE(preview_shows([&](DrawingSurface& s) {
            draw_timescan2_report(s, ReportTarget::Preview, state.preview_zoom, state, shown_input);
        }));
    }
    EXPECT_EQ(state.preview_zoom, 1.0f);
    close_report_preview();
}

TEST_F(Timescan2Report, ExportWritesEveryReadingToTheSheet)
{
    fill(1000);
    // The typed ending is replaced: "Run7.XLS" must end up as Run7.xlsx.
    prompts.expect_input("Key in a file name", "Run7.XLS");
    prompts.expect("File export to Excel completed.\r\nFile path ");
    win().ExportExcel();
    const QString path = data_path("Run7.xlsx");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(main_form.panel_text(6), "OK");
    // Values of the last row are printed with repr, so a cell stored as text would show quotes and
    // fail the comparison. Reading 999 stands in row 1001, below the heading and 999 other
    // readings.
    const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Read data"]
print(wb.sheetnames[0], ws.max_row, ws.max_column)
print(ws["A1"].value, ws["B1"].value, ws["C1"].value, ws["C1"].font.sz)
print(repr(ws["A1001"].value), repr(ws["B1001"].value), repr(ws["C1001"].value))
)";
    const PythonRun py = run_python(script, path);
    ASSERT_TRUE(py.finished);
    ASSERT_EQ(py.lines.size(), 3) << py.errors;
    EXPECT_EQ(py.lines[0], "Read data 1001 3");
    EXPECT_EQ(py.lines[1], "No. Time Value 9.0");
    EXPECT_EQ(py.lines[2], "999 999 0.999");  // numbers, not texts

    // A blank name ends it without a box.
    prompts.expect_input("Key in a file name", "  ");
    win().ExportExcel();
}

}  // namespace
}  // namespace taviro::test
