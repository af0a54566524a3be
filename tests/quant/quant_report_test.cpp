// The quantitation report, its preview, the curve twins, the quick prints and the export: on the
// recording surface, one PDF read back and workbooks read back.
#include "quant_fixture.h"

#include "doubles/pdf_print_target.h"
#include "quant/quant_param_print.h"
#include "quant/quant_report.h"
#include "quant/standard_curve.h"
#include "quant/standards_grid.h"
#include "platform/data_folder.h"
#include "platform/printer_surface.h"
#include "doubles/recording_surface.h"
#include "report/quick_print.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <tuple>

namespace taviro::test {
namespace {

// Matches the whole text, so "2" finds the raised exponent but neither " 2", a row number, nor
// "0.220". The pointers lead into the surface's own list of operations: use them while the surface
// lives and before it draws more.
std::vector<const DrawOp*> texts_equal(const RecordingSurface& s, const QString& text)
{
    std::vector<const DrawOp*> out;
    for (const DrawOp& o : s.ops())
        if (o.kind == DrawOp::Kind::Text && o.text == text)
            out.push_back(&o);
    return out;
}

// Returns the first match in drawing order, or null when there is none. A text drawn in several
// places, such as "0.000" on both axes, needs texts_equal and a check of position instead.
const DrawOp* text_op(const RecordingSurface& s, const QString& text)
{
    const auto all = texts_equal(s, text);
    return all.empty() ? nullptr : all.front();
}

// The fit block's lines from "Fit type = ..." down, the raised "2"s left out.
QStringList fit_lines(const QuantState& q)
{
    RecordingSurface s;
    // Prints the block alone on a scratch surface with the product's own function. A test
    // comparing against these lines therefore checks that they are present and where they stand,
    // not their wording.
    print_fit_block(s, 1, 0, q.fit_type, CurveFit{q.ka, q.kb, q.kc, q.r_squared});
    QStringList lines = s.texts();
    lines.removeAll(QStringLiteral("2"));
    return lines;
}

// Fixture whose state holds a valid line through zero, Conc = 2 * ABS, over ABS 0 to 3 and
// concentrations 0 to 1.1. Tests change single fields from there and call the drawing functions
// directly, or print through a target. The tables are empty until standards() or samples() fills
// them.
class QuantReport : public QuantFixture {
protected:
    QuantReport()
    {
        QuantState& q = state.quant_state;
        q.wavelength_text = "500";
        q.low_value = 0;
        q.high_value = 3;
        q.conc_axis_min = 0;
        // Five steps of 0.22 make the axis labels 0.000, 0.220 and so on up to 1.100; the ABS
        // range of 3 gives steps of 0.6 in the same way.
        q.conc_axis_max = 1.1;
        q.unit = "None";
        q.standard_type = 1;
        q.fit_type = 1;
        q.ka = 2;
        q.r_squared = 0.9987;
        q.curve_valid = true;  // the window shows this curve
        q.print_date = 0;
        q.print_page_number = 1;
        // This flag and the next open the parameter block and the standards table.
        // GraphLabelsAndGates clears both to see them go.
        q.print_parameter = 1;
        q.print_standard_data = 1;
        input.header = {"Water lab", "Nitrate", "Ann", "Run 4"};
        // The input keeps pointers to the window's grids, so rows written later by standards() and
        // samples() reach the report without setting the input again.
        input.standards = &window.fgdData;
        input.samples = &window.fgdSample;
    }
    // The PDF tests install the address of a target that is local to the test body. It is gone by
    // the time this destructor runs, so the pointer has to be cleared before another test prints.
    ~QuantReport() override { set_print_target(nullptr); }

