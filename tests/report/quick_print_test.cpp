// The pieces the result windows' quick prints and exports share: the parameter page, the
// "Parameter settings" block and a result table as a sheet.
#include "doubles/recording_surface.h"
#include "platform/text_table_model.h"
#include "report/quick_print.h"
#include "report/report_frame.h"
#include "report/spreadsheet_export.h"

#include <gtest/gtest.h>

namespace taviro {
namespace {

// Compares what the shared print and export helpers produce with values worked out by hand.
// Drawing goes to a recording surface with fixed text metrics, so each position follows from the
// font size and the lines before it. The sheet tests fill a small table whose cells name their own
// row and column, then look at the rows that come out.
constexpr double kLine12 = 276;  // recording surface: 12 points x 23 twips

struct FontCase {
    double entry;
    // Exact puts the entry size back unchanged, while Rounded puts back a whole number of points.
    ParameterPageFont restore;
    double after;
};

class ParameterPage : public ::testing::TestWithParam<FontCase> {};

TEST_P(ParameterPage, LinesUnderOneBlankLineThenTheEntryFontBack)
{
    RecordingSurface s;
    s.set_font_size(GetParam().entry);
    const QStringList lines{QStringLiteral("Function = TEST"), QStringLiteral("Wavelength = 500")};
    draw_parameter_page(s, lines, GetParam().restore);

    ASSERT_EQ(s.texts(), lines);  // no header, date or page number
    const auto texts = s.ops_of(DrawOp::Kind::Text);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_DOUBLE_EQ(texts[i].x1, 1600);
        // The first line stands at 276 and the second at 552, which leaves one line free at the
        // top.
        EXPECT_DOUBLE_EQ(texts[i].y1, kLine12 * double(i + 1));
        EXPECT_EQ(texts[i].font_size, 12);
        EXPECT_EQ(texts[i].font_name, QStringLiteral("Times New Roman"));
    }
    // The helper ends the document itself, so a caller must not end it again.
    EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), 1);
    EXPECT_DOUBLE_EQ(s.font_size(), GetParam().after);
}

// Halves round to the even number: 10.5 goes down to 10, but 11.5 goes up to 12.
INSTANTIATE_TEST_SUITE_P(Table, ParameterPage,
                         ::testing::Values(FontCase{10.5, ParameterPageFont::Exact, 10.5},
                                           FontCase{10.5, ParameterPageFont::Rounded, 10},
                                           FontCase{11.5, ParameterPageFont::Rounded, 12},
                                           FontCase{9.25, ParameterPageFont::Rounded, 9}));

TEST(ParameterSettings, TitleAndLinesBesideTheGraph)
{
    RecordingSurface s;
    ReportFrame frame(s, ReportTarget::Printer);
    frame.start();
    frame.graph_section_title();
    const auto graph = s.ops_of(DrawOp::Kind::Text);
    ASSERT_EQ(graph.size(), 1u);
    EXPECT_EQ(graph[0].text, QStringLiteral("Graph"));
    EXPECT_DOUBLE_EQ(graph[0].x1, 50 * 16);
    EXPECT_DOUBLE_EQ(graph[0].y1, 200 * 16);
    EXPECT_EQ(graph[0].font_size, 12);
    // Removes the graph title from the record, so that the texts of the next block count from
    // index 0.
    s.clear_ops();

    frame.parameter_settings({QStringLiteral("Function = TEST"), QStringLiteral("Unit = mg")});
    const auto texts = s.ops_of(DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Parameter settings"));
    // The same height as the "Graph" title, 3200 twips, so the two blocks stand side by side.
    EXPECT_DOUBLE_EQ(texts[0].y1, 200 * 16);
    for (const DrawOp& op : texts) {
        EXPECT_DOUBLE_EQ(op.x1, 430 * 16);
        EXPECT_EQ(op.font_size, 12);
    }
    // One blank line between the title and the first line.
    EXPECT_DOUBLE_EQ(texts[1].y1, texts[0].y1 + 2 * kLine12);
    // With the title at 3200, the lines stand at 3752 and 4028.
    EXPECT_DOUBLE_EQ(texts[2].y1, texts[1].y1 + kLine12);
}

struct SheetCase {
    // Index of the last table row wanted; -1 asks for no data rows.
    int last_row;
    int rows;  // sheet rows expected from a 4-row table
};

class GridSheet : public ::testing::TestWithParam<SheetCase> {};

TEST_P(GridSheet, TitleRowAndRowsUpToTheLastInTheTable)
{
    TextTableModel table(4, 3);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            table.set_text(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    const ExportSheet sheet = grid_export_sheet(QStringLiteral("Peak data"), &table, GetParam().last_row);
    EXPECT_EQ(sheet.name, QStringLiteral("Peak data"));
    EXPECT_EQ(sheet.font_size, 9);
    ASSERT_EQ(int(sheet.rows.size()), GetParam().rows);
    for (int r = 0; r < GetParam().rows; ++r)
        EXPECT_EQ(sheet.rows[size_t(r)], (QStringList{QStringLiteral("%1.0").arg(r), QStringLiteral("%1.1").arg(r),
                                                      QStringLiteral("%1.2").arg(r)}));
}

// Row 0 holds the titles and is taken even for -1. From there the last row is included, so 2 gives
// three rows, and 50 stops at the table's four.
INSTANTIATE_TEST_SUITE_P(Table, GridSheet,
                         ::testing::Values(SheetCase{-1, 1}, SheetCase{0, 1}, SheetCase{2, 3}, SheetCase{3, 4},
                                           SheetCase{50, 4}));

// A null table is accepted: the sheet keeps its name and has no rows, not even a title row.
TEST(GridSheet, MissingTableGivesANamedEmptySheet)
{
    const ExportSheet sheet = grid_export_sheet(QStringLiteral("Output data"), nullptr, 5);
    EXPECT_EQ(sheet.name, QStringLiteral("Output data"));
    EXPECT_TRUE(sheet.rows.empty());
}

}  // namespace
}  // namespace taviro
