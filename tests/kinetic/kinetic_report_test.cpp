// The kinetics report, its quick prints and its export: on the recording surface, as a real PDF
// read back as text, and as a real workbook read back.
#include "counting_forms.h"
#include "test_env.h"

#include "kinetic/dlgKinetic.h"
#include "kinetic/frmKinetic.h"
#include "kinetic/kinetic_calc.h"
#include "kinetic/kinetic_chart.h"
#include "kinetic/kinetic_report.h"

#include "core/codes.h"
#include "core/defaults.h"
#include "core/format.h"
#include "core/shared_state.h"
#include "doubles/pdf_print_target.h"
#include "platform/data_folder.h"
#include "platform/grid.h"
#include "platform/printer_surface.h"
#include "doubles/recording_surface.h"
#include "doubles/scripted_prompts.h"
#include "platform/text_table_model.h"
#include "report/quick_print.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>

namespace taviro {
namespace {

constexpr double u = 16;  // twips per report unit on paper

// Shared setup for the report's inputs. The cell texts come from the three grids in `input`, while
// row counts, marks and parameters come from `state`, so a table needs both sides filled before it
// prints. `k` is a reference into `state` and must stay declared after it; a change through `k` is
// what the drawing calls see.
class KineticReport : public ::testing::Test {
protected:
    KineticReport()
    {
        set_default_parameters(state);
        state.current_function = FUNC_KINETIC;
        k.print_date = 0;
        for (TextTableModel* g : {&track, &peak, &valley}) {
            // Row 0 is the heading row, which leaves rows 1 to 100 for data. Column 0 is for the
            // row number and columns 1 to 4 for the cells.
            g->set_rows(101);
            g->set_cols(5);
        }
        input.header = {"Kin lab", "Enzyme", "Ann", "none"};
        input.track = &track;
        input.peak = &peak;
        input.valley = &valley;
        // A straight climb from 0.1 ABS at point 0 to 0.5 at point 280, so crossings are easy to
        // work out: point 35 is 0.15 and point 140 is 0.3.
        for (int i = 0; i <= 280; ++i)
            k.org_data[i] = 0.1 + 0.4 * i / 280.0;
        // Set directly instead of being fitted to the trace, so the printed Ka and Kb are known in
        // advance. Ka is per second: at 2 s the line stands at 0.02 * 2 + 0.1 = 0.14.
        k.ka = 0.02f;
        k.kb = 0.1f;
    }

    // n rows of a table, cells "<tag><row>c<col>", every other row from `unselected` on marked X.
    void rows(TextTableModel& g, std::array<MarkRow, 101>* marks, int n, const char* tag)
    {
        // Column 0 is left empty, so a row number found in a drawing was made by the report and
        // not copied from the grid.
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= 4; ++c)
                g.set_text(r, c, QStringLiteral("%1%2c%3").arg(tag).arg(r).arg(c));
        // Marks count from 0 and grid rows from 1, so marks[1] belongs to grid row 2. The n marks
        // written here are selected; a case that needs an X row clears the flag afterwards. Null
        // leaves the marks to the caller.
        if (marks)
            for (int i = 0; i < n; ++i)
                (*marks)[size_t(i)] = {true, int16_t(40 + i), 100};
    }
    void track_rows(int n)
    {
        rows(track, &state.track_rows, n, "t");
        // The report goes by this count, not by the filled cells, so a shorter table after a
        // longer one needs no clearing of old rows.
        k.track_row_count = int16_t(n);
    }

    // Comparing doubles with == works because the positions asked for are whole multiples of 16.
    // The pointers refer to the surface's own record, so use them before drawing on it again.
    std::vector<const DrawOp*> texts_at_x(const RecordingSurface& s, double x) const
    {
        std::vector<const DrawOp*> out;
        for (const DrawOp& op : s.ops())
            if (op.kind == DrawOp::Kind::Text && op.x1 == x)
                out.push_back(&op);
        return out;
    }
    bool has_text(const RecordingSurface& s, const QString& text) const { return s.texts().contains(text); }

