// Paint pacing: a widget changed every millisecond paints once a frame and ends showing its last
// state; a paint asked for at once still comes at once.

#include "platform/frame_pacer.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace taviro {
namespace {

// Logs the text a label shows at each of its paints.
struct PaintLog : QObject {
    QLabel* label = nullptr;
    QStringList painted;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label && event->type() == QEvent::Paint)
            painted << label->text();
        return false;
    }
};

class FramePacing : public ::testing::Test {
protected:
    FramePacing()
    {
        label = std::make_unique<QLabel>("start");
        label->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(label.get()));
        QTest::qWait(3 * kFrameMs);  // a quiet frame: nothing held
        log.label = label.get();
        label->installEventFilter(&log);
    }

    void set_text(const QString& text)
    {
        pace_paint(label.get());
        label->setText(text);
    }

    std::unique_ptr<QLabel> label;
    PaintLog log;
};

TEST_F(FramePacing, ChangesEveryMillisecondPaintOnceAFrameAndEndOnTheLast)
{
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    while (clock.elapsed() < 300) {
        set_text(QString::number(++n));
        EXPECT_EQ(label->text(), QString::number(n));  // the text itself changes at once
        QCoreApplication::processEvents();
        QTest::qSleep(1);
    }
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paint_held(label.get()); }, 1000));
    QTest::qWait(2 * kFrameMs);

    EXPECT_GE(log.painted.size(), 2);
    EXPECT_LE(log.painted.size(), elapsed / kFrameMs + 3) << log.painted.size() << " paints for " << n << " texts";
    ASSERT_FALSE(log.painted.isEmpty());
    EXPECT_EQ(log.painted.last(), QString::number(n));
}

TEST_F(FramePacing, ReleasedChangePaintsAtOnce)
{
    set_text("first");  // opens a frame
    set_text("held");
    ASSERT_TRUE(paint_held(label.get()));
    label->repaint();
    EXPECT_TRUE(log.painted.isEmpty());  // held: a repaint paints nothing

    release_paint(label.get());
    label->repaint();
    EXPECT_EQ(log.painted, QStringList{"held"});
    EXPECT_FALSE(paint_held(label.get()));
}

TEST_F(FramePacing, UpdatesTurnedOffElsewhereStayOff)
{
    set_text("first");
    label->setUpdatesEnabled(false);
    set_text("second");
    EXPECT_FALSE(paint_held(label.get()));
    QTest::qWait(3 * kFrameMs);
    EXPECT_FALSE(label->updatesEnabled());
    label->setUpdatesEnabled(true);
}

TEST_F(FramePacing, WidgetGoneWhileHeldIsForgotten)
{
    set_text("first");
    set_text("held");
    ASSERT_TRUE(paint_held(label.get()));
    label.reset();
    QTest::qWait(3 * kFrameMs);  // the frame ends with nothing left to release
    auto other = std::make_unique<QLabel>("other");
    EXPECT_FALSE(paint_held(other.get()));
}

}  // namespace
}  // namespace taviro
