// A kinetics run as the operator starts it, on the simulator's readings in real time: every point
// the chart takes is shown soon after the reading that made it due reached the line.
#include "main/simulator_on_pty.h"
#include "line_arrivals.h"
#include "machine_time.h"
#include "paint_log.h"

#include "chart/chart_display.h"
#include "chart/chart_picture.h"
#include "core/codes.h"
#include "kinetic/frmKinetic.h"
#include "kinetic/kinetic_calc.h"
#include "link/protocol.h"
#include "platform/frame_pacer.h"

#include <QPaintEvent>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace taviro::test {
namespace {

// From the arrival of a reading to its point on the screen, in the program's own time: the read
// may wait for the line's gathering (a little over a frame) and the paint for its frame
// (kPaintFrames); a point is given the first arrival since the read before its own, which may be
// a reading earlier.
constexpr qint64 kPointGrantMs = qint64(2 * READING_PERIOD_S * 1000) + kPaintFrames * kFrameMs;

using KineticOnTheLine = SimulatorOnPtyFixture<>;

TEST_F(KineticOnTheLine, EachPointIsShownWithinAGrantOfItsReadingsArrival)
{
    if (!MachineTime().measured())
        GTEST_SKIP() << "the kernel counts no run-queue wait here: the program's own time is not measured";
    ASSERT_NO_FATAL_FAILURE(on_line_with(FUNC_KINETIC));
    auto* window = qobject_cast<frmKinetic*>(main->forms().loaded("frmKinetic"));
    ASSERT_NE(window, nullptr);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const KineticState& k = state.kinetic_state;
    ChartPicture* chart = window->picKinetic;

    const LineArrivals arrivals(tty, main->link().serial());
    ASSERT_TRUE(arrivals.watching()) << "the line " << tty.toStdString() << " cannot be watched";
    const ThreadClock gui;
    std::array<std::optional<ThreadMoment>, kKineticLastPoint + 1> due;
    std::array<std::optional<ThreadMoment>, kKineticLastPoint + 1> shown;
    int taken = 0;
    // After the program has handled a reading: the points it took are due from its arrival.
    const SerialControl& serial = main->link().serial();
    QObject context;
    QObject::connect(&serial, &SerialControl::message_received, &context, [&](const QByteArray&) {
        const long long end = serial.bytes_received() - serial.in_buffer_count();
        for (; taken < k.point_index && taken <= kKineticLastPoint; ++taken)
            due[size_t(taken)] = arrivals.arrival_of(end - 1);
    });
    // A point is shown by the first paint over its segment once the window has taken it.
    struct PaintWatch : QObject {
        std::function<void(const QRegion&)> painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted(static_cast<QPaintEvent*>(event)->region());
            return false;
        }
    } paints;
    paints.painted = [&](const QRegion& region) {
        for (int p = 0; p < k.point_index && p <= kKineticLastPoint; ++p) {
            if (!shown[size_t(p)] && region.intersects(QRect(kPlotLeft - 1 + p, 0, 2, chart->height())))
                shown[size_t(p)] = gui.now();
        }
    };
    chart->installEventFilter(&paints);

    main->toolbar_button(3)->trigger();
    ASSERT_TRUE(spin_until([&] { return k.sample_count >= 1; }, kPatientMs))
        << "the run took " << k.point_index << " points";
    std::vector<int> drawn;
    for (int p = 0; p <= kKineticLastPoint; ++p) {
        if (point_drawn(k.lag_time, k.rate_time, p))
            drawn.push_back(p);
    }
    ASSERT_FALSE(drawn.empty());
    const auto all_shown = [&] {
        return std::all_of(drawn.begin(), drawn.end(), [&](int p) { return shown[size_t(p)].has_value(); });
    };
    EXPECT_TRUE(spin_until(all_shown, kPatientMs)) << "points the chart took were never painted";
    chart->removeEventFilter(&paints);

    int late = 0;
    int worst = -1;
    Contention worst_seen;
    for (int p : drawn) {
        ASSERT_TRUE(due[size_t(p)].has_value()) << "point " << p << " came from no reading the line brought";
        if (!shown[size_t(p)])
            continue;
        const Contention seen = contention_between(*due[size_t(p)], *shown[size_t(p)]);
        if (worst < 0 || seen.own() > worst_seen.own()) {
            worst = p;
            worst_seen = seen;
        }
        late += seen.own() > double(kPointGrantMs);
    }
    std::printf("[ seen ] the slowest of %zu points, point %d: %s\n", drawn.size(), worst,
                describe(worst_seen).c_str());
    EXPECT_EQ(late, 0) << "points shown later than " << kPointGrantMs << " ms of the program's own time after "
                       << "their reading; the slowest, point " << worst << ": " << describe(worst_seen);
}

}  // namespace
}  // namespace taviro::test