    SharedState state;
    KineticState& k = state.kinetic_state;
    TextTableModel track, peak, valley;
    KineticReportInput input;
    ScriptedPrompts prompts;
};

TEST_F(KineticReport, ParameterBlockFollowsItsOption)
{
    const QStringList expected = {"Function = KINETIC",    "Wavelength = 500 nm",       "Sample number = 5",
                                  "Lag time = 2 sec",      "Rate time = 15 sec",        "Delay time = 0 sec",
                                  "Low value = 0.000 ABS", "High value = 3.000 ABS",    "Factor = 1.000",
                                  "Unit = None",           "Equation:",                 "ABS = Ka * T + Kb",
                                  "Ka = 0.0200",           "Kb = 0.1000"};
    for (int16_t option : {0, 1}) {
        k.print_parameter = option;
        RecordingSurface s;
        draw_kinetic_report(s, ReportTarget::Printer, 1.0f, state, input);
        QStringList block;
        // The block's lines all start at unit 430, which separates them from the rest of the page.
        // With the option off, nothing at all may start there.
        for (const DrawOp* op : texts_at_x(s, 430 * u))
            block << op->text;
        if (option == 1) {
            // The heading plus the fourteen expected lines.
            ASSERT_EQ(block.size(), 15);
            EXPECT_EQ(block.front(), "Parameter settings");
            EXPECT_EQ(block.mid(1), expected);
        } else {
            EXPECT_TRUE(block.isEmpty());
        }
        // The graph stays where it is.
        EXPECT_TRUE(has_text(s, "Graph"));
        EXPECT_EQ(s.find_text("(ABS)")->y1, 250 * u);
    }
}

TEST_F(KineticReport, PrintKeepsTheWindowsFitValues)
{
    fill_fit_data(k);  // as the window's fit line leaves them
    // Drawing fills k.fit_data again from Ka and Kb, so a copy is taken first. The comparison is
    // exact: the window goes on using the same array after a print.
    const std::array<double, 281> shown = k.fit_data;
    RecordingSurface s;
    draw_kinetic_report(s, ReportTarget::Printer, 1.0f, state, input);
    EXPECT_EQ(k.fit_data, shown);
}

TEST_F(KineticReport, GraphTraceFitAndMarks)
{
    // With 0.15 to 0.3 as the range, the trace runs along the bottom edge up to about point 35,
    // crosses the graph, and runs along the top edge from about point 140.
    k.display_high = 0.3;  // the trace leaves the range at the top
    k.display_low = 0.15;
    // The first fit point is at 2 s, where the line is already 1.0 * 2 + 0.1 = 2.1, far above 0.3.
    k.ka = 1.0f;           // the fit line climbs off the range at once
    track_rows(3);
    state.track_rows[1].selected = false;
    k.peak_row_count = 2;
    state.peak_rows[0] = {true, 35, 200};
    state.peak_rows[1] = {true, 245, 150};
    RecordingSurface s;
    draw_kinetic_report(s, ReportTarget::Printer, 1.0f, state, input);

    int red = 0, black_top = 0, magenta = 0, magenta_top = 0;
    bool last_segment = false;
    bool window_lines[2] = {false, false};
    for (const DrawOp& op : s.ops_of(DrawOp::Kind::Line)) {
        // Point p is drawn at unit 100 + p, so 379 to 380 would be the piece from point 279 to
        // 280.
        if (op.x1 == 379 * u && op.x2 == 380 * u)
            last_segment = true;
        if (op.color == QColor(255, 0, 0))
            ++red;
        // The top edge of the graph is at 240 and the bottom edge at 520. A width of one unit
        // tells a clamped piece of the trace from a longer line along the same edge.
        if (op.color == Qt::black && op.y1 == 240 * u && op.y2 == 240 * u && op.x2 - op.x1 == u)
            ++black_top;
        if (op.color == QColor(128, 0, 128)) {
            ++magenta;
            magenta_top += op.y2 == 240 * u;
        }
        // 135 and 345 are points 35 and 245, the two ends of the rate window, each marked by a
        // line over the full height of the graph.
        for (int i = 0; i < 2; ++i)
            if (op.x1 == (i ? 345 : 135) * u && op.x2 == op.x1 && op.y1 == 240 * u && op.y2 == 520 * u)
                window_lines[i] = true;
    }
    EXPECT_FALSE(last_segment);  // 279 to 280 is not drawn
    EXPECT_GT(red, 0);
    EXPECT_GT(black_top, 0);
    // Red, top-edge and bottom-edge pieces must add up to the whole trace: 281 points make 280
    // pieces, less the last one. The lambda counts the bottom edge and is called on the spot.
    EXPECT_EQ(red + black_top + [&] {
        int bottom = 0;
        for (const DrawOp& op : s.ops_of(DrawOp::Kind::Line))
            bottom += op.color == Qt::black && op.y1 == 520 * u && op.y2 == 520 * u && op.x2 - op.x1 == u;
        return bottom;
    }(), 279);
    // The fit line runs from point 35 to point 246, one past the window, which makes 211 pieces.
    EXPECT_EQ(magenta, 211);
    EXPECT_GT(magenta_top, 200);  // clamped to the top row, in its own colour
    EXPECT_TRUE(window_lines[0] && window_lines[1]);
    // Nothing here called fill_fit_data, so these values show that drawing the report did. Past
    // point 246 the array holds zeros.
    EXPECT_NEAR(k.fit_data[35], 0.1 + 2.0, 1e-6);
    EXPECT_EQ(k.fit_data[247], 0.0);

    // Track marks 1, 2 (the X row left out), then sampled marks from 1 again.
    std::vector<std::pair<QString, QColor>> numbers;
    // Grey numbers belong to track marks and blue ones to sampled marks. The list keeps drawing
    // order, which the checks below rely on.
    for (const DrawOp& op : s.ops_of(DrawOp::Kind::Text))
        if (op.color == QColor(128, 128, 128) || op.color == QColor(0, 0, 255))
            numbers.emplace_back(op.text, op.color);
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_EQ(numbers[0].first, " 1");
    EXPECT_EQ(numbers[1].first, " 2");
    EXPECT_EQ(numbers[2], std::make_pair(QString(" 1"), QColor(0, 0, 255)));
    EXPECT_EQ(numbers[3].first, " 2");
    const DrawOp* sampled = nullptr;
    // Kept in a local because `sampled` points into it.
    const std::vector<DrawOp> boxes = s.ops_of(DrawOp::Kind::Box);
    for (const DrawOp& op : boxes)
        if (op.color == QColor(0, 0, 255) && !sampled)
            sampled = &op;
    ASSERT_NE(sampled, nullptr);
    // The box starts two units left of and above its mark. Mark x 35 becomes 100 + 35 = 135, and
    // mark y 200 becomes 220 + 200 = 420.
    EXPECT_EQ(sampled->x1, (135 - 2) * u);
    EXPECT_EQ(sampled->y1, (420 - 2) * u);
}

TEST_F(KineticReport, TablesPrintSelectedRowsNumberedAnew)
{
    track_rows(5);
    state.track_rows[1].selected = false;  // grid row 2 marked X
    rows(peak, nullptr, 2, "p");
    k.peak_row_count = 2;
    state.peak_rows[0] = {true, 35, 100};
    state.peak_rows[1] = {false, 245, 100};
    rows(valley, nullptr, 1, "v");
    k.sample_count = 1;
    state.valley_rows[0].selected = true;
    RecordingSurface s;
    draw_kinetic_report(s, ReportTarget::Printer, 1.0f, state, input);

    // Track: 4 printed rows, two to a line, the right half at 385u.
    const DrawOp* t1 = s.find_text("t1c1");
    const DrawOp* t3 = s.find_text("t3c1");
    const DrawOp* t4 = s.find_text("t4c1");
    const DrawOp* t5 = s.find_text("t5c1");
    ASSERT_TRUE(t1 && t3 && t4 && t5);
    EXPECT_EQ(s.find_text("t2c1"), nullptr);
    EXPECT_EQ(t1->y1, t3->y1);
    EXPECT_GT(t3->x1, 385 * u);
    EXPECT_EQ(t4->y1, t5->y1);
    EXPECT_GT(t4->y1, t1->y1);
    // Counts repeated headings, since finding one is not enough here: the track table has its
    // heading once per half, the other two tables once.
    const auto heads = [&](const QString& text) {
        int n = 0;
        for (const QString& t : s.texts())
            n += t == text;
        return n;
    };
    EXPECT_EQ(heads("Org. Data"), 2);
    EXPECT_EQ(heads("Diff."), 1);
    EXPECT_EQ(heads("dC/dT"), 1);
    EXPECT_NE(s.find_text("p1c3"), nullptr);
    EXPECT_EQ(s.find_text("p2c1"), nullptr);
    EXPECT_NE(s.find_text("v1c4"), nullptr);
    // Row numbers restart for each table and never carry the grid's mark.
    const DrawOp* tracks = s.find_text("Track data");
    const DrawOp* outputs = s.find_text("Output data");
    ASSERT_TRUE(tracks && outputs);
    EXPECT_EQ(tracks->y1, 580 * u);
    for (const QString& t : s.texts())
        EXPECT_FALSE(t.endsWith("  V")) << qPrintable(t);

    // Each table behind its option.
    for (int16_t* flag : {&k.print_track_data, &k.print_sampled_data, &k.print_output_data})
        *flag = 0;
    RecordingSurface none;
    draw_kinetic_report(none, ReportTarget::Printer, 1.0f, state, input);
    EXPECT_EQ(none.find_text("t1c1"), nullptr);
    EXPECT_EQ(none.find_text("Sampled data"), nullptr);
    EXPECT_EQ(none.find_text("Output data"), nullptr);
}

// The track table's two blocks with the window's own cell texts, on both targets: no two texts
// of a line overlap and none runs past the text width.
TEST_F(KineticReport, TrackBlocksNeitherOverprintNorPassTheMargin)
{
    track_rows(5);
    for (int r = 1; r <= 5; ++r) {
        // Gives "11.1sec" to "15.1sec": %1 is the place marker and the .1 after it is plain text.
        track.set_text(r, 1, QStringLiteral("%1.1sec").arg(10 + r));
        track.set_text(r, 2, QStringLiteral("0.000A"));
        track.set_text(r, 3, QStringLiteral("-0.123A"));
    }
    for (float zoom : {1.0f, 0.5f}) {
        const ReportTarget target = zoom == 1.0f ? ReportTarget::Printer : ReportTarget::Preview;
        // The size of a report unit is cut to a whole number: 16 at full zoom, 8 at half, where
        // the right margin of 680 falls at 5440.
        const double tpp = std::trunc(16 * zoom);
        RecordingSurface s;
        draw_kinetic_report(s, target, zoom, state, input);
        const DrawOp* title = s.find_text("Track data");
        const DrawOp* next = s.find_text("Sampled data");
        ASSERT_TRUE(title && next);
        // Texts of one line share the same y, so y serves as the key. The map sorts by it, which
        // makes the first entry the heading line.
        std::map<double, std::vector<const DrawOp*>> lines;
        for (const DrawOp& op : s.ops())
            if (op.kind == DrawOp::Kind::Text && op.y1 > title->y1 && op.y1 < next->y1)
                lines[op.y1].push_back(&op);
        ASSERT_EQ(lines.size(), 4u) << zoom;  // the headers, then rows 1-2, 3-4 and 5
        EXPECT_EQ(lines.begin()->second.size(), 8u) << zoom;
        for (auto& [y, ops] : lines) {
            // Drawing order need not run from left to right, and the check compares the end of
            // each text with the start of its right-hand neighbour.
            std::sort(ops.begin(), ops.end(), [](const DrawOp* a, const DrawOp* b) { return a->x1 < b->x1; });
            for (size_t i = 1; i < ops.size(); ++i)
                EXPECT_LE(ops[i - 1]->x2, ops[i]->x1)
                    << zoom << ": '" << qPrintable(ops[i - 1]->text) << "' runs into '" << qPrintable(ops[i]->text)
                    << "'";
            EXPECT_LE(ops.back()->x2, 680 * tpp) << zoom << ": " << qPrintable(ops.back()->text);
            EXPECT_EQ(ops.front()->x1, 50 * tpp) << zoom;
        }
        // The right block still starts at 385.
        const auto& header = lines.begin()->second;
        EXPECT_EQ(header[4]->text, "No.");
        EXPECT_EQ(header[4]->x1, 385 * tpp) << zoom;
    }
}

TEST_F(KineticReport, PageBreakAndLastFooterOnBothTargets)
{
    struct Case {
        int track_rows;
        ReportTarget target;
        int pages;
        bool last_footer;
    };
    const Case cases[] = {
        {2, ReportTarget::Printer, 1, false},
        {2, ReportTarget::Preview, 1, true},
        {100, ReportTarget::Printer, 2, true},
        {100, ReportTarget::Preview, 2, true},
    };
    for (const Case& c : cases) {
        track_rows(c.track_rows);
        // With the other two tables off, the number of track rows alone decides where the report
        // ends.
        k.print_sampled_data = 0;
        k.print_output_data = 0;
        RecordingSurface s;
        draw_kinetic_report(s, c.target, 1.0f, state, input);
        const QString tag = QStringLiteral("%1 rows, %2").arg(c.track_rows).arg(c.target == ReportTarget::Printer);
        if (c.target == ReportTarget::Printer) {
            EXPECT_EQ(s.page_count(), c.pages) << qPrintable(tag);
        }
        const QString last = str_number(c.pages);
        // Printed pages each start again at the top, so a footer is at 975 - 100 = 875. The
        // preview stacks its pages on one surface, so page 2 has its footer at 2 * 975 - 100 =
        // 1850.
        const double footer_y = c.target == ReportTarget::Printer ? 875 * u : (c.pages * 975 - 100) * u;
        bool footer = false;
        // The position is checked along with the text, because a row number in the table can read
        // the same as the page number.
        for (const DrawOp& op : s.ops_of(DrawOp::Kind::Text))
            footer = footer || (op.text == last && op.y1 == footer_y);
        EXPECT_EQ(footer, c.last_footer) << qPrintable(tag);
        if (c.pages == 2 && c.target == ReportTarget::Printer) {
            // The break comes before a left-half row whose line would end past 975u - 100u.
            double last_y_page1 = 0;
            // The starting values lie beyond any real position, so the first row found replaces
            // them.
            double first_y_page2 = 1e9;
            bool page2 = false;
            for (const DrawOp& op : s.ops()) {
                if (op.kind == DrawOp::Kind::NewPage)
                    page2 = true;
                if (op.kind != DrawOp::Kind::Text || !op.text.startsWith("t") || !op.text.endsWith("c1"))
                    continue;
                if (page2)
                    first_y_page2 = std::min(first_y_page2, op.y1);
                else
                    last_y_page1 = std::max(last_y_page1, op.y1);
            }
            EXPECT_LE(last_y_page1 + 100 * u, 975 * u);
            // 1000 is in twips as it stands, not in report units: the table goes on at this height
            // on the new page.
            EXPECT_EQ(first_y_page2, 1000);
        }
    }
}

TEST_F(KineticReport, QuickPrintsOfGraphTableAndParameters)
{
    track_rows(3);
    state.track_rows[1].selected = false;
    {
        RecordingSurface s;
        // Set to a known size beforehand so that the check after the print can tell whether the
        // size was put back.
        s.set_font_size(10);
        draw_kinetic_graph_quick_print(s, state);
        const QStringList t = s.texts();
        const int eq = int(t.indexOf("Equation:"));
        ASSERT_GE(eq, 0);
        // Taking everything from "Equation:" to the end also proves that nothing is printed after
        // Kb.
        EXPECT_EQ(t.mid(eq), (QStringList{"Equation:", "ABS = Ka * T + Kb", "Ka = 0.0200", "Kb = 0.1000"}));
        EXPECT_EQ(s.find_text("Equation:")->y1, 570 * u);
        EXPECT_EQ(s.find_text("Equation:")->x1, 100 * u);
        EXPECT_EQ(s.find_text("Graph"), nullptr);
        EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), 1);
        EXPECT_EQ(s.font_size(), 10);
    }
    {
        // The track table: two headers, rows 1 and 3 of the grid on one line, numbered 1 and 2.
        RecordingSurface s;
        // The last argument picks the table: 1 is the track table, and 3, used below, the output
        // table.
        draw_kinetic_data_quick_print(s, state, input, 1);
        EXPECT_NE(s.find_text("t3c3"), nullptr);
        EXPECT_EQ(s.find_text("t2c1"), nullptr);
        EXPECT_EQ(s.find_text("t1c1")->y1, s.find_text("t3c1")->y1);
        EXPECT_EQ(s.find_text("Track data"), nullptr);
    }
    {
        // A long output table breaks to a page without a header.
        rows(valley, nullptr, 100, "v");
        // 100 rows fill the grid and are more than one page holds.
        k.sample_count = 100;
        for (int i = 0; i < 100; ++i)
            state.valley_rows[size_t(i)].selected = true;
        RecordingSurface s;
        draw_kinetic_data_quick_print(s, state, input, 3);
        EXPECT_GE(s.page_count(), 2);
        int headers = 0;
        for (const QString& t : s.texts())
            headers += t == "dABS/dT";
        EXPECT_EQ(headers, 1);
        EXPECT_NE(s.find_text("v100c4"), nullptr);
    }
    {
        test::TestForms forms;
        state.forms = &forms;
        dlgKinetic dialog(state, nullptr);
        // The parameter page is built from what the dialog's controls show. The typed 30 is
        // printed while k.lag_time keeps its 2, as checked at the end of the block.
        dialog.txtInst[1]->setText("30");  // typed, not stored
        const QStringList lines = dialog.parameter_lines();
        ASSERT_EQ(lines.size(), 10);
        EXPECT_EQ(lines[0], "Function = KINETIC");
        EXPECT_EQ(lines[1], "Wavelength(nm)=" + dialog.cmbInst->currentText());
        EXPECT_EQ(lines[3], "Lag time(sec)=30");
        EXPECT_EQ(lines[9], "Unit=None");
        RecordingSurface s;
        draw_parameter_page(s, lines);
        EXPECT_EQ(s.texts(), lines);
        EXPECT_DOUBLE_EQ(s.ops().front().x1, 1600);
        EXPECT_EQ(k.lag_time, 2);
        // `state` outlives `forms`, which ends with this block, so the pointer must not stay
        // behind.
        state.forms = nullptr;
    }
}

