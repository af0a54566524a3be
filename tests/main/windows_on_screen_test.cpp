// Result windows in a main window too small for them, on a real X server and used with the X
// server's own mouse (xdotool): the client area shows a scroll bar on each axis a window runs
// past, and only then, and through the bars the window's corner is reached and dragged. Run
// under xvfb-run with QT_QPA_PLATFORM=xcb (ctest does so).
#include "system_fixture.h"

#include "layout_check.h"
#include "screen_input.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSlider>

#include <tuple>
#include <utility>

namespace taviro::test {
namespace {

class WindowsOnScreen : public OnScreenFixture {
protected:
    void SetUp() override
    {
        OnScreenFixture::SetUp();
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is missing";
    }

    // The left button pressed at `from` and released at `to` (global pixels) by the X server's
    // pointer; what the program makes of it is waited for by the caller.
    static void x_drag(QPoint from, QPoint to)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "mousedown", "1",
                       "mousemove", "--sync", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
        ASSERT_TRUE(xdotool.waitForFinished(kScreenWaitMs));
        ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    }
};

// The handle of a scroll bar, in its own pixels.
QRect handle_of(const QScrollBar* bar)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Opened from the Function menu at its own size and left so in a main window of 700 x 520, each
// result window brings up a scroll bar on the client area for each side it runs past; a window
// that fits, one sized exactly to the client area and a maximised one bring up none, and one a
// pixel too large on one side gets the other bar too once the first has taken its room. Both
// bars dragged to their ends bring the window's corner into the client area, and the corner
// dragged inwards makes the window smaller.
TEST_F(WindowsOnScreen, ResultWindowPastTheClientAreaIsReachedThroughScrollBars)
{
    const struct {
        const char* menu;
        const char* window;
        bool interval;  // the time scan's "Fixed interval" chosen in its dialog
    } functions[] = {
        {"mnuFuncKinetic", "frmKinetic", false},   {"mnuFuncTimescan", "frmTimescan", false},
        {"mnuFuncQuant", "frmQuant", false},       {"mnuFuncSpectrum", "frmSpectrum", false},
        {"mnuFuncTimescan", "frmTimescan2", true}, {"mnuFuncPhotometry", "frmPhotometry", false},
        {"mnuFuncProtein", "frmProtein", false},
    };
    main->enable_menus();
    QMdiArea* area = main->mdi_area();
    QWidget* viewport = area->viewport();
    QScrollBar* hbar = area->horizontalScrollBar();
    QScrollBar* vbar = area->verticalScrollBar();
    const QSize small(700, 520);

    for (const auto& f : functions) {
        SCOPED_TRACE(f.window);
        main->resize(1000, 720);
        QMdiSubWindow* frame = open_from_menu(f.menu, f.window, f.interval);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isVisible(); }, kScreenWaitMs));
        const QSize own = frame->size();
        main->resize(small);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->size() == small; }, kScreenWaitMs));
        // The client area without scroll bars.
        const QSize room = area->maximumViewportSize();

        // The bars come and go through queued updates, each of which may queue another (a bar
        // shown narrows the viewport): run them until a round changes nothing.
        auto settled_bars = [&] {
            auto now = [&] { return std::tuple(hbar->isVisible(), vbar->isVisible(), viewport->size()); };
            for (int round = 0; round < 10; ++round) {
                const auto before = now();
                QCoreApplication::processEvents();
                if (now() == before)
                    break;
            }
            return std::pair(hbar->isVisible(), vbar->isVisible());
        };
        const struct {
            const char* name;
            QRect geometry;  // empty: maximised
            bool across;     // the horizontal bar
            bool down;       // the vertical bar
        } placements[] = {
            {"inside", QRect(QPoint(20, 20), room - QSize(40, 40)), false, false},
            {"exactly the client area", QRect(QPoint(0, 0), room), false, false},
            {"a pixel too wide", QRect(QPoint(0, 0), room + QSize(1, 0)), true, true},
            {"a pixel too tall", QRect(QPoint(0, 0), room + QSize(0, 1)), true, true},
            {"past the bottom only", QRect(QPoint(0, 0), QSize(room.width() / 2, room.height() + 40)), false, true},
            {"past the right only", QRect(QPoint(0, 0), QSize(room.width() + 40, room.height() / 2)), true, false},
            {"maximised", QRect(), false, false},
        };
        for (const auto& p : placements) {
            SCOPED_TRACE(p.name);
            if (p.geometry.isEmpty()) {
                frame->showMaximized();
                ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isMaximized(); }, kScreenWaitMs));
            } else {
                frame->showNormal();
                frame->setGeometry(p.geometry);
                ASSERT_EQ(frame->geometry(), p.geometry);
            }
            EXPECT_EQ(settled_bars(), std::pair(p.across, p.down));
            if (!p.across && !p.down) {
                EXPECT_EQ(viewport->size(), room);
            }
        }

        // At its own size the window runs past the right and the bottom; the bars show it all.
        frame->showNormal();
        frame->setGeometry(QRect(QPoint(0, 0), own));
        ASSERT_TRUE(own.width() > room.width() && own.height() > room.height()) << own.width() << "x" << own.height();
        ASSERT_EQ(settled_bars(), std::pair(true, true));
        for (QScrollBar* bar : {hbar, vbar}) {
            const QRect handle = handle_of(bar);
            const QPoint end = bar->orientation() == Qt::Horizontal ? QPoint(bar->width() - 1, handle.center().y())
                                                                    : QPoint(handle.center().x(), bar->height() - 1);
            x_drag(bar->mapToGlobal(handle.center()), bar->mapToGlobal(end));
            ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum() && !bar->isSliderDown(); },
                                        kScreenWaitMs))
                << bar->value() << " of " << bar->maximum();
        }
        const QRect shown(frame->mapTo(viewport, QPoint(0, 0)), frame->size());
        ASSERT_TRUE(viewport->rect().contains(shown.bottomRight()))
            << "window at " << describe(shown).toStdString() << " in a client area of " << viewport->width() << "x"
            << viewport->height();

        save_window_shot(main.get(), QStringLiteral("%1 scrolled to its corner").arg(f.window));
        const QSize before = frame->size();
        const QPoint corner = frame->mapToGlobal(QPoint(frame->width() - 2, frame->height() - 2));
        x_drag(corner, corner - QPoint(80, 60));
        const QSize dragged = (before - QSize(80, 60)).expandedTo(frame->minimumSizeHint());
        ASSERT_NE(dragged, before);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->size() == dragged; }, kScreenWaitMs))
            << frame->width() << "x" << frame->height() << " for " << dragged.width() << "x" << dragged.height();
        // Smaller, the window brings up a bar only where it still runs past the client area.
        const auto bars = settled_bars();
        const QRect now(frame->mapTo(viewport, QPoint(0, 0)), frame->size());
        EXPECT_EQ(bars, std::pair(now.left() < 0 || now.right() >= viewport->width(),
                                  now.top() < 0 || now.bottom() >= viewport->height()))
            << "window at " << describe(now).toStdString();
        save_window_shot(main.get(), QStringLiteral("%1 corner dragged").arg(f.window));
    }
}

}  // namespace
}  // namespace taviro::test
