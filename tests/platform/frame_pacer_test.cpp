// Paint pacing: a widget changed every millisecond paints once a frame (a read-out once every
// kReadoutMs) and ends showing its last state; a paint asked for at once still comes at once.

#include "platform/frame_pacer.h"
#include "paint_log.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPaintEvent>
#include <QRegion>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace taviro {
namespace {

// Runs the event loop until the clocks' timers set so far have run out, so no frame is left open.
// QTest::qWait would not do: it sleeps through its last few milliseconds, and a timer due then
// runs only in the next test.
void wait_past_frame()
{
    QEventLoop loop;
    QTimer::singleShot(2 * kReadoutMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Logs the text a label shows at each of its paints.
struct PaintLog : QObject {
    QWidget* label = nullptr;
    std::function<QString()> text;
    QStringList painted;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label && event->type() == QEvent::Paint)
            painted << text();
        return false;
    }
};

// A widget whose changes ask for their paint through the pacer, as the chart does.
class Sign : public QWidget {
public:
    using QWidget::QWidget;
    void set(const QString& t)
    {
        shown = t;
        pace_paint(this);
    }
    QString shown = "start";

protected:
    void paintEvent(QPaintEvent*) override {}
};

class FramePacing : public ::testing::Test {
protected:
    FramePacing()
    {
        parent.resize(200, 100);
        sign = new Sign(&parent);
        sign->setGeometry(10, 10, 80, 30);
        label = new QLabel("start", &parent);
        label->setGeometry(100, 10, 80, 30);
        parent.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
        wait_past_frame();  // a quiet frame: nothing held
        log.label = sign;
        log.text = [this] { return sign->shown; };
        sign->installEventFilter(&log);
        label_log.label = label;
        label_log.text = [this] { return label->text(); };
        label->installEventFilter(&label_log);
    }

    void set_text(const QString& text) { sign->set(text); }

