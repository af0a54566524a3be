// The report frame on the recording surface: header, sections, row break edge, footers, zoom.
#include "doubles/recording_surface.h"
#include "report/report_frame.h"

#include <gtest/gtest.h>

namespace taviro {
namespace {

// Recording metrics: a character is points x 10 twips wide, a line points x 23 twips high.
constexpr double kChar16 = 160, kChar14 = 140, kChar12 = 120;
// Positions below are in twips. At full size one frame unit u is 16 twips, so 170 * 16 stands for
// 170u.
constexpr double kLine16 = 368, kLine12 = 276;

// In order: title, subject, operator and remark. The title's 13 characters enter the expected
// widths below.
const ReportTexts kTexts{QStringLiteral("My laboratory"), QStringLiteral("Sample"),
                         QStringLiteral("Operator"), QStringLiteral("Remark text")};

// Fixes the clock, so that date and time are known texts. footers() relies on the hour being 10.
ReportFrameOptions fixed_options()
{
    ReportFrameOptions o;
    o.now = QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30));
    return o;
}

// Finds the first text drawn that equals the given one. A missing text fails the test but does not
// stop it, so an empty operation is returned and the caller's checks can go on.
const DrawOp& text_op(const RecordingSurface& s, const QString& text)
{
    for (const DrawOp& op : s.ops())
        if (op.kind == DrawOp::Kind::Text && op.text == text)
            return op;
    ADD_FAILURE() << "no text " << text.toStdString();
    static DrawOp none;
    return none;
}

TEST(ReportFrame, HeaderBlockPlacesTitleLinesAndRule)
{
    RecordingSurface s;
    ReportFrame frame(s, ReportTarget::Printer, 1.0f, fixed_options());
    frame.start();
    frame.header_block(kTexts);

    const double title_width = 13 * kChar16;
    const DrawOp& title = text_op(s, "My laboratory");
    // 13 characters of 160 twips are 2080 wide, so the title starts at (10880 - 2080) / 2 = 4400.
    EXPECT_DOUBLE_EQ(title.x1, (680 * 16 - title_width) / 2);
    EXPECT_DOUBLE_EQ(title.y1, kLine16);  // under the blank line
    EXPECT_EQ(title.font_size, 16);
    EXPECT_EQ(title.font_name, "Times New Roman");
    // The grey box lies exactly behind the title and is drawn before it.
    const DrawOp box = s.ops_of(DrawOp::Kind::FilledBox).front();
    EXPECT_EQ(box.color, QColor(208, 208, 208));
    EXPECT_DOUBLE_EQ(box.x1, title.x1);
    EXPECT_DOUBLE_EQ(box.y1, title.y1);
    EXPECT_DOUBLE_EQ(box.x2, title.x1 + title_width);
    EXPECT_DOUBLE_EQ(box.y2, title.y1 + kLine16);

    // Header lines at x 100u, font 14; the value starts at the next print zone (14 characters).
    const double line14 = 14 * 23;
    const DrawOp& subject = text_op(s, "Subject:");
    EXPECT_DOUBLE_EQ(subject.x1, 1600);
    // Two lines of 16 points, the blank one and the title, and one of 14 points lie above: 736 +
    // 322 = 1058.
    EXPECT_DOUBLE_EQ(subject.y1, 2 * kLine16 + line14);
    EXPECT_EQ(subject.font_size, 14);
    // A zone is 14 * 140 = 1960 twips. "Subject:" runs from 1600 to 2720, so the next zone starts
    // at 3920.
    EXPECT_DOUBLE_EQ(text_op(s, "Sample").x1, 2 * 14 * kChar14);
    EXPECT_DOUBLE_EQ(text_op(s, "Operator:").y1, subject.y1 + line14);
    const DrawOp& date = text_op(s, "2026-12-14");
    EXPECT_DOUBLE_EQ(date.x1, 2 * 14 * kChar14);
    EXPECT_DOUBLE_EQ(text_op(s, " 10:20:30").x1, date.x2);  // adjacent
    EXPECT_DOUBLE_EQ(text_op(s, "Remark text").y1, subject.y1 + 3 * line14);

    // The rule is a filled box one unit high, not a line, and it is the last one the header draws.
    const DrawOp rule = s.ops_of(DrawOp::Kind::FilledBox).back();
    EXPECT_EQ(rule.color, QColor(Qt::black));
    EXPECT_DOUBLE_EQ(rule.x1, 50 * 16);
    EXPECT_DOUBLE_EQ(rule.y1, 170 * 16);
    EXPECT_DOUBLE_EQ(rule.x2, 680 * 16);
    EXPECT_DOUBLE_EQ(rule.y2, 171 * 16);
}