    // Fills the record and the grid side by side: array index k belongs to grid row k + 1, because
    // row 0 holds the headings. The grid texts "c1" and "a1" differ from the numbers on purpose of
    // telling them apart: finding "c1" in a print shows that the table was taken from the grid.
    void standards(int n)
    {
        QuantState& q = state.quant_state;
        q.standard_count = int16_t(n);
        q.standard_row_count = int16_t(n);
        for (int k = 0; k < n; ++k) {
            // With ABS 0.1, 0.2, 0.3 these concentrations 0.2, 0.4, 0.6 lie exactly on the
            // fixture's curve Conc = 2 * ABS.
            q.standard_conc[k] = 0.2 * (k + 1);
            q.standard_abs[k] = 0.1 * (k + 1);
            window.fgdData.set_text(k + 1, 0, QString(" %1  V").arg(k + 1));
            window.fgdData.set_text(k + 1, 1, QString("c%1").arg(k + 1));
            window.fgdData.set_text(k + 1, 2, QString("a%1").arg(k + 1));
            // The mark of standard k lives in peak_rows, that of sample k in valley_rows. A row
            // whose mark is false is left out of the printed table.
            state.peak_rows[k].selected = true;
        }
    }
    // The counterpart of standards() for the sample table. Sample k has ABS 0.01 * k and twice
    // that as concentration, so the first one is 0 and the rest follow the same curve.
    void samples(int n)
    {
        QuantState& q = state.quant_state;
        q.sample_count = int16_t(n);
        q.sample_row_count = int16_t(n);
        for (int k = 0; k < n; ++k) {
            q.sample_abs[k] = 0.01 * k;
            q.sample_conc[k] = 0.02 * k;
            window.fgdSample.set_text(k + 1, 0, QString(" %1  V").arg(k + 1));
            window.fgdSample.set_text(k + 1, 1, QString("s%1").arg(k + 1));
            window.fgdSample.set_text(k + 1, 2, QString("k%1").arg(k + 1));
            state.valley_rows[k].selected = true;
        }
    }

    // Switches to Conc = 2 * ABS² - 0.5 * ABS + 0.3, the form that prints Ka, Kb and Kc together.
    void q_fit4()
    {
        QuantState& q = state.quant_state;
        q.fit_type = 4;
        q.ka = 2;
        q.kb = -0.5;
        q.kc = 0.3;
    }