// Ka and Kb print rounded to four places wherever they print (the report's parameter block, the
// graph's quick print, the chart's read-out): values that truncation and flooring print otherwise,
// of either sign.
TEST_F(KineticReport, KaAndKbPrintRoundedToFourPlaces)
{
    const struct {
        float ka;
        float kb;
        // Rounding turns 0.12347 into 0.1235 where cutting it off gives 0.1234. The second case
        // swaps the signs, so Ka and Kb are each printed with both.
        std::string printed;
    } cases[] = {
        {0.12347f, -0.12347f, "Ka = 0.1235 | Kb = -0.1235"},
        {-0.12347f, 0.12347f, "Ka = -0.1235 | Kb = 0.1235"},
    };
    // The line "ABS = Ka * T + Kb" is not picked up, as it starts with neither prefix. The two
    // values are joined in drawing order, so Ka must come before Kb.
    const auto k_lines = [](const RecordingSurface& s) {
        QStringList out;
        for (const QString& t : s.texts())
            if (t.startsWith("Ka = ") || t.startsWith("Kb = "))
                out << t;
        return out.join(" | ").toStdString();
    };
    // Without this option the report has no parameter block to compare.
    k.print_parameter = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        k.ka = c.ka;
        k.kb = c.kb;
        RecordingSurface report;
        draw_kinetic_report(report, ReportTarget::Printer, 1.0f, state, input);
        EXPECT_EQ(k_lines(report), c.printed) << "the report's parameter block";
        RecordingSurface quick;
        draw_kinetic_graph_quick_print(quick, state);
        EXPECT_EQ(k_lines(quick), c.printed) << "the graph's quick print";
        RecordingSurface chart;
        draw_fit_text(k, chart);
        EXPECT_EQ(k_lines(chart), c.printed) << "the chart's read-out";
    }
}

