// What the spectrum chart shows on screen: curves stay visible under the cross-hair lines, and a
// scan's live plot reaches the screen once a frame, ending with every point shown.

#include "counting_forms.h"
#include "paint_log.h"
#include "spectrum_setup.h"

#include "chart/chart_picture.h"
#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_module.h"
#include "spectrum/spectrum_display_calc.h"

#include "core/function_module.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/frame_pacer.h"
#include "doubles/scripted_prompts.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace taviro {
namespace {

class ChartPainting : public ::testing::Test {
protected:
    ChartPainting()
    {
        init_colors(state);
        state.current_function = FUNC_SPECTRUM;
        state.forms = &forms;
        state.modules = &modules;  // its chart frame is the registration's
        test::set_spectrum_400_800(s);
        w = std::make_unique<frmSpectrum>(state);
        forms.windows[FUNC_SPECTRUM] = w.get();
        w->set_form_visible(true);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    // What the chart shows on screen once the held paints have caught up.
    QImage screen()
    {
        EXPECT_TRUE(test::wait_for_paints(w->picSpectrum));
        return w->picSpectrum->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    FunctionModules modules{&spectrum_module()};
    SharedState state;
    SpectrumState& s = state.spectrum_state;
    test::FakeForms forms;
    ScriptedPrompts prompts;
    std::unique_ptr<frmSpectrum> w;
};

// Curves at known rows, cross-hairs at the centre (column x 200, row 160).
TEST_F(ChartPainting, CurvesStayVisibleUnderTheCrossHairs)
{
    struct Curve {
        double value;
        int row;  // on the chart after the redraw
    };
    struct Case {
        const char* name;
        std::vector<Curve> curves;
        bool auto_zoom;
    };
    // A blank at 1.000 A after Auto lies exactly on the horizontal line; curves crossing the
    // vertical line share its column. Over 0..3 A, 0.5 A is row 253 and 2.0 A row 113.
    const Case cases[] = {
        {"flat blank after Auto", {{1.0, 160}}, true},
        {"two curves across the vertical line", {{0.5, 253}, {2.0, 113}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.curve_count = 0;
        for (const Curve& curve : c.curves) {
            ++s.curve_count;
            state.spectra[s.curve_count].fill(curve.value);
            s.curve_state[s.curve_count] = 1;
        }
        s.curve_state[s.curve_count] = 2;
        s.display_high = 3;
        s.display_low = 0;
        w->zoom_data();
        if (c.auto_zoom) {
            w->zoom_auto();
            w->zoom_data();
        }
        ASSERT_TRUE(w->picSpectrum->linTrack[0].visible && w->picSpectrum->linTrack[1].visible);
        ASSERT_EQ(w->picSpectrum->linTrack[1].line.y1(), 160);

        const QImage shown = screen();
        for (int k = 1; k <= s.curve_count; ++k) {
            const int row = c.curves[k - 1].row;
            const QColor color = curve_color(state, k);
            // The vertical line's column, and along the curve's row the whole plot width.
            EXPECT_EQ(shown.pixelColor(200, row).name(), color.name()) << "curve " << k;
            int hidden = 0;
            for (int x = 61; x <= 339; ++x)
                hidden += shown.pixelColor(x, row) != color;
            EXPECT_EQ(hidden, 0) << "curve " << k << " row " << row;
        }
        // Where no curve lies, the lines keep their white.
        for (const int row : {40, 200, 280}) {
            if (row != c.curves.front().row) {
                EXPECT_EQ(shown.pixelColor(200, row).name(), QColor(Qt::white).name()) << "row " << row;
            }
        }
        if (c.curves.front().row != 160) {
            EXPECT_EQ(shown.pixelColor(100, 160).name(), QColor(Qt::white).name());
        }
    }
}

// The cross-hair moved by the mouse to a curve's column marks the curve's value: the line lies on
// the curve, and the curve shows.
TEST_F(ChartPainting, CrossHairMovedOntoACurveLeavesItVisible)
{
    s.curve_count = 1;
    for (int i = 0; i < kGridPoints; ++i)
        state.spectra[1][i] = 0.5 + i * 0.002;  // rising
    s.curve_state[1] = 2;
    w->zoom_data();
    // From elsewhere first: a pointer already standing at the point (a repeated run) moves nowhere.
    QTest::mouseMove(w->picSpectrum, QPoint(200, 150));
    QTest::mouseMove(w->picSpectrum, QPoint(250, 100));
    const int row = w->picSpectrum->linTrack[1].line.y1();
    ASSERT_EQ(row, value_row(state, s.plot_curve[190]));
    EXPECT_EQ(w->picSpectrum->linTrack[0].line.x1(), 250);
    const QImage shown = screen();
    EXPECT_EQ(shown.pixelColor(250, row).name(), curve_color(state, 1).name());
    EXPECT_EQ(shown.pixelColor(100, row).name(), QColor(Qt::white).name());
    EXPECT_EQ(shown.pixelColor(250, 290).name(), QColor(Qt::white).name());
}

// A scan draws a point about every millisecond; the screen follows at most once a frame and,
// a frame after the last point, shows the whole curve.
TEST_F(ChartPainting, LivePlotReachesTheScreenOnceAFrame)
{
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } count;

    w->init();
    s.curve_count = 1;
    s.curve_state[1] = 2;
    state.spectra[1].fill(0);
    ASSERT_TRUE(test::wait_for_quiet_paints(w->picSpectrum));  // the window's and init's paints are done
    w->picSpectrum->installEventFilter(&count);

    QElapsedTimer clock;
    clock.start();
    const int points = s.scan_points + 1;
    for (int n = 0; n < points; ++n) {
        state.spectra[1][s.scan_start + n - 320] = 1.5 + (n % 40) * 0.01;
        ++s.received_points;
        w->draw_data();
        QCoreApplication::processEvents();
        QTest::qSleep(1);
    }
    const qint64 elapsed = clock.elapsed();
    const QImage shown = screen();
    w->picSpectrum->removeEventFilter(&count);

    EXPECT_EQ(s.plot_column, 281);
    EXPECT_GE(count.paints, 2);
    EXPECT_LE(count.paints, elapsed / kFrameMs + 3) << count.paints << " paints in " << elapsed << " ms";
    // Every column of the live plot is on screen, the last ones too.
    const QColor color = curve_color(state, 1);
    for (const int c : {1, 140, 279, 280}) {
        const int row = value_row(state, s.plot_curve[c]);
        EXPECT_EQ(shown.pixelColor(60 + c, row).name(), color.name()) << "column " << c;
    }
}

// Each point's paint covers the chart's new columns, not the whole picture; the strips together
// bring every column of the curve to the screen.
TEST_F(ChartPainting, LivePlotPaintsOnlyTheNewColumns)
{
    w->init();
    s.curve_count = 1;
    s.curve_state[1] = 2;
    state.spectra[1].fill(0);
    ASSERT_TRUE(test::wait_for_quiet_paints(w->picSpectrum));
    test::PaintRects log(w->picSpectrum);
    QElapsedTimer since_point;
    qint64 longest_gap = 0;
    for (int n = 0; n <= s.scan_points; ++n) {
        state.spectra[1][s.scan_start + n - 320] = 0.5 + (n % 50) * 0.04;  // a saw across the rows
        ++s.received_points;
        if (since_point.isValid())
            longest_gap = std::max(longest_gap, since_point.elapsed());
        since_point.start();
        w->draw_data();
        QCoreApplication::processEvents();
        QTest::qSleep(1);
    }
    ASSERT_TRUE(test::wait_for_paints(w->picSpectrum));
    log.stop();  // the grab below paints the whole picture
    const QImage shown = screen();

    ASSERT_GE(log.rects.size(), 2u);
    QRegion painted;
    for (const QRect& r : log.rects) {
        EXPECT_LT(r.width(), 120) << "a live point repainted " << r.width() << " columns";
        // Pixels just sent to the display are not painted again: that would wait for it. A
        // machine that stalled the stream for two frames ended it, and its newest columns paint.
        if (longest_gap < 2 * kFrameMs) {
            EXPECT_FALSE(painted.intersects(r)) << "columns from " << r.x() << " painted twice";
        }
        painted += r;
    }
    const QColor color = curve_color(state, 1);
    for (int c = 1; c <= kLastColumn; ++c) {
        const int row = value_row(state, s.plot_curve[c]);
        ASSERT_TRUE(painted.contains(QPoint(60 + c, row))) << "column " << c;
        ASSERT_EQ(shown.pixelColor(60 + c, row).name(), color.name()) << "column " << c;
    }
}

}  // namespace
}  // namespace taviro