    QuantReportInput input;
};

// The parameter block: its lines at x 430 and the raised "2"s 3 u above the line they belong to.
TEST_F(QuantReport, ParameterBlockRaisesTheTwos)
{
    struct Case {
        int fit;
        QStringList lines;
        // True when the equation has an exponent of its own. The R line has one in both cases, so
        // the block holds two raised "2"s or one.
        bool squared;
    } const cases[] = {
        {2, {"Fit type = 1st order not through zero", "Conc. = Ka * ABS + Kb", "Ka = 0.1235", "Kb = 1.5000",
             "R   = 1.0000"}, false},
        {3, {"Fit type = 2nd order through zero", "Conc. = Ka * ABS    + Kb * ABS", "Ka = 0.1235", "Kb = 1.5000",
             "R   = 1.0000"}, true},
    };
    QuantState& q = state.quant_state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        q.fit_type = int16_t(c.fit);
        // Printed with four decimals this rounds up to 0.1235; 0.99996 below likewise becomes
        // 1.0000, although the fit is not perfect.
        q.ka = 0.123456;
        q.kb = 1.5;
        q.r_squared = 0.99996;
        RecordingSurface s;
        draw_quant_report(s, ReportTarget::Printer, 1.0f, state, input);
        const QStringList all = s.texts();
        const int first = int(all.indexOf("Function = QUANTITATIVE"));
        // indexOf gives -1 for a missing line; stopping here keeps mid() from comparing an
        // unrelated stretch of the page.
        ASSERT_GE(first, 0);
        // Eight texts in unbroken drawing order: the seven settings, then the first line of the
        // fit block.
        EXPECT_EQ(all.mid(first, 8),
                  (QStringList{"Function = QUANTITATIVE", "Wavelength = 500 nm", "Low value = 0.000 ABS",
                               "High value = 3.000 ABS", "Unit = None", "Standard type = Known Conc. and keyin ABS",
                               "Standard number = 1", c.lines[0]}));
        double last_y = 0;
        for (const QString& line : c.lines) {
            const DrawOp* o = text_op(s, line);
            ASSERT_TRUE(o) << qPrintable(line);
            // One layout unit u is 16 twips at zoom 1, so x 430 is 6880 twips. The strictly
            // growing y below proves the order of the lines on the paper, not just in the
            // recording.
            EXPECT_DOUBLE_EQ(o->x1, 430 * 16);
            EXPECT_EQ(o->font_size, 12);
            EXPECT_GT(o->y1, last_y);
            last_y = o->y1;
        }
        s.set_font_size(12);  // the block's font, for the measures below
        const auto twos = texts_equal(s, "2");
        ASSERT_EQ(twos.size(), c.squared ? 2u : 1u);
        const DrawOp* equation = text_op(s, c.lines[1]);
        const DrawOp* r_line = text_op(s, "R   = 1.0000");
        if (c.squared) {
            // The exponent is drawn separately into the run of blanks that the equation text
            // leaves after "ABS", so its x is the width of the text before it.
            EXPECT_DOUBLE_EQ(twos[0]->x1, 430 * 16 + s.text_width("Conc. = Ka * ABS"));
            EXPECT_DOUBLE_EQ(twos[0]->y1, equation->y1 - 3 * 16);
        }
        // The R line closes the block, which makes the last "2" its exponent. With fit type 2 it
        // is also the first and single one.
        EXPECT_DOUBLE_EQ(twos.back()->x1, 430 * 16 + s.text_width("R"));
        EXPECT_DOUBLE_EQ(twos.back()->y1, r_line->y1 - 3 * 16);
        // The first factor line stands one equation height under the equation.
        EXPECT_DOUBLE_EQ(text_op(s, "Ka = 0.1235")->y1, equation->y1 + s.text_height("Conc. = Ka * ABS"));
    }
}

// Graph labels, the parameter gate, an unknown standard type and an unknown fit type.
TEST_F(QuantReport, GraphLabelsAndGates)
{
    QuantState& q = state.quant_state;
    RecordingSurface s;
    draw_quant_report(s, ReportTarget::Printer, 1.0f, state, input);
    // Top label first: y 234 + 56 * i runs down the page while the values fall from 3 to 0. The
    // graph is 280 u on each side, and 280 / 5 gives the step of 56.
    const QStringList y_labels = {"3.000", "2.400", "1.800", "1.200", "0.600", "0.000"};
    const QStringList x_labels = {"0.000", "0.220", "0.440", "0.660", "0.880", "1.100"};
    for (int i = 0; i < 6; ++i) {
        const auto ys = texts_equal(s, y_labels[i]);
        ASSERT_FALSE(ys.empty()) << i;
        // "0.000" stands on both axes; taking the first match relies on the ABS labels being drawn
        // before the concentration labels.
        EXPECT_DOUBLE_EQ(ys.front()->x2, 85 * 16) << i;  // right-aligned at 85
        EXPECT_DOUBLE_EQ(ys.front()->y1, (234 + 56 * i) * 16) << i;
        // Looks through each occurrence of the text, since "0.000" is also an ABS label. One match
        // at y 530 with its middle on the grid line is enough; the tolerance absorbs the rounding
        // of the halved sum.
        bool centred = false;
        for (const DrawOp* o : texts_equal(s, x_labels[i]))
            centred |= o->y1 == 530 * 16 && std::abs((o->x1 + o->x2) / 2 - (100 + 56 * i) * 16) < 1e-9;
        EXPECT_TRUE(centred) << i;
    }
    const DrawOp* title = text_op(s, "Conc(None)");
    ASSERT_TRUE(title);
    EXPECT_DOUBLE_EQ(title->x2, 380 * 16);
    EXPECT_DOUBLE_EQ(title->y1, 545 * 16);
    EXPECT_TRUE(text_op(s, "(ABS)"));

    q.print_parameter = 0;
    q.print_standard_data = 0;
    RecordingSurface bare;
    draw_quant_report(bare, ReportTarget::Printer, 1.0f, state, input);
    EXPECT_FALSE(bare.find_text("Parameter settings"));
    EXPECT_FALSE(bare.find_text("Standard data"));
    const DrawOp* sample_title = text_op(bare, "Sample data");
    ASSERT_TRUE(sample_title);
    // With no standards table before it, the sample table starts at 580 u.
    EXPECT_DOUBLE_EQ(sample_title->y1, 580 * 16);

    q.print_parameter = 1;
    q.standard_type = 7;
    q.fit_type = 0;
    RecordingSurface odd;
    draw_quant_report(odd, ReportTarget::Printer, 1.0f, state, input);
    // An unknown value drops its line without a substitute text, and the block carries on:
    // "Standard number = 1" is still there.
    EXPECT_FALSE(odd.find_text("Standard type"));
    EXPECT_FALSE(odd.find_text("Fit type"));
    EXPECT_TRUE(odd.find_text("Standard number = 1"));
    // Red is the colour of the curve's segments inside the graph, so no red operation means no
    // curve was drawn.
    for (const DrawOp& o : odd.ops())
        EXPECT_NE(o.color, QColor(255, 0, 0)) << "no curve for fit type 0";
}

// Two blocks a line; a skipped standard leaves no gap in the numbering; five samples fill three lines.
TEST_F(QuantReport, TwoBlockTablesSkipUnmarkedRows)
{
    standards(3);
    // Index 1 is grid row 2, the row with "c2". The remaining c1 and c3 become entries 1 and 2 and
    // share one line.
    state.peak_rows[1].selected = false;
    samples(5);
    RecordingSurface s;
    draw_quant_report(s, ReportTarget::Printer, 1.0f, state, input);
    const DrawOp* s1 = text_op(s, "c1");
    const DrawOp* s3 = text_op(s, "c3");
    ASSERT_TRUE(s1 && s3);
    EXPECT_FALSE(s.find_text("c2"));
    EXPECT_DOUBLE_EQ(s1->y1, s3->y1);
    // Entry 2 (grid row 3) opens the right block at x 300.
    bool right_two = false;
    // The sample table prints a " 2" as well, so the number counts when it stands at x 300 u and
    // on the line of c3.
    for (const DrawOp* o : texts_equal(s, " 2"))
        right_two |= o->x1 == 300 * 16 && o->y1 == s3->y1;
    EXPECT_TRUE(right_two);
    // Entries fill left, then right, then the next line: s1 and s2, s3 and s4, and s5 alone on a
    // third line.
    const double y1 = text_op(s, "s1")->y1;
    EXPECT_DOUBLE_EQ(text_op(s, "s2")->y1, y1);
    EXPECT_DOUBLE_EQ(text_op(s, "s4")->y1, text_op(s, "s3")->y1);
    EXPECT_GT(text_op(s, "s3")->y1, y1);
    EXPECT_GT(text_op(s, "s5")->y1, text_op(s, "s3")->y1);
    EXPECT_EQ(texts_equal(s, "Value").size(), 4u);  // both headings, twice each
}

// Footers: one page carries " 1" at 875 u; a longer report numbers each page, the last at 875 u,
// and starts later pages at 1000 twips.
TEST_F(QuantReport, FootersOnOneAndSeveralPages)
{
    RecordingSurface one;
    draw_quant_report(one, ReportTarget::Printer, 1.0f, state, input);
    const DrawOp* footer = text_op(one, " 1");
    ASSERT_TRUE(footer);
    EXPECT_DOUBLE_EQ(footer->y1, 875 * 16);
    EXPECT_EQ(one.count(DrawOp::Kind::EndDocument), 1);

    // At two entries a line this makes 10 lines of standards and 50 of samples, more than one page
    // holds.
    standards(20);
    samples(100);
    RecordingSurface many;
    draw_quant_report(many, ReportTarget::Printer, 1.0f, state, input);
    // The first page opens without a NewPage operation, hence the one added.
    const int pages = many.count(DrawOp::Kind::NewPage) + 1;
    ASSERT_GE(pages, 2);
    // A footer is a blank and the page number, the same form as a row number such as " 2". The
    // last match is taken below because the closing footer is drawn after the rows.
    const QString last = QString(" %1").arg(pages);
    ASSERT_TRUE(text_op(many, last));
    // The last footer stands at 875 u, or under the last rows when they reach lower.
    const DrawOp* last_footer = texts_equal(many, last).back();
    EXPECT_GE(last_footer->y1, 875 * 16);
    // Ends as the text drawn last among those above the footer, which is the bottom row when the
    // tables end the report.
    const DrawOp* last_row = nullptr;
    for (const DrawOp& op : many.ops())
        if (op.kind == DrawOp::Kind::Text && &op != last_footer && op.y1 < last_footer->y1)
            last_row = &op;
    ASSERT_TRUE(last_row);
    // The footer keeps at least 276 twips from the top of that row, so it cannot be printed over
    // it.
    EXPECT_GE(last_footer->y1, last_row->y1 + 276);
    const auto& ops = many.ops();
    // Starts at 1 and stops one short of the end, so the neighbours on both sides of a page change
    // exist.
    for (std::size_t i = 1; i + 1 < ops.size(); ++i) {
        if (ops[i].kind != DrawOp::Kind::NewPage)
            continue;
        // toInt() gives 0 for text that is no number, so a table cell such as "s7" just before the
        // page change would fail here.
        EXPECT_EQ(ops[i - 1].text.trimmed().toInt() > 0, true);  // the closed page's number
        // This 1000 is in twips and not multiplied by 16: later pages start at 62.5 u.
        EXPECT_DOUBLE_EQ(ops[i + 1].y1, 1000);
    }
}

// The preview at 0.5 and 0.25: scaled units and fonts, tables one size smaller, grey bands, the
// first row of a later page 150 u under its top.
TEST_F(QuantReport, PreviewScalesAndBandsItsPages)
{
    standards(20);
    samples(100);
    struct Case {
        float zoom;
        // The layout unit in this zoom: 16 * 0.5 = 8 and 16 * 0.25 = 4.
        int u;
        double title_points;
        double table_points;
    } const cases[] = {{0.5f, 8, 8, 5}, {0.25f, 4, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        RecordingSurface s;
        draw_quant_report(s, ReportTarget::Preview, c.zoom, state, input);
        EXPECT_EQ(text_op(s, "Water lab")->font_size, c.title_points);
        EXPECT_EQ(text_op(s, "s1")->font_size, c.table_points);
        EXPECT_EQ(text_op(s, "Standard data")->font_size, c.table_points);
        // The parameter block keeps the plain scaled size, 6 and 3 points, against 5 and 2 for the
        // tables.
        EXPECT_EQ(text_op(s, "Function = QUANTITATIVE")->font_size, int(12 * c.zoom));
        EXPECT_DOUBLE_EQ(text_op(s, "Conc(None)")->y1, 545 * c.u);
        // The preview draws its pages one below the other on a single surface, and a grey band 50
        // u high marks each change of page.
        std::vector<const DrawOp*> bands;
        for (const DrawOp& o : s.ops())
            if (o.kind == DrawOp::Kind::FilledBox && o.color == QColor(128, 128, 128))
                bands.push_back(&o);
        ASSERT_FALSE(bands.empty());
        EXPECT_DOUBLE_EQ(bands[0]->y1, 975 * c.u);
        EXPECT_DOUBLE_EQ(bands[0]->y2, 1025 * c.u);
        EXPECT_DOUBLE_EQ(bands[0]->x2, 720 * c.u);
        // The first text after the band is the first row of page 2.
        const auto& ops = s.ops();
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (&ops[i] != bands[0])
                continue;
            for (std::size_t j = i + 1; j < ops.size(); ++j)
                if (ops[j].kind == DrawOp::Kind::Text) {
                    // 975 + 150 = 1125 u: the distance counts from the upper edge of the band, not
                    // from its lower edge at 1025.
                    EXPECT_DOUBLE_EQ(ops[j].y1, 1125 * c.u);
                    EXPECT_DOUBLE_EQ(ops[j].x1, 50 * c.u);
                    break;
                }
        }
        // The drawing leaves the height of all its pages in the state. A band lies between two
        // pages, so there is one page more than bands; a single band at u 8 would give 2 * 975 * 8
        // = 15600.
        EXPECT_EQ(state.report_page_offset, int32_t((bands.size() + 1) * 975 * c.u));
    }
}

// The curve twins: a line leaving the axis runs black along x 99; a parabola above the axis runs
// along x 381 on paper and 380 in the preview; an empty span pins to the edge with one warning.
TEST_F(QuantReport, CurveTwinsClampTheirSegments)
{
    // A copy, so the changes below leave the fixture's state alone.
    QuantState q = state.quant_state;
    q.fit_type = 2;
    q.ka = 1;
    q.kb = -1;  // below the axis until ABS 1
    q.conc_axis_min = 0;
    q.conc_axis_max = 2;
    bool warned = false;
    RecordingSurface line;
    draw_report_curve(line, 1, q, true, true, warned);
    const auto lines = line.ops_of(DrawOp::Kind::Line);
    // One segment for each unit of the graph's height, drawn from the bottom (y 519) to the top (y
    // 240).
    ASSERT_EQ(lines.size(), 280u);
    EXPECT_EQ(lines.front().color, QColor(Qt::black));
    EXPECT_DOUBLE_EQ(lines.front().x1, 99);
    EXPECT_DOUBLE_EQ(lines.front().y2, 519);
    EXPECT_EQ(lines.back().color, QColor(255, 0, 0));
    // At the top ABS is 3 and Conc = 3 - 1 = 2, just the end of the axis, so the last segment
    // still counts as inside and is red.
    EXPECT_DOUBLE_EQ(lines.back().y2, 240);

    q.fit_type = 4;
    q.ka = 1;
    q.kb = 0;
    q.kc = 1.5;  // above the axis from ABS ~0.7
    for (const bool printer : {true, false}) {
        SCOPED_TRACE(printer ? "paper" : "preview");
        RecordingSurface s;
        draw_report_curve(s, 1, q, true, printer, warned);
        const DrawOp last = s.ops_of(DrawOp::Kind::Line).back();
        EXPECT_EQ(last.color, QColor(Qt::black));
        EXPECT_DOUBLE_EQ(last.x2, printer ? 381 : 380);
        EXPECT_DOUBLE_EQ(last.y2, printer ? 241 : 240);
    }
    // Leaving the axis is clamped silently; the flag is set by an axis without width.
    EXPECT_FALSE(warned);

    // Standards held inside the box: x 100 (straight) or 99 (parabola), y 240..520.
    q.fit_type = 1;
    q.standard_count = 2;
    // Conc. -5 and ABS 9 lie outside both ranges, so this point is pinned to the upper left corner
    // of the graph.
    q.standard_conc[0] = -5;
    q.standard_abs[0] = 9;
    q.standard_conc[1] = 1;
    q.standard_abs[1] = 1.5;
    RecordingSurface points;
    draw_report_curve(points, 1, q, false, true, warned);
    const auto boxes = points.ops_of(DrawOp::Kind::Box);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_DOUBLE_EQ(boxes[0].x1, 99);   // x 100, less one
    EXPECT_DOUBLE_EQ(boxes[0].y1, 239);  // y 240, less one
    EXPECT_EQ(boxes[0].color, QColor(0, 0, 255));
    // Conc. 1 of 0..2 and ABS 1.5 of 0..3 are both half way, 140 of 280 units. An inside point
    // counts from x 99, while a pinned one is held at 100, and the box starts one unit before
    // either.
    EXPECT_DOUBLE_EQ(boxes[1].x1, 99 + 140 - 1);
    EXPECT_DOUBLE_EQ(boxes[1].y1, 520 - 140 - 1);
    // The same standards with the first flag true: the curve is drawn without their points.
    RecordingSurface factors;
    draw_report_curve(factors, 1, q, true, true, warned);
    EXPECT_EQ(factors.count(DrawOp::Kind::Box), 0);

    // Equal ends make the span the divisor 0, which is answered with a message instead of a failed
    // drawing.
    q.conc_axis_max = q.conc_axis_min;
    prompts.expect("Divide by zero. The data may be wrong!");
    RecordingSurface flat;
    draw_report_curve(flat, 1, q, false, true, warned);
    draw_report_curve(flat, 1, q, false, true, warned);  // warned once
    for (const DrawOp& o : flat.ops_of(DrawOp::Kind::Line))
        EXPECT_DOUBLE_EQ(o.x2, 99);
    EXPECT_DOUBLE_EQ(flat.ops_of(DrawOp::Kind::Box).front().x1, 99);
}

// A record without a valid curve (a run just prepared, a refused fit) is what the window shows:
// the report on paper and in the preview, the graph quick print and the export's "Equation"
// sheet hold no curve, no standards' points, no equation, coefficients or R². The fit type, a
// parameter, is still printed.
TEST_F(QuantReport, NoCurveShownNoneIsPrinted)
{
    QuantState& q = state.quant_state;
    standards(3);
    samples(2);
    // Coefficients, R² and standards stay filled in, so whatever is missing from the prints is
    // missing because of this flag and not because the values are empty.
    q.curve_valid = false;
    auto expect_no_curve = [](const RecordingSurface& s) {
        EXPECT_TRUE(s.texts().contains("Fit type = 1st order through zero"));
        for (const char* part : {"Conc. = ", "Ka = ", "R   = "})
            EXPECT_EQ(s.find_text(part), nullptr) << part;
        // Red would be a segment of the curve and blue the box of a standard.
        for (const DrawOp& o : s.ops())
            EXPECT_FALSE(o.color == QColor(255, 0, 0) || o.color == QColor(0, 0, 255)) << o.x1 << "," << o.y1;
    };
    for (const ReportTarget target : {ReportTarget::Printer, ReportTarget::Preview}) {
        RecordingSurface report;
        draw_quant_report(report, target, 1.0f, state, input);
        expect_no_curve(report);
    }
    RecordingSurface graph;
    draw_quant_graph_quick_print(graph, state, input);
    expect_no_curve(graph);
    const std::vector<ExportSheet> sheets = quant_sheets(q, input);
    ASSERT_FALSE(sheets.empty());
    // First in the list handed to the export, yet last in the saved workbook, as
    // ExportWritesThreeSheets reads it back.
    EXPECT_EQ(sheets[0].name, "Equation");
    EXPECT_TRUE(sheets[0].rows.empty());
}

// The graph quick print's fit block, and the data quick print of the tab shown.
TEST_F(QuantReport, QuickPrintLines)
{
    QuantState& q = state.quant_state;
    // Type 1 prints fit type, equation, Ka and R, four lines; type 4 adds Kb and Kc.
    struct Case {
        int fit;
        int lines;
        std::size_t twos;
    } const cases[] = {{1, 4, 1}, {4, 6, 2}};
    for (const Case& c : cases) {
        q.fit_type = int16_t(c.fit);
        q.kb = -0.0125;
        RecordingSurface s;
        draw_quant_graph_quick_print(s, state, input);
        const QStringList lines = fit_lines(q);
        ASSERT_EQ(lines.size(), c.lines);
        const DrawOp* first = text_op(s, lines[0]);
        ASSERT_TRUE(first);
        EXPECT_DOUBLE_EQ(first->x1, 100 * 16);
        EXPECT_DOUBLE_EQ(first->y1, 570 * 16);
        EXPECT_EQ(first->font_size, 8);
        for (const QString& line : lines)
            EXPECT_TRUE(text_op(s, line)) << qPrintable(line);
        EXPECT_EQ(texts_equal(s, "2").size(), c.twos);
        EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), 1);
        EXPECT_FALSE(s.find_text("Water lab"));
    }
    // Works on the fit type 4 left by the last round; type 1 prints no Kb line.
    EXPECT_TRUE(fit_lines(q).contains("Kb = -0.0125"));

    samples(4);
    state.valley_rows[1].selected = false;
    RecordingSurface data;
    // Tab 2 is the sample table. With s2 unmarked, s1, s3 and s4 are numbered 1 to 3, so there is
    // a " 3" and no " 4".
    draw_quant_data_quick_print(data, state, input, 2);
    EXPECT_EQ(texts_equal(data, "No.").size(), 2u);
    EXPECT_EQ(texts_equal(data, "Conc.").size(), 2u);
    EXPECT_FALSE(data.find_text("s2"));
    EXPECT_DOUBLE_EQ(text_op(data, "s3")->y1, text_op(data, "s1")->y1);  // entry 2, right block
    EXPECT_DOUBLE_EQ(text_op(data, "s3")->x1 > 300 * 16, true);
    EXPECT_TRUE(text_op(data, " 3"));
    EXPECT_FALSE(text_op(data, " 4"));
}