TEST(ReportFrame, DateOffPrintsTheLabelAlone)
{
    RecordingSurface s;
    ReportFrameOptions o = fixed_options();
    o.print_date = false;
    ReportFrame frame(s, ReportTarget::Printer, 1.0f, o);
    frame.start();
    frame.header_block(kTexts);
    // The label stays; the option takes away the date and time behind it.
    EXPECT_TRUE(s.texts().contains("Date:"));
    EXPECT_EQ(s.find_text("2026"), nullptr);
    EXPECT_EQ(s.find_text("10:20"), nullptr);
}

TEST(ReportFrame, SectionTitleHasBoxRuleAndText)
{
    RecordingSurface s;
    ReportFrame frame(s, ReportTarget::Printer);
    frame.start();
    frame.set_font_size(12);
    frame.section_title("Parameter settings", 50, 200);
    const DrawOp box = s.ops_of(DrawOp::Kind::FilledBox).back();
    const DrawOp rule = s.ops_of(DrawOp::Kind::Line).back();
    const DrawOp& title = text_op(s, "Parameter settings");
    EXPECT_DOUBLE_EQ(box.x1, 800);
    EXPECT_DOUBLE_EQ(box.y1, 3200);
    // 18 characters of 120 twips make the box 2160 wide, ending at 2960.
    EXPECT_DOUBLE_EQ(box.x2, 800 + 18 * kChar12);
    EXPECT_DOUBLE_EQ(box.y2, 3200 + kLine12);
    EXPECT_DOUBLE_EQ(rule.x1, 800);
    EXPECT_DOUBLE_EQ(rule.y1, 3200 + kLine12);
    EXPECT_DOUBLE_EQ(rule.x2, 680 * 16);
    EXPECT_DOUBLE_EQ(title.x1, 800);
    EXPECT_DOUBLE_EQ(title.y1, 3200);
    // The position is left at the rule, 3476, directly below the title's box.
    EXPECT_DOUBLE_EQ(s.current_y(), 3200 + kLine12);

    // A table section starts where the previous block left the position; the rule end is an option.
    s.set_current_y(5000);
    // A y of -1 means the current position, and 380 is the right end of the rule in units.
    frame.section_title("Graph", 50, -1, 380);
    EXPECT_DOUBLE_EQ(text_op(s, "Graph").y1, 5000);
    EXPECT_DOUBLE_EQ(s.ops_of(DrawOp::Kind::Line).back().x2, 380 * 16);
}

struct BreakCase {
    ReportTarget target;
    double over;  // current y + 100u - page limit
    bool breaks;
};

class RowBreak : public ::testing::TestWithParam<BreakCase> {};

