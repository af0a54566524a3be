// Peak and valley search on the screen curve: thresholds, half windows, the merge of neighbours,
// the boundary columns, and the boxes and rows written.

#include "spectrum/spectrum_peaks.h"

#include "core/shared_state.h"
#include "spectrum_setup.h"
#include "doubles/recording_surface.h"
#include "doubles/scripted_prompts.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace taviro {
namespace {

class PeakSearch : public ::testing::Test {
protected:
    PeakSearch()
    {
        test::show_400_800_abs(s);
        s.display_high = 2;
        s.display_low = 0;
    }
    void flat(double v) { s.plot_curve.fill(v); }
    std::vector<int> peaks() { return mark_columns(s, MarkKind::Peak); }
    std::vector<int> valleys() { return mark_columns(s, MarkKind::Valley); }

    SharedState state;
    SpectrumState& s = state.spectrum_state;
};

TEST_F(PeakSearch, ThresholdByMeasureMode)
{
    struct Case {
        int mode;
        double rise;
        bool listed;
    } cases[] = {
        {0, 0.004, false}, {0, 0.006, true}, {1, 0.04, false}, {1, 0.06, true}, {2, 0.0001, true},
    };
    for (const Case& c : cases) {
        s.measure_mode = static_cast<int16_t>(c.mode);
        flat(1.0);
        s.plot_curve[140] = 1.0 + c.rise;
        EXPECT_EQ(peaks(), c.listed ? std::vector<int>{140} : std::vector<int>{})
            << "mode " << c.mode << " rise " << c.rise;
        flat(1.0);
        s.plot_curve[140] = 1.0 - c.rise;
        EXPECT_EQ(valleys(), c.listed ? std::vector<int>{140} : std::vector<int>{})
            << "mode " << c.mode << " dip " << c.rise;
    }
}

TEST_F(PeakSearch, HalfWindowFollowsTheScanSpanNotTheZoom)
{
    EXPECT_EQ(mark_half_window(400), 2);
    EXPECT_EQ(mark_half_window(40), 2);
    EXPECT_EQ(mark_half_window(39.9), 4);
    EXPECT_EQ(mark_half_window(25), 4);
    EXPECT_EQ(mark_half_window(20), 6);
    // A small peak between two tall ones 6 columns away: seen with a window of 2, not of 6.
    flat(0);
    s.plot_curve[134] = 2.0;
    s.plot_curve[140] = 1.0;
    s.plot_curve[146] = 2.0;
    EXPECT_EQ(peaks(), (std::vector<int>{134, 140, 146}));
    s.display_start = 500;  // a zoom to 20 nm does not change the window
    s.display_stop = 520;
    s.display_span = 20;
    EXPECT_EQ(peaks(), (std::vector<int>{134, 140, 146}));
    s.stop_wavelength = 420;  // a 20 nm scan does
    EXPECT_EQ(peaks(), (std::vector<int>{134, 146}));
}

TEST_F(PeakSearch, NeighbourMergeKeepsTopAndRunEnd)
{
    // Five adjacent candidates (window 6) rising to the middle: the middle and the run's last stay.
    s.stop_wavelength = 420;
    flat(0);
    const double run[] = {0.5, 0.8, 0.9, 1.0, 0.9, 0.8, 0.5};
    for (int i = 0; i < 7; ++i)
        s.plot_curve[137 + i] = run[i];
    EXPECT_EQ(peaks(), (std::vector<int>{140, 142}));

    // Two equal adjacent candidates before a lower column: the right one stays.
    s.stop_wavelength = 800;
    flat(0);
    s.plot_curve[139] = 1.0;
    s.plot_curve[140] = 1.0;
    s.plot_curve[141] = 0.5;
    EXPECT_EQ(peaks(), std::vector<int>{140});
}

TEST_F(PeakSearch, BoundaryColumnsStandAsOppositeCandidates)
{
    // A peak with nothing lower to its left than column 0 is measured against column 0.
    flat(0.5);
    s.plot_curve[0] = 1.0;
    s.plot_curve[140] = 0.8;
    EXPECT_TRUE(peaks().empty());
    s.plot_curve[0] = 0.5;
    EXPECT_EQ(peaks(), std::vector<int>{140});
    // A valley passes when column 0 differs from it either way, also lying below it.
    flat(0.5);
    s.plot_curve[140] = 0.2;
    s.plot_curve[0] = 0.1;
    EXPECT_EQ(valleys(), std::vector<int>{140});
    s.plot_curve[0] = 0.2;
    EXPECT_TRUE(valleys().empty());
    // Column 280 is never a boundary: a valley candidate there would come from 279.
    flat(0.5);
    s.plot_curve[276] = 0.2;
    s.plot_curve[279] = 0.2;
    EXPECT_TRUE(valleys().empty());
}

TEST_F(PeakSearch, SearchWritesRowsTablesAndBoxes)
{
    ScriptedPrompts prompts;
    RecordingSurface pic(1, 380, 380);
    // Two smooth bands; the second stands above the top of the display.
    for (int c = 0; c <= 280; ++c) {
        s.plot_curve[c] = 0.1 + 1.0 * std::exp(-(c - 70) * (c - 70) / 200.0)
                          + 2.5 * std::exp(-(c - 210) * (c - 210) / 200.0)
                          - 0.05 * std::exp(-(c - 140) * (c - 140) / 50.0);
    }
    const auto rows = search_marks(state, pic, MarkKind::Peak);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], " 1  V");
    EXPECT_EQ(rows[0][1], "500.00nm");  // 400 + 70 x 400 / 280
    EXPECT_EQ(rows[0][2], "1.1000");
    EXPECT_EQ(rows[1][0], " 2  V");
    EXPECT_EQ(rows[1][1], "700.00nm");
    EXPECT_EQ(s.peak_row_count, 2);
    EXPECT_TRUE(state.peak_rows[0].selected);
    EXPECT_EQ(state.peak_rows[0].x, 70);
    EXPECT_EQ(state.peak_rows[0].y, 300 - 154);  // 1.1 of 2.0 over 280 rows
    EXPECT_EQ(state.peak_rows[1].y, 20);          // above the top: the edge
    const auto boxes = pic.ops_of(DrawOp::Kind::Box);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].x1, 128);
    EXPECT_EQ(boxes[0].y1, 144);
    EXPECT_EQ(boxes[0].x2, 132);
    EXPECT_EQ(boxes[0].y2, 148);
    EXPECT_EQ(boxes[0].color, QColor(0, 0, 255));

    // The valley between them, in magenta, with the %T format.
    s.measure_mode = 1;
    pic.clear_ops();
    const auto vrows = search_marks(state, pic, MarkKind::Valley);
    ASSERT_EQ(vrows.size(), 1u);
    EXPECT_EQ(vrows[0][1], "600.00nm");
    EXPECT_EQ(vrows[0][2], "0.050");
    EXPECT_EQ(s.valley_row_count, 1);
    EXPECT_EQ(pic.ops_of(DrawOp::Kind::Box).at(0).color, QColor(255, 0, 255));

    // No curve: no candidate, no row, no box.
    s.plot_curve.fill(0);
    pic.clear_ops();
    EXPECT_TRUE(search_marks(state, pic, MarkKind::Peak).empty());
    EXPECT_TRUE(search_marks(state, pic, MarkKind::Valley).empty());
    EXPECT_EQ(s.peak_row_count, 0);
    EXPECT_EQ(s.valley_row_count, 0);
    EXPECT_EQ(pic.count(DrawOp::Kind::Box), 0);
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

}  // namespace
}  // namespace taviro