    QWidget parent;
    Sign* sign = nullptr;
    QLabel* label = nullptr;
    PaintLog log;
    PaintLog label_log;
};

TEST_F(FramePacing, ChangesEveryMillisecondPaintOnceAFrameAndEndOnTheLast)
{
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    while (clock.elapsed() < 300) {
        set_text(QString::number(++n));
        QCoreApplication::processEvents();
        QTest::qSleep(1);
    }
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(test::wait_for_paints(sign)) << "the last change did not paint with the next frame";
    QTest::qWait(2 * kFrameMs);

    EXPECT_GE(log.painted.size(), 2);
    EXPECT_LE(log.painted.size(), elapsed / kFrameMs + 3) << log.painted.size() << " paints for " << n << " texts";
    ASSERT_FALSE(log.painted.isEmpty());
    EXPECT_EQ(log.painted.last(), QString::number(n));
}

// A widget whose paint waits for its frame, or a read-out whose paint waits for its time, still
// paints when Qt paints it for another reason (its window repainting, a box closing over it), and
// shows its current state: it never leaves its window's background in its place.
TEST_F(FramePacing, WaitingWidgetsPaintTheirCurrentStateWhenTheirWindowRepaints)
{
    set_text("first");  // opens a frame
    pace_readout(label, "first");
    set_text("waits");
    pace_readout(label, "waits");
    EXPECT_EQ(label->text(), "waits");  // the text itself changes at once
    ASSERT_TRUE(paint_held(sign));
    ASSERT_TRUE(paint_held(label));
    log.painted.clear();
    label_log.painted.clear();

    parent.repaint();
    EXPECT_EQ(log.painted, QStringList{"waits"});
    EXPECT_EQ(label_log.painted, QStringList{"waits"});
    EXPECT_TRUE(sign->updatesEnabled());
    EXPECT_TRUE(label->updatesEnabled());
}

TEST_F(FramePacing, UpdatesTurnedOffElsewhereStayOff)
{
    set_text("first");
    sign->setUpdatesEnabled(false);
    label->setUpdatesEnabled(false);
    set_text("second");
    pace_readout(label, "second");
    EXPECT_EQ(label->text(), "second");
    EXPECT_FALSE(paint_held(sign));
    EXPECT_FALSE(paint_held(label));
    wait_past_frame();
    EXPECT_FALSE(sign->updatesEnabled());
    EXPECT_FALSE(label->updatesEnabled());
    sign->setUpdatesEnabled(true);
    label->setUpdatesEnabled(true);
}

TEST_F(FramePacing, WidgetGoneWhileHeldIsForgotten)
{
    set_text("first");
    set_text("held");
    ASSERT_TRUE(paint_held(sign));
    delete sign;
    sign = nullptr;
    wait_past_frame();  // the frame ends with nothing left to paint
    auto other = std::make_unique<QLabel>("other");
    EXPECT_FALSE(paint_held(other.get()));
}

// A read-out changed 100 times within kReadoutMs paints at most twice, the last time with its last
// text, also while a frame is open (the chart streaming beside it) or when nothing else paints.
TEST_F(FramePacing, ReadoutPaintsAtMostTwicePerReadoutTimeAndEndsOnTheLast)
{
    for (const bool chart_streaming : {false, true}) {
        SCOPED_TRACE(chart_streaming ? "beside a streaming chart" : "alone");
        QLabel chart;
        chart.show();
        QTest::qWait(2 * kReadoutMs);
        label_log.painted.clear();
        QElapsedTimer clock;
        clock.start();
        for (int n = 1; n <= 100; ++n) {
            if (chart_streaming)
                pace_paint(&chart);
            pace_readout(label, QString::number(n));
            EXPECT_EQ(label->text(), QString::number(n));
            if (n % 10 == 0)
                QCoreApplication::processEvents();
        }
        // Twice within kReadoutMs; a slow machine only widens the bound.
        const qsizetype allowed = 2 + clock.elapsed() / kReadoutMs;
        ASSERT_TRUE(test::wait_for_paints(label)) << "the last text did not paint after its read-out time";
        QTest::qWait(2 * kFrameMs);

        EXPECT_LE(label_log.painted.size(), allowed) << label_log.painted.join(' ').toStdString();
        ASSERT_FALSE(label_log.painted.isEmpty());
        EXPECT_EQ(label_log.painted.last(), "100");
    }
}

TEST_F(FramePacing, ReadoutGoneWhileHeldIsForgotten)
{
    pace_readout(label, "first");
    pace_readout(label, "held");
    ASSERT_TRUE(paint_held(label));
    delete label;
    label = nullptr;
    QTest::qWait(2 * kReadoutMs);  // its time ends with nothing left to paint
    auto other = std::make_unique<QLabel>("other");
    EXPECT_FALSE(paint_held(other.get()));
}

// A widget that logs the region of each of its paints.
class RegionLog : public QWidget {
public:
    std::vector<QRegion> painted;

protected:
    void paintEvent(QPaintEvent* event) override { painted.push_back(event->region()); }
};

class FramePacingRegions : public ::testing::Test {
protected:
    FramePacingRegions()
    {
        w.resize(300, 200);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        wait_past_frame();  // a quiet frame: nothing held
        w.painted.clear();
    }

    // Asks for column after column every millisecond for 300 ms, then waits for the last paint;
    // the number of columns asked for.
    int stream(const std::function<void(int x)>& ask)
    {
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer since_ask;
        int x = 0;
        while (clock.elapsed() < 300 && x < 280) {
            if (since_ask.isValid())
                longest_gap = std::max(longest_gap, since_ask.elapsed());
            since_ask.start();
            ask(x++);
            QCoreApplication::processEvents();
            QTest::qSleep(1);
        }
        elapsed = clock.elapsed();
        EXPECT_TRUE(test::wait_for_paints(&w)) << "the stream's last columns did not paint with the next frame";
        QTest::qWait(kFrameMs);
        return x;
    }