// The check asks whether 100u more would pass the page limit. Reaching the limit exactly keeps the
// row on the page, and half a twip more breaks.
TEST_P(RowBreak, EqualityStaysOnThePage)
{
    const BreakCase c = GetParam();
    RecordingSurface s;
    // The frame writes through this pointer, so the variable is declared first and outlives it.
    int32_t offset = 0;
    ReportFrameOptions o = fixed_options();
    o.report_page_offset = &offset;
    ReportFrame frame(s, c.target, 1.0f, o);
    frame.start();
    frame.set_font_size(12);
    s.set_current_y(frame.page_limit() - 1600 + c.over);
    EXPECT_EQ(frame.row_break_check(), c.breaks);
    EXPECT_EQ(frame.page(), c.breaks ? 2 : 1);
    if (c.target == ReportTarget::Preview) {
        // The offset is the bottom of the current page: 15600 on the first and 31200 after the
        // break.
        EXPECT_EQ(offset, (c.breaks ? 2 : 1) * 975 * 16);
    }
    // In the preview a break makes the picture higher and sends no new page to the surface.
    EXPECT_EQ(s.count(DrawOp::Kind::NewPage), c.breaks && c.target == ReportTarget::Printer ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Edge, RowBreak,
                         ::testing::Values(BreakCase{ReportTarget::Printer, 0, false},
                                           BreakCase{ReportTarget::Printer, 0.5, true},
                                           BreakCase{ReportTarget::Printer, -1, false},
                                           BreakCase{ReportTarget::Preview, 0, false},
                                           BreakCase{ReportTarget::Preview, 0.5, true}));

// Prints `rows` table rows of 12 pt (one line each) under the frame's checks, then ends it.
void print_rows(ReportFrame& frame, RecordingSurface& s, int rows)
{
    frame.set_font_size(12);
    s.set_current_y(4000);
    for (int i = 0; i < rows; ++i) {
        // The check comes before the row is placed, because a break moves the position to the next
        // page.
        frame.row_break_check();
        s.set_current_x(800);
        s.print_text(QString("row %1").arg(i + 1));
    }
    s.blank_line();
    frame.end();
}

QStringList footers(const RecordingSurface& s)
{
    QStringList out;
    // Footers are told from rows by their leading blank. The time also starts with one, hence the
    // second test; a row text with a leading blank would be counted as a footer.
    for (const QString& t : s.texts())
        if (t.startsWith(' ') && !t.startsWith(" 10:"))
            out << t;
    return out;
}

TEST(ReportFrame, OnePageHasOneFooterAtItsBottom)
{
    for (ReportTarget target : {ReportTarget::Printer, ReportTarget::Preview}) {
        RecordingSurface s;
        ReportFrame frame(s, target, 1.0f, fixed_options());
        frame.start();
        print_rows(frame, s, 3);
        const QString expected = " 1" + QString(55, ' ') + "2026-12-14";
        ASSERT_EQ(footers(s), QStringList{expected});
        const DrawOp& footer = text_op(s, expected);
        // Centring uses the six characters of "Page 1", 720 twips, giving 5080, although the text
        // drawn is 67 characters long.
        EXPECT_DOUBLE_EQ(footer.x1, (680 * 16 - 6 * kChar12) / 2);  // centred as "Page 1"
        // 875u is 100u above the page's end at 975u, the same margin the row check keeps.
        EXPECT_DOUBLE_EQ(footer.y1, 875 * 16);
        EXPECT_DOUBLE_EQ(text_op(s, " 10:20:30").x1, footer.x2);
        // The end of the document is sent on paper only; a preview stays open for showing.
        EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), target == ReportTarget::Printer ? 1 : 0);
    }
}

// Rows reaching below the footer's place push the last footer down under them, never over them.
TEST(ReportFrame, LastFooterNeverPrintsOverTheLastRows)
{
    for (ReportTarget target : {ReportTarget::Printer, ReportTarget::Preview}) {
        RecordingSurface s;
        ReportFrame frame(s, target, 1.0f, fixed_options());
        frame.start();
        frame.set_font_size(12);
        // 13920 + 1600 = 15520 is within the limit of 15600, so the row stays. It ends at 14196,
        // below the footer's usual place at 14000.
        s.set_current_y(870 * 16);  // a row may still start here: the break comes only past 875
        frame.row_break_check();
        s.set_current_x(800);
        s.print_text(QStringLiteral("last row"));
        const double row_bottom = text_op(s, QStringLiteral("last row")).y1 + kLine12;
        s.blank_line();
        frame.end();
        const QString expected = " 1" + QString(55, ' ') + "2026-12-14";
        ASSERT_EQ(footers(s), QStringList{expected});
        EXPECT_GE(text_op(s, expected).y1, row_bottom);
    }
}

TEST(ReportFrame, SeveralPagesOnPaperFooterEachPageAndRestartAt1000Twips)
{
    RecordingSurface s;
    s.set_font_size(10);
    ReportFrameOptions o = fixed_options();
    // With the date on, the time would be drawn after the footer, and the steps back from a new
    // page below would meet the wrong texts.
    o.print_date = false;
    ReportFrame frame(s, ReportTarget::Printer, 1.0f, o);
    frame.start();
    print_rows(frame, s, 100);
    // A row may start as low as 14000. From 4000 in steps of 276, page 1 takes 37 rows; from 1000,
    // page 2 takes 48, and the other 15 go on page 3.
    EXPECT_EQ(frame.page(), 3);
    EXPECT_EQ(footers(s), (QStringList{" 1", " 2", " 3"}));
    EXPECT_EQ(s.count(DrawOp::Kind::NewPage), 2);
    EXPECT_EQ(s.font_size(), 10);  // the printer's font size is put back

    // The footer of a page that ends stands just under its last row; the next row at 1000 twips.
    const auto& ops = s.ops();
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].kind != DrawOp::Kind::NewPage)
            continue;
        const DrawOp& footer = ops[i - 1];
        const DrawOp& last_row = ops[i - 2];
        // One line for the row itself and one left blank.
        EXPECT_DOUBLE_EQ(footer.y1, last_row.y1 + 2 * kLine12);
        EXPECT_LE(last_row.y1 + 1600, 975 * 16);
        EXPECT_DOUBLE_EQ(ops[i + 1].y1, 1000);
    }
    // The last page ends well above 875u, so its footer stands at the usual place and not under
    // the rows.
    EXPECT_DOUBLE_EQ(text_op(s, " 3").y1, 875 * 16);
}