// Takes the whole way through the installed print target to a file and looks in the text read back
// for parts of the header, the parameter block, the graph labels and both tables.
TEST_F(QuantReport, PrintedReportReadsBackFromPdf)
{
    standards(3);
    samples(5);
    // Needed for the "Kc" line expected below, which the fixture's fit type 1 does not print.
    q_fit4();
    const QString pdf = fresh_folder("quant") + "/report.pdf";
    PdfPrintTarget target(pdf);
    set_print_target(&target);
    quant_print_report(state, input);
    const QString text = pdf_text(pdf);
    for (const char* part : {"Water lab", "Subject:", "Nitrate", "Operator:", "Remark:", "Parameter settings",
                             "Function = QUANTITATIVE", "Wavelength = 500 nm",
                             "Fit type = 2nd order not through zero", "Ka = 2.0000", "Kc = 0.3000", "R",
                             "(ABS)", "Conc(None)", "3.000", "1.100", "Standard data", "Sample data", "c3", "s5"})
        EXPECT_TRUE(text.contains(part)) << part;
}

// A printer failing on page 2 is reported as every print's failure, and the job is dropped.
TEST_F(QuantReport, PrinterFailureIsReported)
{
    // Enough rows for a second page; a shorter report would end before the failure set below could
    // happen.
    standards(20);
    samples(100);
    const QString pdf = fresh_folder("quant") + "/failed.pdf";
    PdfPrintTarget target(pdf);
    target.fail_at_page(2);
    set_print_target(&target);
    prompts.expect("page 2");
    quant_print_report(state, input);
    // The dropped job leaves no half-written file behind, and the operator sees a single box.
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Warning");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
}

