// Bandwidth verification: half-height figures on known profiles, the chart's result lines and
// markers, and a run on the simulated 656 nm line through the real main window.
#include "system_fixture.h"
#include "link_texts.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "main/frmVerify.h"
#include "main/verify_calc.h"
#include "link/protocol.h"
#include "platform/canvas_surface.h"
#include "doubles/recording_surface.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace taviro::test {
namespace {

struct ProfileCase {
    const char* name;
    std::function<void(VerifyRawPoints&)> fill;
    std::optional<double> left_nm;
    std::optional<double> right_nm;
    std::optional<double> width_nm;
    int peak_index;
};

void expect_near(const std::optional<double>& got, const std::optional<double>& want, const char* what)
{
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    if (want) {
        EXPECT_NEAR(*got, *want, 1e-9) << what;
    }
}

TEST(VerifyCalc, HalfHeightCrossingsOnKnownProfiles)
{
    const ProfileCase cases[] = {
        {"triangle", [](VerifyRawPoints& r) { r[38] = 1000; r[39] = 2000; r[40] = 1000; },
         13.68, 14.40, 0.72, 39},
        // Point 0 is already above the half level: nothing to interpolate from on the left.
        {"peak at the first point", [](VerifyRawPoints& r) { r[0] = 2000; r[1] = 1000; },
         std::nullopt, 0.36, std::nullopt, 0},
        {"two equal maxima, the earlier wins", [](VerifyRawPoints& r) { r[20] = 2000; r[50] = 2000; },
         7.02, 18.18, 11.16, 20},
        // The falling flank is interpolated towards point 79, which holds 0.
        {"last point above the half level", [](VerifyRawPoints& r) { r[77] = 2000; r[78] = 2000; },
         27.54, 28.26, 0.72, 77},
        {"flat profile", [](VerifyRawPoints& r) { r.fill(1000); r[79] = r[80] = 0; },
         std::nullopt, std::nullopt, std::nullopt, 0},
        {"baseline from points 13 and 65",
         [](VerifyRawPoints& r) {
             r.fill(0);
             r[13] = 400; r[65] = 400;  // half level (2000 + 400) / 2 = 1200
             r[38] = 800; r[39] = 2000; r[40] = 1600; r[41] = 800;
         },
         13.68 + 0.36 * 400.0 / 1200, 14.76 - 0.36 * 400.0 / 800, 14.76 - 0.36 * 0.5 - (13.68 + 0.12), 39},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        VerifyRawPoints raw{};
        c.fill(raw);
        const BandwidthResult r = compute_bandwidth(raw);
        EXPECT_EQ(r.peak_index, c.peak_index);
        expect_near(r.left_nm, c.left_nm, "left");
        expect_near(r.right_nm, c.right_nm, "right");
        expect_near(r.width_nm, c.width_nm, "width");
    }
}

std::vector<double> marker_columns(const RecordingSurface& pic)
{
    std::vector<double> columns;
    for (const DrawOp& op : pic.ops_of(DrawOp::Kind::Line)) {
        EXPECT_EQ(op.x1, op.x2);
        if (op.y1 == 25)
            columns.push_back(op.x1);
    }
    return columns;
}

TEST(VerifyCalc, ResultLinesAndMarkersUnderTheChart)
{
    VerifyRawPoints raw{};
    raw[38] = 1000;
    raw[39] = 2000;
    raw[40] = 1000;
    RecordingSurface pic(1);
    draw_bandwidth(compute_bandwidth(raw), pic);
    const auto texts = pic.ops_of(DrawOp::Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    const char* const want[] = {"Lambda(1)=-0.36 nm", "Lambda(2)=0.36 nm", "Bandwidth=0.72 nm"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, want[i]);
        EXPECT_EQ(texts[i].x1, 60);
        EXPECT_EQ(texts[i].y1, 340 + 15 * i);
    }
    const auto lines = pic.ops_of(DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 56u);  // two markers of 28 dashes
    EXPECT_NEAR(lines.front().x1, 196.8, 1e-9);
    EXPECT_NEAR(lines.back().x1, 204.0, 1e-9);
    EXPECT_EQ(lines[27].y1, 295);
    EXPECT_EQ(lines[27].y2, 300);

    // Without a left crossing: only the right marker, and no figures.
    VerifyRawPoints first{};
    first[0] = 2000;
    first[1] = 1000;
    RecordingSurface pic2(1);
    draw_bandwidth(compute_bandwidth(first), pic2);
    EXPECT_TRUE(pic2.ops_of(DrawOp::Kind::Text).empty());
    const std::vector<double> columns = marker_columns(pic2);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_NEAR(columns[0], 63.6, 1e-9);
}

class Verify : public SystemFixture {
protected:
    frmVerify* open_window()
    {
        main->mnuFuncSysVerify_Click();
        return qobject_cast<frmVerify*>(main->forms().loaded("frmVerify"));
    }
    bool red_near(const QImage& image, int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            if (image.pixelColor(x, y + dy) == QColor(255, 0, 0))
                return true;
        return false;
    }
};

TEST_F(Verify, RunMeasuresTheSimulatedLineAndClosingGoesBack)
{
    set_target_wavelength(state, 540);
    frmVerify* window = open_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(state.current_function, FUNC_VERIFY);
    EXPECT_TRUE(window->picVerify->isVisibleTo(window));
    EXPECT_TRUE(main->toolbar_button_enabled(3));   // Read
    EXPECT_FALSE(main->toolbar_button_enabled(1));  // Setup

    main->tbToolBar_ButtonClick("Read");
    EXPECT_FALSE(main->status_bar_enabled());
    ASSERT_TRUE(run([&] { return state.verify_state.point_index >= 79; }, 20000));
    EXPECT_FALSE(main->link().wait_window_shown());
    EXPECT_TRUE(commands().contains("0c"));

    // The Gaussian of 2.00 nm, centred on point 39 (14.04 nm from point 0).
    const BandwidthResult& r = window->last_result();
    ASSERT_TRUE(r.width_nm.has_value());
    EXPECT_NEAR(*r.width_nm, 2.00, 0.01);
    EXPECT_EQ(r.peak_index, 39);
    EXPECT_NEAR(*r.left_nm, 13.04, 0.01);
    EXPECT_NEAR(*r.right_nm, 15.04, 0.01);

    EXPECT_EQ(main->panel_text(1), "14.0nm");
    EXPECT_EQ(main->panel_text(6), "OK...");
    EXPECT_EQ(main->panel_text(2), format_number(state.verify_state.point_volts[78] * 40, "##0.000") + "%I");
    EXPECT_TRUE(main->toolbar_button_enabled(3));
    // The target is the wavelength before the run, not a point index.
    EXPECT_DOUBLE_EQ(state.target_wavelength, 540);

    // The curve was plotted through the points around the line (the floor far from it is
    // clipped at the bottom row and drawn in the background colour).
    const QImage& image = window->canvas().image();
    EXPECT_GT(state.verify_state.point_volts[39], 1.0);
    for (int p = 35; p <= 43; ++p) {
        const int column = 60 + int(std::lround(p * 280.0 / 78));
        EXPECT_TRUE(red_near(image, column, GetPixelY(state, state.verify_state.point_volts[p], 2.5, 0))) << p;
    }

    // Closing sends the instrument back to 540 nm (0x21c) on the main route.
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->close();
    EXPECT_EQ(state.current_function, FUNC_IDLE);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(main->panel_text(6), "Running to previous position...");
    EXPECT_TRUE(run([this] { return commands().contains("06 02 1c"); }, 5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->forms().loaded("frmVerify"), nullptr);
}

// A run that never has its 79th point leaves the chart, the figures and panel 2: each point after
// a gap would stand one place early. A point lost whole ends the run at the silence; points that
// came damaged, one or six in a row, end it at once, told as damaged, since the instrument sent
// all it had; the last point a byte short, then nothing, at the silence with the box that fits a
// damaged reply and a pulled cable alike.
TEST_F(Verify, ARunCutShortLeavesNoProfile)
{
    struct Case {
        const char* name;
        std::function<void(sim::Instrument&)> fault;
        QString box;
        int within_ms;
    };
    const Case cases[] = {
        {"first point lost", [](sim::Instrument& i) { i.lose_next(REPLY_BANDWIDTH_POINT); }, kNoAnswer,
         kStillMs + 1000},
        {"a point's code garbled", [](sim::Instrument& i) { i.garble_next(REPLY_BANDWIDTH_POINT, 0xEE, 40); },
         kRepliesDamaged, 1000},
        {"a point's value byte lost", [](sim::Instrument& i) { i.lose_byte_next(REPLY_BANDWIDTH_POINT, 2, 40); },
         kRepliesDamaged, 1000},
        {"six points in a row each a byte short",
         [](sim::Instrument& i) { i.lose_byte_next(REPLY_BANDWIDTH_POINT, 2, 40, 6); }, kRepliesDamaged, 1000},
        {"the last point's code garbled", [](sim::Instrument& i) { i.garble_next(REPLY_BANDWIDTH_POINT, 0xEE, 79); },
         kRepliesDamaged, 1000},
        {"the last point a byte short", [](sim::Instrument& i) { i.lose_byte_next(REPLY_BANDWIDTH_POINT, 2, 79); },
         kReplyCutShort, kStillMs + 1000},
    };
    frmVerify* window = open_window();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault(sim->instrument());
        prompts.expect(c.box);
        main->tbToolBar_ButtonClick("Read");
        // The wait window runs the simulated time on by itself: the box's time is checked after.
        const double since = sim->instrument().now_ms();
        ASSERT_TRUE(run([&] { return !prompts.shown().empty(); }, c.within_ms));
        EXPECT_LE(sim->instrument().now_ms() - since, c.within_ms);
        ASSERT_EQ(prompts.shown().size(), 1u) << qPrintable(prompts.texts().join(" | "));
        EXPECT_EQ(prompts.texts().front(), c.box);
        EXPECT_EQ(state.verify_state.point_index, 0);
        const VerifyRawPoints& raw = window->raw_points();
        EXPECT_TRUE(std::all_of(raw.begin(), raw.end(), [](double v) { return v == 0; }));
        EXPECT_FALSE(window->last_result().width_nm.has_value());
        EXPECT_EQ(main->panel_text(2), "");
        const QImage& image = window->canvas().image();
        for (int p = 35; p <= 43; ++p) {
            const int column = 60 + int(std::lround(p * 280.0 / 78));
            for (int y = 0; y < image.height(); ++y)
                ASSERT_NE(image.pixelColor(column, y), QColor(255, 0, 0)) << "point " << p << " still drawn";
        }
        EXPECT_TRUE(main->toolbar_button_enabled(3));
        EXPECT_FALSE(main->link().wait_window_shown());
        prompts.clear();
    }
}

TEST_F(Verify, PointTextsAndPointsAfterTheProfile)
{
    frmVerify* window = open_window();
    ASSERT_NE(window, nullptr);
    window->read_656();
    window->show_data(8388608);  // 2.5 V
    EXPECT_EQ(main->panel_text(1), "-14.0nm");
    EXPECT_EQ(main->panel_text(2), "100.000%I");
    for (int p = 1; p < 79; ++p)
        window->show_data(p == 39 ? 4000000 : 1000);
    EXPECT_EQ(main->panel_text(1), "14.0nm");
    EXPECT_EQ(state.verify_state.point_index, 79);
    EXPECT_EQ(state.verify_state.drawn_points, 78);
    // Point 0 lies above the half level: no left crossing, no figures.
    EXPECT_FALSE(window->last_result().left_nm.has_value());
    EXPECT_FALSE(window->last_result().width_nm.has_value());
    window->show_data(9999);
    EXPECT_EQ(state.verify_state.point_index, 79);
    EXPECT_EQ(window->raw_points()[79], 0);
}

}  // namespace
}  // namespace taviro::test