TEST(ReportFrame, PreviewBreakGrowsPictureAndDrawsTheGap)
{
    for (bool moves : {false, true}) {
        RecordingSurface s;
        int32_t offset = 0;
        ReportFrameOptions o = fixed_options();
        o.print_date = false;
        o.report_page_offset = &offset;
        o.page_gap_moves_position = moves;
        ReportFrame frame(s, ReportTarget::Preview, 0.5f, o);
        frame.start();
        EXPECT_EQ(s.ops().front().kind, DrawOp::Kind::Clear);
        EXPECT_DOUBLE_EQ(s.width(), 720 * 8);
        EXPECT_DOUBLE_EQ(s.height(), 975 * 8);
        frame.set_font_size(10);
        // At this zoom u is 8, so 100u are 800 twips and 7000 + 800 meets the page end of 7800.
        s.set_current_y(975 * 8 - 800);  // exactly at the limit: stays
        EXPECT_FALSE(frame.row_break_check());
        // Printing moves the position down one line, which is enough for the next check to break.
        s.print_text("last row");
        ASSERT_TRUE(frame.row_break_check());
        EXPECT_EQ(offset, 2 * 975 * 8);
        EXPECT_DOUBLE_EQ(s.height(), 2 * 975 * 8);
        const DrawOp gap = s.ops_of(DrawOp::Kind::FilledBox).back();
        EXPECT_EQ(gap.color, QColor(128, 128, 128));
        EXPECT_DOUBLE_EQ(gap.x1, 0);
        // The grey band covers the first 400 twips of the new page over the picture's full width.
        EXPECT_DOUBLE_EQ(gap.y1, 975 * 8);
        EXPECT_DOUBLE_EQ(gap.x2, 720 * 8);
        EXPECT_DOUBLE_EQ(gap.y2, 975 * 8 + 400);
        const DrawOp& footer = text_op(s, " 1");
        // With the option the next row starts at a fixed place, 150u into the new page, here 9000.
        // Without it the row follows the footer of the page before, 800 twips below its end.
        if (moves)
            EXPECT_DOUBLE_EQ(s.current_y(), 975 * 8 + 150 * 8);
        else
            EXPECT_DOUBLE_EQ(s.current_y(), footer.y2 + 800);
        frame.end();
        // The last footer is measured from the end of the grown picture: 1950u - 100u = 1850u, or
        // 14800 twips.
        EXPECT_DOUBLE_EQ(text_op(s, " 2").y1, (2 * 975 - 100) * 8);
    }
}

TEST(ReportFrame, FooterOptions)
{
    // No page numbers: no footer anywhere, whatever the date option.
    RecordingSurface s;
    ReportFrameOptions o = fixed_options();
    o.print_page_number = false;
    ReportFrame frame(s, ReportTarget::Printer, 1.0f, o);
    frame.start();
    // 100 rows pass two page breaks, so the footers at the breaks and the one at the end are all
    // covered.
    print_rows(frame, s, 100);
    EXPECT_TRUE(footers(s).isEmpty());
    // The date is part of the footer and goes with it; no header was drawn that could show one.
    EXPECT_EQ(s.find_text("2026"), nullptr);

    // One-page graph report that skips the last footer on paper, not in the preview.
    for (ReportTarget target : {ReportTarget::Printer, ReportTarget::Preview}) {
        RecordingSurface k;
        ReportFrameOptions ko = fixed_options();
        ko.print_date = false;
        ko.last_footer_on_one_page = false;
        ReportFrame kf(k, target, 1.0f, ko);
        kf.start();
        print_rows(kf, k, 2);
        EXPECT_EQ(footers(k), target == ReportTarget::Printer ? QStringList{} : QStringList{" 1"});
    }
}

struct ZoomCase {
    float zoom;
    int u;
    // Sizes expected for 16, 14, 12 and 10 points, in that order.
    int title, header, section, table;
};

