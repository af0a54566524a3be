// What the operator sees of the status panels, judged on a real X server: the program started by
// its start routine against the simulator on a pseudo-terminal at the instrument's own pace, its
// boxes and dialogs answered on screen. Every panel text that stands reaches the screen, frame and
// text, and stays there. Run under xvfb-run with QT_QPA_PLATFORM=xcb (ctest does so).
#include "core/codes.h"
#include "core/shared_state.h"
#include "main/frmMain.h"
#include "main/start_program.h"
#include "platform/database.h"
#include "platform/frame_pacer.h"
#include "chart/chart_picture.h"
#include "spectrum/frmSpectrum.h"
#include "test_env.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace taviro::test {
namespace {

// The four text panels; 3 and 5 are pictures.
constexpr std::array<int, 4> kTextPanels{1, 2, 4, 6};
// A text that stood for this many looks at the screen must be on it. The looks run in the
// program's event loop, a look every 20 ms when the machine is at rest; a loaded machine slows
// them with the program, so the count does not depend on the load. How soon a text shows at rest
// is measured by bench_panel_latency.
constexpr int kShownWithinLooks = 10;
// Generous limits for what ends by itself; only a fault reaches them.
constexpr int kSimStartMs = 60000;
constexpr int kStepMs = 120000;
constexpr int kSettleMs = 60000;

// taviro-sim on a pseudo-terminal in a fresh folder, reached as COM1.
class Simulator {
public:
    bool start()
    {
        const QString tty = fresh_folder("screen-sim") + "/tty";
        process_.setProgram(QStringLiteral(TAVIRO_BIN_DIR) + "/taviro-sim");
        process_.setArguments({"--link", tty, "--sample", "bands", "--seed", "5"});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(kSimStartMs))
            return false;
        const bool linked = QTest::qWaitFor([&] { return QFileInfo::exists(tty); }, kSimStartMs);
        qputenv("TAVIRO_COM1", tty.toUtf8());
        return linked;
    }
    ~Simulator()
    {
        process_.terminate();
        process_.waitForFinished(3000);
    }

private:
    QProcess process_;
};

// Answers the program's modal windows on screen as the operator would, once each has been
// painted: a name in an input box, then the default button (Port open in the port dialog, OK).
class Operator : public QObject {
public:
    Operator()
    {
        connect(&look_, &QTimer::timeout, this, [this] { look(); });
        look_.start(100);
    }

    QString name;          // typed into an input box
    QStringList answered;  // window titles, in order

private:
    void look()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (w != seen_) {
            seen_ = w;
            shown_.start();
            return;
        }
        if (!w || !w->isVisible() || shown_.elapsed() < 300)
            return;  // let it reach the screen first
        seen_ = nullptr;
        answered << w->windowTitle();
        if (auto* input = qobject_cast<QInputDialog*>(w))
            input->setTextValue(name);
        // Enter: the default button (Port open, OK).
        QPushButton* button = nullptr;
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->isDefault() || (!button && b->text().remove('&') == QLatin1String("OK")))
                button = b;
        }
        if (button)
            button->click();
    }

    QTimer look_;
    QWidget* seen_ = nullptr;
    QElapsedTimer shown_;
};

// Moves the real pointer across the menu bar and the toolbar's buttons while on.
class Pointer : public QObject {
public:
    explicit Pointer(frmMain& main)
    {
        for (QAction* a : main.menuBar()->actions())
            spots_ << main.menuBar()->mapToGlobal(main.menuBar()->actionGeometry(a).center());
        QToolBar* bar = main.findChild<QToolBar*>(QStringLiteral("tbToolBar"));
        for (QAction* a : bar->actions()) {
            if (QWidget* button = bar->widgetForAction(a))
                spots_ << button->mapToGlobal(button->rect().center());
        }
        connect(&move_, &QTimer::timeout, this, [this] {
            QCursor::setPos(QGuiApplication::primaryScreen(), spots_[next_++ % spots_.size()]);
        });
    }
    void set_moving(bool on) { on ? move_.start(30) : move_.stop(); }

private:
    QList<QPoint> spots_;
    qsizetype next_ = 0;
    QTimer move_;
};