// The workbook in saved order, with the "Equation" rows of fit types 1 and 4.
TEST_F(QuantReport, ExportWritesThreeSheets)
{
    standards(2);
    samples(3);
    struct Case {
        int fit;
        // The first column of the "Equation" sheet as Python prints the list. A cell has no raised
        // text, so the exponent stands in the line as "ABS2" and "R2".
        QString equation;
    } const cases[] = {
        {1, "['Conc. = Ka * ABS', 'Ka = 2.0000', 'R2   =0.9987']"},
        {4, "['Conc. = Ka * ABS2    + Kb * ABS + Kc', 'Ka = 2.0000', 'Kb = -0.5000', 'Kc = 0.3000', 'R2   =0.9987']"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        QuantState& q = state.quant_state;
        q.fit_type = int16_t(c.fit);
        // Set for type 1 too, whose rows must still leave Kb and Kc out.
        q.kb = -0.5;
        q.kc = 0.3;
        const QString name = QString("quant%1").arg(c.fit);
        // The name is typed with ".XLS", and the file is nevertheless saved under the same name
        // with ".xlsx". The answers have to be queued before the export asks.
        prompts.expect_input("", name + ".XLS");
        prompts.expect("File export to Excel completed.\r\nFile path ");
        const QString path = export_sheets(quant_sheets(q, input));
        ASSERT_EQ(path, data_path(name + ".xlsx"));
        // Prints three lines: the sheet names in saved order, the equation column, then the row
        // counts with one cell as a sample.
        const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
print([r[0].value for r in wb["Equation"].iter_rows()])
print(wb["Sample data"].max_row, wb["Standard data"].max_row, repr(wb["Sample data"]["B3"].value))
)";
        const PythonRun py = run_python(script, path);
        ASSERT_TRUE(py.finished);
        ASSERT_EQ(py.lines.size(), 3) << py.errors;
        EXPECT_EQ(py.lines[0], "['Standard data', 'Sample data', 'Equation']");
        EXPECT_EQ(py.lines[1], c.equation);
        // Three samples and two standards plus a heading row each give 4 and 3. Cell B3 is the
        // second column of grid row 2, hence "s2".
        EXPECT_EQ(py.lines[2], "4 3 's2'");
    }
}

}  // namespace
}  // namespace taviro::test