class ZoomArithmetic : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomArithmetic, UnitAndFontSizes)
{
    const ZoomCase c = GetParam();
    EXPECT_EQ(report_unit(c.zoom), c.u);
    EXPECT_EQ(report_font_size(16, c.zoom), c.title);
    EXPECT_EQ(report_font_size(14, c.zoom), c.header);
    EXPECT_EQ(report_font_size(12, c.zoom), c.section);
    EXPECT_EQ(report_font_size(10, c.zoom), c.table);

    // The frame draws with them: title, header lines and the rule at the zoomed unit.
    RecordingSurface s;
    ReportFrame frame(s, ReportTarget::Preview, c.zoom, fixed_options());
    frame.start();
    frame.header_block(kTexts);
    EXPECT_EQ(text_op(s, "My laboratory").font_size, c.title);
    EXPECT_EQ(text_op(s, "Subject:").font_size, c.header);
    EXPECT_DOUBLE_EQ(text_op(s, "Subject:").x1, 100.0 * c.u);
    EXPECT_DOUBLE_EQ(s.ops_of(DrawOp::Kind::FilledBox).back().y1, 170.0 * c.u);
    EXPECT_DOUBLE_EQ(s.height(), 975.0 * c.u);
}

// The unit is 16 times the zoom. Font sizes are cut to whole points, not rounded: at 0.75, 14
// points become 10.5 and then 10, and 10 points become 7.5 and then 7.
INSTANTIATE_TEST_SUITE_P(Steps, ZoomArithmetic,
                         ::testing::Values(ZoomCase{0.25f, 4, 4, 3, 3, 2},
                                           ZoomCase{0.5f, 8, 8, 7, 6, 5},
                                           ZoomCase{0.75f, 12, 12, 10, 9, 7},
                                           ZoomCase{1.0f, 16, 16, 14, 12, 10}));

TEST(ReportFrame, PaperIgnoresZoom)
{
    RecordingSurface s;
    ReportFrame frame(s, ReportTarget::Printer, 0.25f);
    // A zoom of 0.25 would make the unit 4 in the preview.
    EXPECT_EQ(frame.u(), 16);
}

TEST(ReportFrame, GraphAreaBoxTicksAndLabels)
{
    RecordingSurface s;
    ReportFrame frame(s, ReportTarget::Printer);
    frame.start();
    ReportGraphArea area;
    area.y_title = "(ABS)";
    const auto values = ReportFrame::graph_y_values(1.0, -0.5);
    // The upper limit comes first, so label 0 belongs to the top of the plot and label 5 to its
    // bottom.
    EXPECT_DOUBLE_EQ(values[0], 1.0);
    EXPECT_DOUBLE_EQ(values[5], -0.5);
    for (int i = 0; i < 6; ++i)
        area.y_labels[size_t(i)] = QString::number(values[size_t(i)], 'f', 1);
    // Each label has its x in units; 100 and 380 are the left and right edges of the plot.
    area.x_labels = {{100, "0"}, {380, "60"}};
    frame.graph_area(area);

    const DrawOp plot = s.ops_of(DrawOp::Kind::Box).front();
    EXPECT_DOUBLE_EQ(plot.x1, 1600);
    EXPECT_DOUBLE_EQ(plot.y1, 240 * 16);
    EXPECT_DOUBLE_EQ(plot.x2, 380 * 16);
    EXPECT_DOUBLE_EQ(plot.y2, 520 * 16);
    // Counts every line the graph area draws, so a tick added or dropped there changes this
    // number.
    EXPECT_EQ(s.count(DrawOp::Kind::Line), 82);
    EXPECT_EQ(text_op(s, "(ABS)").font_size, 8);
    EXPECT_DOUBLE_EQ(text_op(s, "(ABS)").x2, 85 * 16);       // right-aligned
    // The labels start 6u above their ticks, about half an 8 point line, and the lowest is the
    // plot's height of 280u further down.
    EXPECT_DOUBLE_EQ(text_op(s, "-0.5").y1, (234 + 280) * 16);
    // Two characters of 80 twips are 160 wide, and half of that lies left of the tick.
    EXPECT_DOUBLE_EQ(text_op(s, "60").x1, 380 * 16 - 80);     // centred on its tick
    EXPECT_DOUBLE_EQ(text_op(s, "Time(sec)").x2, 380 * 16);
    EXPECT_DOUBLE_EQ(text_op(s, "Time(sec)").y1, 545 * 16);
}

}  // namespace
}  // namespace taviro