// Looks at the screen every 20 ms. A text panel shows, frame and text, what the label paints for
// its last text; for kShownWithinLooks after the text (or its enabled look) changed it may still
// show an earlier text, but never no panel at all.
class PanelScreen : public QObject {
public:
    explicit PanelScreen(frmMain& main) : main_(main)
    {
        QStatusBar* bar = main.statusBar();
        QList<QLabel*> labels = bar->findChildren<QLabel*>();
        std::sort(labels.begin(), labels.end(),
                  [bar](QLabel* a, QLabel* b) { return a->mapTo(bar, QPoint()).x() < b->mapTo(bar, QPoint()).x(); });
        for (int i = 0; i < std::min<int>(6, int(labels.size())); ++i)
            labels_[i] = labels[i];
        connect(&look_, &QTimer::timeout, this, [this] { look(); });
        look_.start(20);
    }

    bool found() const { return labels_[5] != nullptr; }

    // Runs the event loop until every text panel has been seen on the screen with its text.
    bool settles(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            bool all = true;
            for (int panel : kTextPanels) {
                const Seen& s = seen_[panel - 1];
                all = all && s.key == key(panel) && s.matched;
            }
            if (all)
                return true;
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return false;
    }

    QStringList faults;
    int judged = 0;  // texts seen on the screen

private:
    struct Seen {
        QString key;
        QElapsedTimer since;  // since the key changed
        int looks = 0;        // since the key changed
        QImage shown;         // the panel as last seen right on the screen
        bool matched = false; // seen right since the key changed
        int late = 0;         // looks in a row that found an earlier text after kShownWithinLooks
    };

    // Whether the outermost ring of pixels, the panel's frame, is the same in both.
    static bool same_frame(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size() || a.isNull())
            return false;
        const int w = a.width();
        const int h = a.height();
        for (int x = 0; x < w; ++x) {
            if (a.pixel(x, 0) != b.pixel(x, 0) || a.pixel(x, h - 1) != b.pixel(x, h - 1))
                return false;
        }
        for (int y = 0; y < h; ++y) {
            if (a.pixel(0, y) != b.pixel(0, y) || a.pixel(w - 1, y) != b.pixel(w - 1, y))
                return false;
        }
        return true;
    }

    // What the panel must show: its text, and whether it is drawn enabled and active.
    QString key(int panel) const
    {
        const QLabel* label = labels_[panel - 1];
        return main_.panel_text(panel) + QStringLiteral("|%1%2").arg(label->isEnabled()).arg(label->isActiveWindow());
    }

    void look()
    {
        QStatusBar* bar = main_.statusBar();
        const QPoint origin = bar->mapToGlobal(QPoint(0, 0));
        const QImage screen = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, origin.x(), origin.y(), bar->width(), bar->height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        for (int panel : kTextPanels) {
            QLabel* label = labels_[panel - 1];
            Seen& s = seen_[panel - 1];
            const QString now = key(panel);
            if (now != s.key) {
                s.key = now;
                s.since.start();
                s.looks = 0;
                s.matched = false;
                s.late = 0;
            }
            ++s.looks;
            const QImage shown = screen.copy(QRect(label->mapTo(bar, QPoint()), label->size()));
            const QImage expected = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const bool current = label->text() == main_.panel_text(panel);
            if (shown == expected && current) {
                judged += !s.matched;
                s.matched = true;
                s.shown = shown;
                s.late = 0;
                continue;
            }
            // A panel still showing an earlier text has its frame; a panel its window painted
            // over while the label did not paint has none.
            const bool framed = same_frame(shown, expected) || (!s.shown.isNull() && same_frame(shown, s.shown));
            if (framed && s.looks <= kShownWithinLooks)
                continue;
            // A paint asked for in the same round of events as this look comes after it: an
            // earlier text counts when the next look finds it too.
            if (framed && ++s.late < 2)
                continue;
            if (faults.size() < 20) {
                const QString base = QDir::temp().filePath(QStringLiteral("taviro-panel%1-%2").arg(panel).arg(faults.size()));
                shown.save(base + "-screen.png");
                expected.save(base + "-expected.png");
                faults << QStringLiteral("panel %1 \"%2\" %3 looks (%4 ms) after it was set: %5 (%6-screen.png)")
                              .arg(panel)
                              .arg(main_.panel_text(panel))
                              .arg(s.looks)
                              .arg(s.since.elapsed())
                              .arg(framed ? QStringLiteral("another text on the screen") : QStringLiteral("no panel on the screen"))
                              .arg(base);
            }
        }
    }

    frmMain& main_;
    std::array<QLabel*, 6> labels_{};
    std::array<Seen, 6> seen_{};
    QTimer look_;
};

class PanelsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb";
        ASSERT_TRUE(sim.start()) << "taviro-sim did not open its line";
        ASSERT_TRUE(Database::open(fresh_folder("screen") + "/Taviro_Dorvik.db")) << qPrintable(Database::error());
        static int runs = 0;
        operator_.name = QStringLiteral("panels%1").arg(++runs);  // a new file in the process's data folder
        StartOptions options;
        options.splash_pause_ms = 0;
        // The port dialog comes up on screen and the operator opens the port.
        main = start_program(state, std::move(options));
        ASSERT_TRUE(main);
        screen = std::make_unique<PanelScreen>(*main);
        ASSERT_TRUE(screen->found());
        pointer = std::make_unique<Pointer>(*main);
    }

    void TearDown() override
    {
        pointer.reset();
        screen.reset();
        main.reset();
        Database::close();
    }

    // Runs the event loop, as the program's own, until `done` or `ms` passed; then `settle_ms`
    // more. Whether `done` held.
    static bool run_until(const std::function<bool()>& done, int ms, int settle_ms = 400)
    {
        QEventLoop loop;
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done() || clock.elapsed() > ms)
                loop.quit();
        });
        poll.start(10);
        if (!done())
            loop.exec();
        const bool ok = done();
        poll.stop();
        QTimer::singleShot(settle_ms, &loop, &QEventLoop::quit);
        loop.exec();
        return ok;
    }

    bool on_line()
    {
        return state.current_function == FUNC_IDLE && main->panel_text(4) == QLatin1String("On-line") &&
               main->panel_text(6) == QLatin1String("OK");
    }

    // The panels' texts and the boxes answered, for a step that did not end.
    std::string where() const
    {
        QStringList panels;
        for (int panel : kTextPanels)
            panels << QStringLiteral("%1: \"%2\"").arg(panel).arg(main->panel_text(panel));
        return QStringLiteral("panels %1; boxes answered: %2").arg(panels.join(", "), operator_.answered.join(", ")).toStdString();
    }

    void trigger_menu(const char* name) { main->menu_action(QString::fromLatin1(name))->trigger(); }
    void click_toolbar(int position) { main->toolbar_button(position)->trigger(); }

    Simulator sim;
    Operator operator_;
    SharedState state;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<PanelScreen> screen;
    std::unique_ptr<Pointer> pointer;
};

// A session as an operator runs it: going on line, the readings that follow at the instrument's
// pace, a spectrum's Zero and Read with the pointer on the menu bar and toolbar while the panels
// stream, an export whose boxes close over the window. Each step ends with every text on screen.
TEST_F(PanelsOnScreen, EveryTextThatStandsIsOnTheScreenThroughASession)
{
    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<bool()> done;  // null: the step lasts its time
        int ms;
        bool pointer_moves;
    };
    const std::vector<Step> steps = {
        {"going on line", [] {}, [this] { return on_line(); }, kStepMs, false},
        {"readings at the instrument's pace", [] {}, nullptr, 2000, true},
        {"spectrum chosen from the Function menu, its dialog closing",
         [this] { trigger_menu("mnuFuncSpectrum"); },
         [this] { return state.current_function == FUNC_SPECTRUM && !QApplication::activeModalWidget(); }, kStepMs,
         true},
        {"Zero from the toolbar", [this] { click_toolbar(2); },
         [this] { return !state.measuring && main->panel_text(6) == QLatin1String("OK"); }, kStepMs, true},
        {"Read from the toolbar", [this] { click_toolbar(3); },
         [this] { return !state.measuring && state.spectrum_state.curve_count == 1; }, kStepMs, true},
        {"export from the File menu, its boxes closing", [this] { trigger_menu("mnuFileExport"); },
         [this] { return operator_.answered.size() >= 4 && !QApplication::activeModalWidget(); }, kStepMs, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        pointer->set_moving(step.pointer_moves);
        step.act();
        const bool done = run_until(step.done ? step.done : [] { return false; }, step.ms);
        pointer->set_moving(false);
        if (step.done) {
            EXPECT_TRUE(done) << where();
        }
        EXPECT_TRUE(screen->settles(kSettleMs)) << "the step's last texts did not reach the screen";
        EXPECT_TRUE(screen->faults.isEmpty()) << screen->faults.join('\n').toStdString();
        screen->faults.clear();
    }
    // The export ended with "OK"; on line, every tenth reading adds a dot to it since.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^OK\\.*$")).match(main->panel_text(6)).hasMatch())
        << main->panel_text(6).toStdString();
    EXPECT_EQ(operator_.answered,
              (QStringList{"COM Port Setting", "Setup Spectrum", "Export data", "System Message"}));
    EXPECT_GE(screen->judged, 10);
}