TEST_F(KineticReport, PrintedReportReadsBackFromPdf)
{
    track_rows(1);
    const QString pdf = test::fresh_folder("kinetic") + "/report.pdf";
    PdfPrintTarget target(pdf);
    set_print_target(&target);
    kinetic_print_report(state, input);
    // `target` is a local, so it is taken out of use before it goes away and before the file is
    // read back.
    set_print_target(nullptr);
    const QString text = test::pdf_text(pdf);
    ASSERT_FALSE(text.isEmpty());
    for (const char* part : {"Kin lab", "Enzyme", "Graph", "Parameter settings", "Function = KINETIC",
                             "Sample number = 5", "Lag time = 2 sec", "Kb = 0.1000", "(ABS)", "Time(sec)",
                             "Track data", "Sampled data", "Output data", "t1c1"})
        EXPECT_TRUE(text.contains(part)) << part;
    // Both track header blocks read back whole, side by side, in the real font.
    const QRegularExpression heads(R"(No\.\s+Time\s+Org\. Data\s+Fit Data\s+No\.\s+Time\s+Org\. Data\s+Fit Data)");
    EXPECT_TRUE(text.contains(heads)) << qPrintable(text);
}

TEST_F(KineticReport, WorkbookHoldsTablesThenReadData)
{
    track_rows(2);
    // The export takes over the number column, mark included, which the printed tables replace
    // with their own numbering. That is why these cells are filled here.
    track.set_text(0, 0, "No.");
    track.set_text(1, 0, " 1  V");
    track.set_text(2, 0, " 2  X");
    valley.set_text(0, 0, "No.");
    k.org_data[0] = -0.0123;
    k.org_data[35] = 0.5;
    // The answers must be queued before the export asks. The typed ending .XLS is replaced: the
    // file is saved as .xlsx.
    prompts.expect_input("Key in a file name", "Kin 1.XLS");
    prompts.expect("File export to Excel completed.\r\nFile path ");
    const QString path = export_sheets(kinetic_sheets(state, input), {});
    ASSERT_EQ(path, data_path("Kin 1.xlsx"));
    // Prints one line for each check below. repr shows that the readings are stored as numbers and
    // not as text.
    const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
r = wb["Read data"]
print(r.max_row, r["A1"].value, r["A36"].value, repr(r["B1"].value), repr(r["B36"].value), r["B1"].number_format)
t = wb["Track data"]
print(t.max_row, t["A3"].value, t["A1"].font.sz, wb["Output data"].max_row)
)";
    const test::PythonRun py = test::run_python(script, path);
    ASSERT_TRUE(py.finished);
    ASSERT_EQ(py.lines.size(), 3) << py.errors;
    EXPECT_EQ(py.lines[0], "['Read data', 'Track data', 'Sampled data', 'Output data']");
    // Sheet rows count from 1 and this sheet has no heading, so row 36 is point 35. Its time is
    // -0.5 + 35 * 20 / 280 = 2 s, the start of the rate window.
    EXPECT_EQ(py.lines[1], "281 -0.50sec 2.00sec -0.0123 0.5 ##0.0000");
    // Three rows are the heading and two tracks. The double space before the 2 is the separator
    // plus the cell's own leading blank. The output table has no samples and comes out as its
    // heading row alone.
    EXPECT_EQ(py.lines[2], "3  2  X 9.0 1");
}

}  // namespace
}  // namespace taviro