    RegionLog w;
    qint64 elapsed = 0;
    qint64 longest_gap = 0;  // between two asks: two frames without one end the stream
};

// Rectangles asked for within a frame paint at its end, together and alone: the rest of the
// widget is not painted again. After a quiet frame the first one paints at once.
TEST_F(FramePacingRegions, RectanglesAskedForPaintAloneOnceAFrame)
{
    pace_update(&w, QRect(10, 0, 4, 200));
    QCoreApplication::processEvents();
    ASSERT_EQ(w.painted.size(), 1u);
    EXPECT_EQ(w.painted[0], QRegion(10, 0, 4, 200));

    // Within the frame: held, then painted as their union at the frame's end.
    pace_update(&w, QRect(14, 0, 4, 200));
    pace_update(&w, QRect(18, 0, 4, 200));
    EXPECT_TRUE(paint_held(&w));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.painted.size(), 1u);
    ASSERT_TRUE(test::wait_for_paints(&w));
    QTest::qWait(kFrameMs);
    ASSERT_EQ(w.painted.size(), 2u);
    EXPECT_EQ(w.painted[1], QRegion(14, 0, 8, 200));

    // A waiting rectangle does not keep the widget from a paint Qt asks for.
    pace_update(&w, QRect(26, 0, 4, 200));  // the frames stopped: at once, and a frame opens
    QCoreApplication::processEvents();
    pace_update(&w, QRect(30, 0, 4, 200));
    ASSERT_TRUE(paint_held(&w));
    w.repaint();
    EXPECT_EQ(w.painted.back(), QRegion(0, 0, 300, 200));
}

// A stream of rectangles asked for every millisecond paints at most once a frame, and the last
// one reaches the screen.
TEST_F(FramePacingRegions, StreamPaintsOnceAFrameAndEndsWithTheLast)
{
    const int x = stream([this](int x) { pace_update(&w, QRect(x, 0, 1, 200)); });

    ASSERT_GE(w.painted.size(), 2u);
    EXPECT_LE(qint64(w.painted.size()), elapsed / kFrameMs + 3);
    QRegion all;
    for (const QRegion& r : w.painted) {
        EXPECT_LT(r.boundingRect().width(), 100) << "a paint reaches beyond the rectangles asked for";
        all += r;
    }
    EXPECT_EQ(all, QRegion(0, 0, x, 200));
}

// The stream's last paint closes its frame: a change straight after it (another window's, the
// next stream's first point) paints at once, as after any quiet frame.
TEST_F(FramePacingRegions, ChangeAfterTheStreamStoppedPaintsAtOnce)
{
    const int x = stream([this](int x) { pace_update(&w, QRect(x, 0, 1, 200)); });
    const std::size_t paints = w.painted.size();
    pace_update(&w, QRect(x + 10, 0, 4, 200));
    EXPECT_FALSE(paint_held(&w));
    QCoreApplication::processEvents();
    ASSERT_EQ(w.painted.size(), paints + 1);
    EXPECT_EQ(w.painted.back(), QRegion(x + 10, 0, 4, 200));
}

// A plot's newest columns, which the next point draws on again, wait for the change that settles
// them: the frames of a stream paint disjoint strips, and the last columns paint when it stops.
TEST_F(FramePacingRegions, UnsettledColumnsPaintOnceWhenSettledOrWhenTheStreamStops)
{
    const int x = stream([this](int x) { pace_update(&w, QRect(x, 0, 1, 200), QRect(x + 1, 0, 4, 200)); });

    ASSERT_GE(w.painted.size(), 2u);
    QRegion all;
    for (const QRegion& r : w.painted) {
        if (longest_gap < 2 * kFrameMs) {  // else a stalled machine ended the stream
            EXPECT_FALSE(all.intersects(r)) << "a frame painted columns again, from " << r.boundingRect().x();
        }
        all += r;
    }
    EXPECT_EQ(all, QRegion(0, 0, x + 4, 200));  // the unsettled end painted once the stream stopped
}

}  // namespace
}  // namespace taviro