namespace taviro::test {
namespace {

// The dialog's "Quick print": the settings and table lines as the dialog shows them.
TEST_F(QuantReport, ParameterPrintoutFromTheControls)
{
    dlgQuant d(state, [this] { return &window; });
    window.dialog = &d;
    // One round of dialog input: type is the index of the option button, tab the fit type counted
    // from 1, and cells are row, column and text. table_lines is what must follow the eight
    // setting lines.
    struct Case {
        int type;
        int tab;
        const char* number;
        std::vector<std::tuple<int, int, const char*>> cells;
        QStringList table_lines;
    } const cases[] = {
        {2, 4, "1", {{1, 1, "1"}, {1, 2, "2"}, {1, 3, "3"}}, {"Ka=1, Kb=2, Kc=3"}},
        {2, 3, "1", {{1, 1, "1"}, {1, 2, "2"}}, {"Ka=1, Kb=2"}},
        {0, 1, "3", {{1, 1, "0.5"}, {2, 1, "2"}}, {"Std 1 Conc.=0.5", "Std 2 Conc.=2", "Std 3 Conc.="}},
        {1, 2, "2", {{1, 1, "1"}, {1, 2, "0.1"}, {2, 1, "2"}, {2, 2, "0.2"}},
         {"Std 1 Conc.=1,ABS=0.1", "Std 2 Conc.=2,ABS=0.2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.tab);
        d.txtStandard[0]->setText(c.number);
        d.Option1[c.type]->setChecked(true);
        // The tab bar counts from 0, so fit type 4 is index 3.
        d.tspFit->setCurrentIndex(c.tab - 1);
        for (const auto& [r, col, text] : c.cells)
            d.standards_table().set_text(r, col, text);
        const QStringList lines = quant_parameter_lines(d);
        ASSERT_GE(lines.size(), 8);
        EXPECT_EQ(lines[0], "Function = QUANTITATIVE");
        EXPECT_EQ(lines[1], "Wavelength(nm)=" + d.cmbInst->currentText());
        EXPECT_EQ(lines[5], "Standard type=" + d.Option1[c.type]->text());
        EXPECT_EQ(lines[6], QString("Fit type=%1").arg(c.tab));
        // With known factors there are no standards to count, and the line shows the text of a
        // label instead.
        EXPECT_EQ(lines[7], c.type == 2 ? d.lblStandard[3]->text() : "Standard number=" + QString(c.number));
        // Known factors share one line, while standards get a line each up to the number entered:
        // with 3 entered and two filled, "Std 3 Conc.=" still appears with nothing after it.
        EXPECT_EQ(lines.mid(8), c.table_lines);
    }
    RecordingSurface s;
    // Set before the page is drawn, because the page prints in 12 points and afterwards puts back
    // the size it found, rounded.
    s.set_font_size(9.5);
    const QStringList lines = quant_parameter_lines(d);
    draw_parameter_page(s, lines, ParameterPageFont::Rounded);
    EXPECT_EQ(s.texts(), lines);
    EXPECT_DOUBLE_EQ(s.ops().front().x1, 1600);
    EXPECT_EQ(s.ops().front().font_size, 12);
    EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), 1);
    EXPECT_EQ(s.font_size(), 10);  // 9.5 to the even neighbour

    const QString pdf = fresh_folder("quant") + "/param.pdf";
    PdfPrintTarget target(pdf);
    set_print_target(&target);
    // The controls still hold the last round, two standards with keyed-in ABS, which is where
    // "Conc.=2,ABS=0.2" comes from.
    d.cmdQuickPrint->click();
    EXPECT_TRUE(pdf_text(pdf).contains("Function = QUANTITATIVE"));
    EXPECT_TRUE(pdf_text(pdf).contains("Conc.=2,ABS=0.2"));
}

}  // namespace
}  // namespace taviro::test
