// The fixed-span report, its quick prints and the preview on the recording surface, and one
// printed report read back from a PDF.

#include "counting_forms.h"

#include "timescan/frmTimescan.h"
#include "timescan/timescan_report.h"

#include "chart/mark_lists.h"
#include "core/defaults.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "doubles/pdf_print_target.h"
#include "platform/grid.h"
#include "platform/printer_surface.h"
#include "doubles/recording_surface.h"
#include "doubles/scripted_prompts.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace taviro {
namespace {

// An inch has 1440 twips, so it holds 90 report units, and a page of 975 units is 15600 twips
// long.
constexpr double kU = 16;  // report unit on paper, twips

// Gives the first match in drawing order, or null when the text was not drawn. The pointer leads
// into the surface's own list, so it must not be used after the surface is gone or has been drawn
// on again.
const DrawOp* text_op(const RecordingSurface& s, const QString& text)
{
    for (const DrawOp& o : s.ops())
        if (o.kind == DrawOp::Kind::Text && o.text == text)
            return &o;
    return nullptr;
}

int text_count(const RecordingSurface& s, const QString& text)
{
    // Each comparison adds 0 or 1. A count of 1 shows that a text was drawn and also that it was
    // not drawn twice, which text_op() cannot tell.
    int n = 0;
    for (const DrawOp& o : s.ops())
        n += o.kind == DrawOp::Kind::Text && o.text == text;
    return n;
}

// The report segment of column k: from x 100 + k to 101 + k.
const DrawOp* segment(const RecordingSurface& s, int k)
{
    // Exact comparison works here because the coordinates are whole numbers, which a double holds
    // exactly. Column 140 runs from 240 to 241 units, which is 3840 to 3856 twips.
    for (const DrawOp& o : s.ops())
        if (o.kind == DrawOp::Kind::Line && o.x1 == (100 + k) * kU && o.x2 == (101 + k) * kU)
            return &o;
    return nullptr;
}

// The page number of page `page` at the footer's line, 100u above the page's end.
bool has_footer(const RecordingSurface& s, int page)
{
    // For page 1 this is 875 units, or 14000 twips. The height has to match as well as the text,
    // because a bare number may also occur elsewhere on the page.
    for (const DrawOp& o : s.ops())
        if (o.kind == DrawOp::Kind::Text && o.text == str_number(page) && o.y1 == (page * 975 - 100) * kU)
            return true;
    return false;
}

class SpanReport : public ::testing::Test {
protected:
    SpanReport()
    {
        set_default_parameters(state);
        init_colors(state);
        state.current_function = FUNC_TIMESCAN;
        state.forms = &forms;
        w = std::make_unique<frmTimescan>(state);
        // Curve 1 rises evenly from 0.00 to 2.80 over 281 points, so it stays inside the 0 to 3
        // range of the absorbance axis and every column has a segment to look for.
        for (int p = 0; p <= 280; ++p)
            t.curve_data[1][size_t(p)] = p / 100.0;
        t.curve_count = 1;
        t.curve_state[1] = 2;
        t.print_date = 0;
        // Fixed texts replace whatever the form would supply, so the tests can look for "Span lab"
        // on the page.
        w->report_texts = [] { return ReportTexts{"Span lab", "Sample A", "Ann", ""}; };
    }

    // Five track rows, rows 2 and 4 not selected; the grid cells name their row.
    void five_track_rows()
    {
        w->zoom_data();
        t.track_row_count = 5;
        for (int i = 0; i < 5; ++i) {
            // Indexes 1 and 3 are the unselected rows 2 and 4. The first number runs 0, 10, 20,
            // 30, 40, which keeps the marks apart.
            state.track_rows[size_t(i)] = {i != 1 && i != 3, int16_t(10 * i), int16_t(100)};
            // Grid rows are one ahead of the indexes in track_rows: index 0 is written to grid row
            // 1.
            w->fgdTrack->set_text(i + 1, 1, QString("t%1").arg(i + 1));
            w->fgdTrack->set_text(i + 1, 2, QString("v%1").arg(i + 1));
        }
    }