// Share of the pixels two images of one size have alike; 0 when their sizes differ.
double alike(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    long long same = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            same += a.pixel(x, y) == b.pixel(x, y);
    }
    return double(same) / double(a.width() * a.height());
}

bool one_colour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
        }
    }
    return true;
}

// After a scan the operator follows the curve with the pointer: the cross-hair and the read-out
// change at every move, faster than they paint. Whenever the window repaints meanwhile (another
// window moving off it, a box closing over it), the read-out and the chart are on the screen as
// they stand, never the window's background in their place.
TEST_F(PanelsOnScreen, ReadoutAndChartStayOnScreenWhenTheWindowRepaintsWhileThePointerFollowsTheCurve)
{
    ASSERT_TRUE(run_until([this] { return on_line(); }, kStepMs)) << where();
    trigger_menu("mnuFuncSpectrum");
    ASSERT_TRUE(run_until([this] { return state.current_function == FUNC_SPECTRUM && !QApplication::activeModalWidget(); },
                          kStepMs))
        << where();
    click_toolbar(2);  // Zero
    ASSERT_TRUE(run_until([this] { return !state.measuring && main->panel_text(6) == QLatin1String("OK"); }, kStepMs))
        << where();
    click_toolbar(3);  // Read
    ASSERT_TRUE(run_until([this] { return !state.measuring && state.spectrum_state.curve_count == 1; }, kStepMs))
        << where();
    auto* spectrum = main->findChild<frmSpectrum*>();
    ASSERT_NE(spectrum, nullptr);
    ChartPicture* chart = spectrum->picSpectrum;
    QLabel* readout = spectrum->lblValue[0];

    // The pointer crosses the plot and back, a step every 8 ms.
    int step = 0;
    QTimer move;
    QObject::connect(&move, &QTimer::timeout, [&] {
        const int x = 70 + (step * 3) % 520;
        QCursor::setPos(QGuiApplication::primaryScreen(), chart->mapToGlobal(QPoint(x < 330 ? x : 660 - x, 150)));
        ++step;
    });
    QStringList faults;
    int while_waiting = 0;  // repaints that came while a paint of the read-out or chart waited
    int looks = 0;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, [&] {
        if (readout->text().isEmpty())
            return;
        while_waiting += paint_held(readout) || paint_held(chart);
        spectrum->repaint();  // paints and flushes now: the X server has it before the grab
        ++looks;
        QScreen* screen = QGuiApplication::primaryScreen();
        auto on_screen = [screen](QWidget* w) {
            const QPoint at = w->mapToGlobal(QPoint(0, 0));
            return screen->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage shown_readout = on_screen(readout);
        const QImage shown_chart = on_screen(chart);
        const QImage readout_now = readout->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage chart_now = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (faults.size() >= 10)
            return;
        const QString base = QDir::temp().filePath(QStringLiteral("taviro-readout-%1").arg(faults.size()));
        if (one_colour(shown_readout) || alike(shown_readout, readout_now) < 0.95) {
            shown_readout.save(base + "-screen.png");
            faults << QStringLiteral("read-out \"%1\" not on the screen (%2-screen.png)").arg(readout->text(), base);
        }
        if (one_colour(shown_chart) || alike(shown_chart, chart_now) < 0.95) {
            shown_chart.save(base + "-chart.png");
            faults << QStringLiteral("chart not on the screen (%1-chart.png)").arg(base);
        }
    });
    move.start(8);
    repaint.start(45);
    // At rest about three seconds; a loaded machine looks less often.
    run_until([&] { return looks >= 20 && while_waiting >= 5; }, kSettleMs, 0);
    move.stop();
    repaint.stop();

    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_GE(looks, 20);
    EXPECT_GE(while_waiting, 5) << "the pointer's changes did not wait for their paints";
}

}  // namespace
}  // namespace taviro::test