    SharedState state;
    // A reference into state, so state has to be declared before it.
    TimescanState& t = state.timescan_state;
    test::TestForms forms;
    ScriptedPrompts prompts;
    // Declared last, so the form is destroyed first, while the state and the forms it was given
    // still exist.
    std::unique_ptr<frmTimescan> w;
};

TEST_F(SpanReport, ParameterLinesAxesCurvesAndMarksByMeasureMode)
{
    struct Case {
        int16_t mode;
        QString title, top, bottom, low, high, mode_line;
    };
    for (const Case& c : {Case{0, "(ABS)", "3.000", "0.000", "Low value = 0.000 ABS", "High value = 3.000 ABS", "Measure mode = ABS"},
                          Case{1, "(%T)", "100.00", "0.00", "Low value = 0.00 %T", "High value = 100.00 %T", "Measure mode = %T"}}) {
        SCOPED_TRACE(c.mode);
        t.measure_mode = c.mode;
        // The upper limit has to suit the mode, as the expected axis labels and parameter lines
        // are built from it: 3.000 for ABS and 100.00 for %T.
        t.high_value = c.mode == 0 ? 3 : 100;
        // The form is set up anew after the mode and limit have changed, and the rows are filled
        // in only after that.
        w->init();
        five_track_rows();
        RecordingSurface s;
        draw_timescan_report(s, ReportTarget::Printer, 1.0f, state, *w);
        for (const QString& line : {QStringLiteral("Function = TIMESCAN-Fixed span"), QStringLiteral("Wavelength = 500 nm"),
                                    QStringLiteral("Span time = 30.0 sec"), QStringLiteral("Delay time = 0.0 sec"), c.mode_line,
                                    c.low, c.high, c.title, c.top, c.bottom, QStringLiteral("0.0"), QStringLiteral("30.0"),
                                    QStringLiteral("Time(sec)"), QStringLiteral("Span lab")})
            EXPECT_NE(text_op(s, line), nullptr) << line.toStdString();
        // The curve's column k stands at 101 + k, in curve 1's colour.
        const DrawOp* seg = segment(s, 140);
        ASSERT_NE(seg, nullptr);
        EXPECT_EQ(seg->color, curve_color(state, 1));
        // Marks and rows count the selected rows only: rows 1, 3, 5 become 1, 2, 3.
        for (const char* cell : {"t1", "t3", "t5", "v5"})
            EXPECT_EQ(text_count(s, cell), 1) << cell;
        EXPECT_EQ(text_count(s, "t2"), 0);
        EXPECT_EQ(text_op(s, "t1")->y1, text_op(s, "t3")->y1);  // left and right on one line
        EXPECT_GT(text_op(s, "t5")->y1, text_op(s, "t3")->y1);
        // The second selected row goes into the right half of the table, with its text at 400
        // units, or 6400 twips.
        EXPECT_DOUBLE_EQ(text_op(s, "t3")->x1, (360 + 40) * kU);
        int grey_triangles = 0;
        // One grey line of each mark rises by exactly 7 units, or 112 twips, so counting those
        // lines counts the marks: three for the three selected rows.
        for (const DrawOp& o : s.ops())
            grey_triangles += o.kind == DrawOp::Kind::Line && o.color == QColor(128, 128, 128) && o.y2 == o.y1 - 7 * kU;
        EXPECT_EQ(grey_triangles, 3);
        // The last footer of a one-page report, on paper and in the preview.
        EXPECT_EQ(s.count(DrawOp::Kind::NewPage), 0);
        EXPECT_TRUE(has_footer(s, 1));
        RecordingSurface preview;
        draw_timescan_report(preview, ReportTarget::Preview, 1.0f, state, *w);
        EXPECT_TRUE(has_footer(preview, 1));
    }
}

TEST_F(SpanReport, TimeLabelsFollowTheShownRangeAndTheWalkIsTheRedraws)
{
    t.display_start = 10;
    t.display_stop = 20;
    w->zoom_data();
    // This is a copy, taken after zoom_data() has filled the curve for 10 to 20 s. The original is
    // then cleared, so only the report's own drawing can bring the same values back.
    const auto shown = t.work_curve;
    t.work_curve.fill(0);
    RecordingSurface s;
    draw_timescan_report(s, ReportTarget::Printer, 1.0f, state, *w);
    for (const char* label : {"10.0", "12.0", "14.0", "16.0", "18.0", "20.0"}) {
        const DrawOp* o = text_op(s, label);
        ASSERT_NE(o, nullptr) << label;
        // The axis is 280 units wide and starts at 100, and 2 s take 56 units. The label 14.0 is
        // therefore centred at 100 + 56 * 4 / 2 = 212 units. The centre is compared because the
        // left edge depends on the text's width.
        EXPECT_DOUBLE_EQ((o->x1 + o->x2) / 2, (100 + 56 * (QString(label).toDouble() - 10) / 2) * kU) << label;
    }
    EXPECT_EQ(t.work_curve, shown);
    EXPECT_DOUBLE_EQ(t.display_span, 10);
}

TEST_F(SpanReport, PeakTitleTakesThePageCheckAndTrackOptionOff)
{
    t.print_track_data = 0;
    // Two rows share a line, so 60 rows fill 30 lines, enough to run past the end of the first
    // page.
    t.peak_row_count = 60;
    for (int i = 0; i < 60; ++i)
        state.peak_rows[size_t(i)] = {true, int16_t(i), int16_t(100)};
    t.valley_row_count = 1;
    state.valley_rows[0] = {true, 5, 100};
    RecordingSurface s;
    draw_timescan_report(s, ReportTarget::Printer, 1.0f, state, *w);
    const DrawOp* peak = text_op(s, "Peak data");
    ASSERT_NE(peak, nullptr);
    // With the track table switched off, the peak table's title stands at 580 units, or 9280
    // twips.
    EXPECT_DOUBLE_EQ(peak->y1, 580 * kU);
    EXPECT_EQ(text_op(s, "Track data"), nullptr);
    // 30 lines of rows pass the page end: the valley table's title follows on the next page.
    EXPECT_EQ(s.count(DrawOp::Kind::NewPage), 1);
    const DrawOp* valley = text_op(s, "Valley data");
    ASSERT_NE(valley, nullptr);
    // No drawing may end lower than 17200 twips, which is the page length of 15600 plus 1600. A
    // table that ran on without a page break would be caught here.
    for (const DrawOp& o : s.ops())
        ASSERT_LE(o.y2, 975 * kU + 1600) << o.text.toStdString();
}

TEST_F(SpanReport, QuickPrintsGraphAtTheReportsPlaceAndTheShownTable)
{
    five_track_rows();
    RecordingSurface report;
    draw_timescan_report(report, ReportTarget::Printer, 1.0f, state, *w);
    RecordingSurface graph;
    draw_timescan_graph_quick_print(graph, state, *w);
    // These texts stand for the axes, their title and a mark. If they agree in both coordinates,
    // the graph has the same place in the quick print as in the full report.
    for (const char* text : {"(ABS)", "3.000", "30.0", "Time(sec)", " 1"}) {
        const DrawOp* a = text_op(report, text);
        const DrawOp* b = text_op(graph, text);
        ASSERT_TRUE(a && b) << text;
        EXPECT_DOUBLE_EQ(a->x1, b->x1) << text;
        EXPECT_DOUBLE_EQ(a->y1, b->y1) << text;
    }
    // The graph is printed alone, without its caption or the track table, and the drawing function
    // ends the document itself.
    EXPECT_EQ(text_op(graph, "Graph"), nullptr);
    EXPECT_EQ(text_op(graph, "t1"), nullptr);
    EXPECT_EQ(graph.count(DrawOp::Kind::EndDocument), 1);

    // The track table without its caption, even with its option off.
    t.print_track_data = 0;
    RecordingSurface data;
    draw_timescan_data_quick_print(data, state, *w);
    EXPECT_EQ(text_op(data, "Track data"), nullptr);
    // The column heading is drawn twice, once for each half of the table.
    EXPECT_EQ(text_count(data, "No."), 2);
    // The list keeps the drawing order, so this checks the order of the rows as well as the
    // absence of t2 and t4.
    EXPECT_EQ(data.texts().filter(QRegularExpression("^t\\d$")), (QStringList{"t1", "t3", "t5"}));
}

TEST_F(SpanReport, PrintedReportReadsBackFromPdf)
{
    five_track_rows();
    const QString pdf = test::fresh_folder("timescan") + "/report.pdf";
    PdfPrintTarget target(pdf);
    set_print_target(&target);
    w->print_report();
    // Taken away as soon as the report is printed, since the target is a local object and this
    // fixture has no destructor that would reset the global pointer.
    set_print_target(nullptr);
    const QString text = test::pdf_text(pdf);
    // Stops here when nothing could be read back, instead of failing once for each text below.
    ASSERT_FALSE(text.isEmpty());
    for (const char* part : {"Span lab", "Graph", "Parameter settings", "Function = TIMESCAN-Fixed span",
                             "Span time = 30.0 sec", "Measure mode = ABS", "(ABS)", "Time(sec)", "Track data",
                             "Peak data", "Valley data", "t3", "v5"})
        EXPECT_TRUE(text.contains(part)) << part;
}

}  // namespace
}  // namespace taviro
