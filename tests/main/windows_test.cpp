// Every window of the program laid out whole, empty and with a run's values, the main window
// grown for a result window; cancelled parameter dialogs leave nothing behind; the baseline
// save's progress texts are painted as they are set, scan texts 20 times a second.
#include "system_fixture.h"

#include "chart/chart_display.h"
#include "chart/chart_picture.h"
#include "chart/frmColor.h"
#include "core/codes.h"
#include "core/database_access.h"
#include "core/function_module.h"
#include "core/settings_store.h"
#include "instrument-sim/optics.h"
#include "layout_check.h"
#include "main/frmAbout.h"
#include "main/frmSplash.h"
#include "main/function_windows.h"
#include "photometry/dlgPhotometry.h"
#include "platform/text_table_model.h"
#include "platform/window_units.h"
#include "protein/dlgProtein.h"
#include "protein/frmProtein.h"
#include "quant/dlgQuant.h"
#include "report/frmReport.h"
#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmAdvance.h"
#include "spectrum/frmDerv.h"
#include "spectrum/frmPopup.h"
#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_chart.h"
#include "storage/DlgLoadData.h"
#include "timescan/dlgTimescan.h"
#include "dialog_input.h"
#include "fakes.h"
#include "paint_log.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QHeaderView>
#include <QMdiArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace taviro::test {
namespace {

class ProgramWindows : public SystemFixture {
protected:
    ProgramWindows() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        main->show();
    }

    QStringList table_values(const QString& table)
    {
        QStringList out;
        const Recordset rs = open_recordset(QStringLiteral("SELECT ParaValue FROM %1 ORDER BY ParaSeqNo").arg(table));
        for (int r = 0; rs.ok() && r < rs.record_count(); ++r)
            out << rs.value(r, 0).toString();
        return out;
    }
};

// Every window the registry can make, and the modal windows made where they are used, at the
// size each opens with, half as large again, and at its minimum size.
TEST_F(ProgramWindows, EveryWindowLaysOutWholeAtItsOpeningSize)
{
    state.current_function = FUNC_SPECTRUM;
    state.spectrum_state.curve_count = 3;
    FormRegistry& forms = main->forms();
    auto spectrum = [&forms]() -> SpectrumProcs& {
        return *static_cast<frmSpectrum*>(forms.ensure_loaded(QStringLiteral("frmSpectrum")));
    };

    std::vector<WindowFactory> windows;
    windows.push_back({QStringLiteral("frmMain"), [this] { return static_cast<QWidget*>(main.get()); }});
    // A result window opens as the Function menu opens it, in the main window at its size.
    modal_answer = [](QDialog*) { return int(QDialog::Accepted); };
    for (const QString& name : forms.registered_names()) {
        windows.push_back({name, [this, &forms, name] {
                               if (const int16_t code = forms.function_code(name)) {
                                   main->select_function(code);
                                   state.current_function = FUNC_SPECTRUM;
                               }
                               return forms.ensure_loaded(name);
                           }});
    }
    windows.push_back({QStringLiteral("frmPortSet"), [this] { return static_cast<QWidget*>(&main->port_dialog()); }});
    windows.push_back({QStringLiteral("frmAbout"), [this] {
                           return static_cast<QWidget*>(new frmAbout(state.software_name, "UV-Vis Spectrophotometer",
                                                                     "Taviro", main.get()));
                       }});
    windows.push_back({QStringLiteral("frmSplash"), [] { return static_cast<QWidget*>(new frmSplash(60000)); }});
    windows.push_back({QStringLiteral("frmColor"), [this] { return static_cast<QWidget*>(new frmColor(state, spectrum_curve_visibility(state), main.get())); }});
    windows.push_back({QStringLiteral("frmPopup"), [&] {
                           return static_cast<QWidget*>(new frmPopup(state, spectrum(), main.get()));
                       }});
    windows.push_back({QStringLiteral("frmDerv"), [&] {
                           return static_cast<QWidget*>(new frmDerv(state, spectrum(), main.get()));
                       }});
    windows.push_back({QStringLiteral("frmAdvance"), [&] {
                           return static_cast<QWidget*>(new frmAdvance(state, spectrum(), main.get()));
                       }});
    windows.push_back({QStringLiteral("DlgLoadData"), [this] {
                           return static_cast<QWidget*>(new DlgLoadData(state, main.get()));
                       }});
    windows.push_back({QStringLiteral("frmReport"), [this] {
                           state.current_function = FUNC_SPECTRUM;
                           main->mnuFilePrintPreview_Click();
                           return static_cast<QWidget*>(report_preview_window());
                       }});

    const QStringList faults = walk_windows(windows, [&](const QString& name, QWidget* window) {
        if (window == main.get())
            return;
        if (window == &main->port_dialog())
            window->hide();
        else if (forms.is_registered(name))
            forms.unload(name);
        else if (name == QLatin1String("frmReport"))
            close_report_preview();
        else
            delete window;
    });
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join('\n'));
    EXPECT_GE(windows.size(), 18u);
}

// Each result window as a run against the simulated instrument leaves it, opened from the
// Function menu with its dialog filled and accepted, run from the toolbar: its tables hold the
// run's values, its read-outs follow the mouse over the run's curve, and the standard curves
// are second-order fits with three coefficients.
TEST_F(ProgramWindows, EveryResultWindowLaysOutWholeWithTheValuesOfARun)
{
    for (int b = 0; b < 5; ++b)
        state.band_dark[std::size_t(b)] = int32_t(sim::Optics::dark_by_gain[sim::Optics::gain_of_band[b]]);
    prompts.allow("Please press RUN to read");
    FormRegistry& forms = main->forms();
    // Simulated time until the run a toolbar button started is over: Read is enabled again and
    // the readings go to the main window.
    auto press = [this](const QString& key, double max_ms) {
        main->tbToolBar_ButtonClick(key);
        const bool over = run([this] { return state.reply_route == ROUTE_MAIN && main->toolbar_button_enabled(3); }, max_ms);
        // After a zero the main window's readings take the blank's reference.
        if (key == "Zero")
            run([] { return false; }, 1500);
        return over;
    };
    auto standards = [&](int count, int replicates) {
        for (int s = 0; s < count; ++s) {
            control("sample standards");
            control(QStringLiteral("standard %1").arg(s + 2));
            for (int r = 0; r < replicates; ++r)
                ASSERT_TRUE(press("Read", 20000)) << "standard " << s;
        }
        control("standard 3");
        for (int r = 0; r < 2 * replicates; ++r)
            ASSERT_TRUE(press("Read", 20000)) << "sample " << r;
    };
    // A blank zeroed, then `sample` read.
    auto zero_then_read = [&](const QString& sample, double zero_ms, double read_ms) {
        control("sample blank");
        ASSERT_TRUE(press("Zero", zero_ms));
        control("sample " + sample);
        ASSERT_TRUE(press("Read", read_ms));
    };
    auto fill_standards = [](TextTableModel& table, int count) {
        for (int s = 1; s <= count; ++s)
            table.set_text(s, 1, QString::number(sim::Optics::standard_concentrations()[std::size_t(s + 1)]));
    };
    // A tool window's button with this caption clicked.
    auto tool_button = [](const QString& caption) {
        return [caption](QDialog* d) {
            for (QAction* action : d->findChild<QToolBar*>()->actions())
                if (action->text() == caption)
                    action->trigger();
            return int(QDialog::Accepted);
        };
    };
    const struct {
        int16_t code;
        const char* state;  // what the run shows beyond the defaults
        std::function<void(QDialog*)> setup;
        std::function<void()> run;
    } runs[] = {
        {FUNC_PHOTOMETRY, nullptr, nullptr, [&] {
             control("sample bands");
             ASSERT_TRUE(press("Zero", 20000));
             ASSERT_TRUE(press("Read", 20000));
             ASSERT_TRUE(press("Read", 20000));
         }},
        // Every wavelength a table column, four-digit ones among them, and the equation's R.
        {FUNC_PHOTOMETRY, "10 wavelengths",
         [&](QDialog* d) {
             auto* dlg = qobject_cast<dlgPhotometry*>(d);
             ASSERT_NE(dlg, nullptr);
             dlg->txtInst[0]->setText("10");
             for (int i = 0; i < 10; ++i)
                 dlg->txtLambda[std::size_t(i)]->setText(QString::number(330 + 85 * i));
             dlg->Check2->setChecked(true);
         },
         [&] {
             control("sample bands");
             ASSERT_TRUE(press("Zero", 20000));
             ASSERT_TRUE(press("Read", 20000));
         }},
        {FUNC_SPECTRUM, nullptr, nullptr, [&] { zero_then_read("bands", 60000, 60000); }},
        // The derivative adds its column to the track list and its pane under the chart.
        {FUNC_SPECTRUM, "derivative", nullptr, [&] {
             ASSERT_NO_FATAL_FAILURE(zero_then_read("bands", 60000, 60000));
             modal_answer = tool_button("1st derivative");
             main->tbToolBar_ButtonClick("Derivative");
             modal_answer = nullptr;
             ASSERT_EQ(state.spectrum_state.derivative_order, 1);
         }},
        {FUNC_TIMESCAN, nullptr, nullptr, [&] { zero_then_read("ramp", 20000, 60000); }},
        {FUNC_TIMESCAN2, nullptr, nullptr, [&] { zero_then_read("ramp", 20000, 90000); }},
        {FUNC_KINETIC, nullptr, nullptr, [&] { zero_then_read("ramp", 20000, 60000); }},
        {FUNC_QUANTITATIVE, nullptr,
         [&](QDialog* d) {
             auto* dlg = qobject_cast<dlgQuant*>(d);
             ASSERT_NE(dlg, nullptr);
             dlg->txtStandard[0]->setText("4");
             dlg->Option1[0]->setChecked(true);
             dlg->tspFit->setCurrentIndex(3);
             fill_standards(dlg->standards_table(), 4);
         },
         [&] {
             control("sample blank");
             ASSERT_TRUE(press("Zero", 20000));
             standards(4, 1);
         }},
        {FUNC_PROTEIN, nullptr,
         [&](QDialog* d) {
             auto* dlg = qobject_cast<dlgProtein*>(d);
             ASSERT_NE(dlg, nullptr);
             dlg->txtInst[2]->setText("3");
             dlg->txtInst[3]->setText("3");
             dlg->tspFit->setCurrentIndex(3);
             dlg->txtStandard[0]->setText("4");
             fill_standards(dlg->standards_table(), 4);
         },
         [&] {
             control("sample blank");
             ASSERT_TRUE(press("Zero", 20000));
             standards(4, 3);
         }},
        {FUNC_VERIFY, nullptr, nullptr, [&] { ASSERT_TRUE(press("Read", 20000)); }},
    };

    std::vector<WindowFactory> windows;
    for (const auto& each : runs) {
        const FunctionModule* module = function_module(state, each.code);
        ASSERT_NE(module, nullptr) << each.code;
        const QString name = each.state ? module->window + QStringLiteral(" with ") + each.state : module->window;
        windows.push_back({name, [&, r = &each, module]() -> QWidget* {
                               modal_answer = [r](QDialog* d) {
                                   if (r->setup)
                                       r->setup(d);
                                   return click_ok(d);
                               };
                               main->select_function(r->code);
                               modal_answer = nullptr;
                               r->run();
                               return forms.loaded(module->window);
                           }});
    }
    // The next function's selection unloads the window.
    const QStringList faults = walk_windows(windows, [](const QString&, QWidget*) {});
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join('\n'));
}

// A result window larger than the main window's client area grows the main window, as far as the
// screen's available area allows and never past it; what still does not fit is bounded.
TEST_F(ProgramWindows, ResultWindowGrowsTheMainWindowWithinTheScreen)
{
    const QSize opening = frmProtein(state).size();
    const QRect screen = main->screen()->availableGeometry();
    main->move(screen.topLeft());
    main->resize(600, 400);
    QCoreApplication::processEvents();
    main->select_function(FUNC_PROTEIN);
    QWidget* window = main->forms().loaded("frmProtein");
    ASSERT_NE(window, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);

    EXPECT_TRUE(screen.contains(main->frameGeometry())) << main->frameGeometry().width() << "x" << main->frameGeometry().height();
    EXPECT_GT(main->width(), 600);
    EXPECT_GT(main->height(), 400);
    // Cut only where the screen has no more room.
    if (window->width() < opening.width()) {
        EXPECT_EQ(main->frameGeometry().width(), screen.width());
    }
    if (window->height() < opening.height()) {
        EXPECT_EQ(main->frameGeometry().height(), screen.height());
    }
    EXPECT_TRUE(frame->parentWidget()->rect().contains(frame->geometry()));
}

// The chart picture of the time-based functions and quantitation takes the left half of its
// window below the strip of read-outs and Quick print (75 twips in, 75 twips short of the middle)
// down to the window's bottom, or to the page buttons under it, at the opening size and with the
// window maximised in a larger main window: white paper, no window background, where the picture
// should be. Its drawing keeps its chart units: the plot frame stays where it was drawn and the
// mouse reads the same column.
TEST_F(ProgramWindows, ChartPictureFillsTheLeftHalfOfItsWindowAtEverySize)
{
    const struct {
        const char* menu;
        const char* window;
        const char* under;  // what stands between the picture and the window's bottom
        bool interval;      // the time scan's "Fixed interval" chosen in its dialog
    } functions[] = {
        {"mnuFuncKinetic", "frmKinetic", nullptr, false},
        {"mnuFuncTimescan", "frmTimescan", nullptr, false},
        {"mnuFuncTimescan", "frmTimescan2", "Prev. screen", true},
        {"mnuFuncQuant", "frmQuant", nullptr, false},
    };
    // The menus on, as the start-up sequence leaves them.
    main->enable_menus();
    for (const auto& f : functions) {
        SCOPED_TRACE(f.window);
        main->resize(1000, 700);
        QMdiSubWindow* frame = open_from_menu(f.menu, f.window, f.interval);
        ASSERT_NE(frame, nullptr);
        QWidget* window = frame->widget();
        const QList<ChartPicture*> pictures = window->findChildren<ChartPicture*>();
        ASSERT_EQ(pictures.size(), 1);
        ChartPicture* picture = pictures.front();
        QCoreApplication::processEvents();
        const QImage drawn = picture->grab().toImage();

        for (const char* size : {"opening", "maximised"}) {
            SCOPED_TRACE(size);
            if (QLatin1String(size) == QLatin1String("maximised")) {
                main->resize(1500, 1000);
                frame->showMaximized();
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isHidden() && frame->isVisible(); }, kPatientMs));
            QCoreApplication::processEvents();
            const QRect r = picture->geometry();
            const double half = px_to_twips(window, window->width()) / 2;
            EXPECT_EQ(r.left(), twips_to_px(window, 75));
            EXPECT_NEAR(r.right() + 1, twips_to_px(window, half - 75), 1) << window->width();
            if (!f.under) {
                EXPECT_EQ(r.bottom() + 1, window->height()) << window->height();
            } else {
                const QPushButton* under = nullptr;
                for (const QPushButton* b : window->findChildren<QPushButton*>())
                    if (b->text() == f.under)
                        under = b;
                ASSERT_NE(under, nullptr);
                EXPECT_GT(under->y(), r.bottom());
                EXPECT_LE(under->geometry().bottom() + 1, window->height());
                EXPECT_LE(window->height() - (r.bottom() + 1), under->height() + twips_to_px(window, 100) + 1);
            }
            EXPECT_LE(r.top(), twips_to_px(window, 900));

            // Paper to the picture's far corner; the plot's frame where it was drawn.
            const QImage shown = picture->grab().toImage();
            ASSERT_EQ(shown.size(), r.size());
            EXPECT_EQ(shown.pixel(r.width() - 2, r.height() - 2), qRgb(255, 255, 255));
            for (const QPoint at : {QPoint(kPlotLeft, kPlotTop), QPoint(kPlotRight, kPlotBottom), QPoint(kPlotLeft, 160)})
                EXPECT_EQ(shown.pixel(at), drawn.pixel(at)) << at.x() << "," << at.y();
        }
        frame->showNormal();
    }
}

// The spectrum's picture keeps its size in its scrolling box, which takes the left half of the
// window: where the box is larger than the picture it shows paper, as the other charts do, at the
// opening size and maximised.
TEST_F(ProgramWindows, SpectrumChartBoxShowsPaperBesideItsPicture)
{
    main->enable_menus();
    modal_answer = [](QDialog*) { return int(QDialog::Accepted); };
    main->resize(1000, 700);
    main->menu_action("mnuFuncSpectrum")->trigger();
    modal_answer = nullptr;
    auto* window = qobject_cast<frmSpectrum*>(main->forms().loaded("frmSpectrum"));
    ASSERT_NE(window, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    for (const char* size : {"opening", "maximised"}) {
        SCOPED_TRACE(size);
        if (QLatin1String(size) == QLatin1String("maximised")) {
            main->resize(1500, 1000);
            frame->showMaximized();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->picScroll->isVisible(); }, kPatientMs));
        QCoreApplication::processEvents();
        const QRect box = window->picScroll->geometry();
        const QRect picture = window->picSpectrum->geometry();
        EXPECT_NEAR(box.right() + 1, twips_to_px(window, px_to_twips(window, window->width()) / 2 - 75), 1);
        const QImage shown = window->grab(box).toImage();
        // Right of the picture, and below it where the box is taller.
        ASSERT_GT(box.width(), picture.width() + 2);
        EXPECT_EQ(shown.pixel(box.width() - 2, picture.height() / 2), qRgb(255, 255, 255));
        if (box.height() > picture.height() + 2) {
            EXPECT_EQ(shown.pixel(picture.width() / 2, box.height() - 2), qRgb(255, 255, 255));
        }
    }
    frame->showNormal();
}

// What of a result window must stay in reach, mapped to the MDI area's viewport: each tab strip
// with its tabs whole or its scroll arrows shown, each table shown with its columns whole or its
// horizontal scroll bar shown, and the table's Quick print (the rightmost). Empty when all is.
QStringList out_of_reach(QWidget* window, const QWidget* viewport)
{
    QStringList out;
    auto inside = [&](const QWidget* w, const QString& what) {
        const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
        if (!viewport->rect().contains(r))
            out << QStringLiteral("%1 at %2,%3 %4x%5 beyond the viewport's %6x%7")
                       .arg(what).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                       .arg(viewport->width()).arg(viewport->height());
    };
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisible())
            continue;
        inside(bar, "tab strip");
        const bool arrows = std::ranges::any_of(bar->findChildren<QToolButton*>(), [](QToolButton* b) { return b->isVisible(); });
        for (int i = 0; i < bar->count(); ++i)
            if (!bar->rect().contains(bar->tabRect(i)) && !arrows)
                out << "tab '" + bar->tabText(i) + "' cut off without scroll arrows";
    }
    for (QTableView* table : window->findChildren<QTableView*>()) {
        if (!table->isVisible())
            continue;
        inside(table, "table");
        const int cols = table->model() ? table->model()->columnCount() : 0;
        const int end = cols ? table->horizontalHeader()->sectionPosition(cols - 1) + table->columnWidth(cols - 1) : 0;
        if (end > table->viewport()->width() && !table->horizontalScrollBar()->isVisible())
            out << "table columns cut off without a scroll bar";
    }
    const QPushButton* print = nullptr;
    for (const QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == "Quick print" && (!print || b->x() > print->x()))
            print = b;
    if (!print)
        out << "no table Quick print shown";
    else
        inside(print, "table Quick print");
    return out;
}

// Opened from the Function menu, a result window follows a smaller main window down to the least
// size its layout holds (the tab strip keeping its pages' margins): maximised in a main window of
// 700 x 520 or at the main window's least width, it takes the client area's width, and its tabs,
// the table shown and the table's Quick print lie inside it, scrolled where they do not fit. Its
// corner dragged inwards, the window narrows as far as its frame lets it.
TEST_F(ProgramWindows, ResultWindowNarrowsWithTheMainWindowAndKeepsItsListsInReach)
{
    const struct {
        const char* menu;
        const char* window;
        bool interval;       // the time scan's "Fixed interval" chosen in its dialog
        QSize least_twips;   // the layout's own bound; empty: no least size declared
    } functions[] = {
        {"mnuFuncKinetic", "frmKinetic", false, {550, 800}},
        {"mnuFuncTimescan", "frmTimescan", false, {550, 800}},
        {"mnuFuncQuant", "frmQuant", false, {550, 800}},
        {"mnuFuncSpectrum", "frmSpectrum", false, {1000, 800}},
        {"mnuFuncTimescan", "frmTimescan2", true, {}},
        {"mnuFuncPhotometry", "frmPhotometry", false, {}},
        {"mnuFuncProtein", "frmProtein", false, {}},
    };
    main->enable_menus();
    QWidget* viewport = main->mdi_area()->viewport();
    for (const auto& f : functions) {
        SCOPED_TRACE(f.window);
        main->resize(1000, 720);
        QMdiSubWindow* frame = open_from_menu(f.menu, f.window, f.interval);
        ASSERT_NE(frame, nullptr);
        QWidget* window = frame->widget();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isVisible(); }, kPatientMs));
        const QSize opening = window->size();
        if (!f.least_twips.isEmpty()) {
            const double px_per_twip = window->logicalDpiX() / 1440.0;
            EXPECT_EQ(window->minimumWidth(), int(std::ceil(f.least_twips.width() * px_per_twip)));
            EXPECT_EQ(window->minimumHeight(), int(std::ceil(f.least_twips.height() * px_per_twip)));
        }

        frame->showMaximized();
        for (const QSize size : {QSize(700, 520), QSize(main->minimumWidth(), 520)}) {
            SCOPED_TRACE(QStringLiteral("main window %1x%2").arg(size.width()).arg(size.height()).toStdString());
            main->resize(size);
            // The maximised window follows the client area as far as its least size lets it.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return main->size() == size && frame->size() == viewport->size().expandedTo(frame->minimumSizeHint());
            }, kPatientMs));
            EXPECT_EQ(frame->geometry().topLeft(), QPoint(0, 0));
            EXPECT_EQ(frame->width(), viewport->width());
            EXPECT_EQ(frame->height(), viewport->height());
            EXPECT_EQ(window->width(), viewport->width());
            // The tables lay out their scroll bars once the window's size has settled.
            QCoreApplication::processEvents();
            const QStringList faults = out_of_reach(window, viewport);
            EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join('\n'));
        }

        // The corner dragged inwards, as far as the mouse goes.
        frame->showNormal();
        main->resize(1000, 720);
        frame->move(0, 0);
        frame->resize(frame->size() - window->size() + opening);
        QCoreApplication::processEvents();
        // Through the main window's own window, as the display delivers the mouse.
        QWindow* shown = main->windowHandle();
        const QPoint corner = frame->mapTo(main.get(), QPoint(frame->width() - 2, frame->height() - 2));
        const QPoint inwards = frame->mapTo(main.get(), QPoint(2, 2));
        QTest::mouseMove(shown, corner);
        QTest::mousePress(shown, Qt::LeftButton, Qt::NoModifier, corner);
        QTest::mouseMove(shown, inwards);
        QTest::mouseRelease(shown, Qt::LeftButton, Qt::NoModifier, inwards);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->width(), frame->minimumSizeHint().width()) << window->width();
        EXPECT_LT(window->width(), opening.width() / 2);
        const QStringList faults = out_of_reach(window, viewport);
        EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join('\n'));
        save_window_shot(window, QStringLiteral("%1 dragged").arg(f.window));
    }
}

// Cancel, the close box and Escape unload a parameter dialog: what was typed is neither shown
// at the next Setup nor read as the report texts nor stored by "Save parameter".
TEST_F(ProgramWindows, CancelledParameterDialogLeavesNoEdits)
{
    struct Dialog {
        int16_t code;
        const char* name;
        std::function<QLineEdit*(QDialog*)> report_box;
        std::function<void(QDialog*)> edit_parameter;
        std::function<QString(QDialog*)> parameter_shown;
    };
    const Dialog dialogs[] = {
        {FUNC_PHOTOMETRY, "dlgPhotometry", [](QDialog* d) { return qobject_cast<dlgPhotometry*>(d)->txtReport[0]; },
         [](QDialog* d) { qobject_cast<dlgPhotometry*>(d)->txtInst[1]->setText("42"); },
         [](QDialog* d) { return qobject_cast<dlgPhotometry*>(d)->txtInst[1]->text(); }},
        {FUNC_SPECTRUM, "dlgSpectrum", [](QDialog* d) { return qobject_cast<dlgSpectrum*>(d)->txtReport[0]; },
         [](QDialog* d) { qobject_cast<dlgSpectrum*>(d)->cmbInst[0]->setEditText("612"); },
         [](QDialog* d) { return qobject_cast<dlgSpectrum*>(d)->cmbInst[0]->currentText(); }},
    };
    const struct {
        const char* how;
        std::function<void(QDialog*)> close;
    } ways[] = {
        {"Cancel", [](QDialog* d) {
             for (QPushButton* b : d->findChildren<QPushButton*>())
                 if (b->text() == "Cancel")
                     b->click();
         }},
        {"close box", [](QDialog* d) { d->close(); }},
        {"Escape", [](QDialog* d) { d->reject(); }},
    };
    int batch = 0;
    for (const Dialog& dialog : dialogs) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(dialog.name) + " by " + way.how);
            const QString stored_report = "My laboratory";
            QString parameter_before;
            QPointer<QDialog> shown;
            modal_answer = [&](QDialog* d) {
                shown = d;
                d->show();
                parameter_before = dialog.parameter_shown(d);
                dialog.report_box(d)->setText("Cancelled lab");
                dialog.edit_parameter(d);
                way.close(d);
                return d->result();
            };
            main->select_function(dialog.code);
            ASSERT_EQ(modal_shown.last(), dialog.name);
            EXPECT_TRUE(shown.isNull()) << "the cancelled dialog is destroyed";
            EXPECT_EQ(main->forms().loaded(dialog.name), nullptr);
            EXPECT_EQ(main->report_texts(dialog.code)[0], stored_report);

            const QString name = QStringLiteral("C%1").arg(++batch);
            prompts.expect_input("", name);
            main->mnuFileSaveP_Click();
            const QStringList stored = table_values("parameter");
            EXPECT_TRUE(stored.contains(stored_report)) << qPrintable(stored.join('|'));
            EXPECT_FALSE(stored.contains("Cancelled lab"));
            exec_sql(QStringLiteral("DELETE FROM parameter"));

            // The next Setup loads the dialog afresh from the record.
            modal_answer = [&](QDialog* d) {
                EXPECT_EQ(dialog.report_box(d)->text(), stored_report);
                EXPECT_EQ(dialog.parameter_shown(d), parameter_before);
                return int(QDialog::Accepted);
            };
            main->tbToolBar_ButtonClick("Setup");
            EXPECT_EQ(modal_shown.last(), dialog.name);
            modal_answer = nullptr;
        }
    }
}

// Records the texts a status panel paints; the panel is found by a marker text.
class PanelPaints : public QObject {
public:
    PanelPaints(frmMain& main, int panel)
    {
        main.show_panel_text_now(panel, "marker");  // the label holds it at once
        for (QLabel* label : main.statusBar()->findChildren<QLabel*>())
            if (label->text() == "marker")
                label_ = label;
    }
    ~PanelPaints() override
    {
        if (label_)
            label_->removeEventFilter(this);
    }
    bool found() const { return label_ != nullptr; }
    void start() { label_->installEventFilter(this); }

    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint)
            painted << label_->text();
        return false;
    }

private:
    QLabel* label_ = nullptr;
};

// Runs the event loop until the shown main window has nothing left to paint by itself: it is on the
// screen, each text panel shows its last text, and what that asked for has been painted.
bool window_settles(frmMain& main)
{
    if (!QTest::qWaitForWindowExposed(&main))
        return false;
    QStatusBar* bar = main.statusBar();
    QList<QLabel*> labels = bar->findChildren<QLabel*>();
    std::sort(labels.begin(), labels.end(),
              [bar](QLabel* a, QLabel* b) { return a->mapTo(bar, QPoint()).x() < b->mapTo(bar, QPoint()).x(); });
    const bool shown = QTest::qWaitFor(
        [&] {
            for (int panel : {1, 2, 4, 6}) {
                if (labels.size() < 6 || labels[panel - 1]->text() != main.panel_text(panel))
                    return false;
            }
            return true;
        },
        10000);
    QCoreApplication::processEvents();
    return shown;
}

// The baseline save blocks the event loop for its whole run: each of its texts is painted at
// once. Other panel texts wait for the event loop, as scan points set them at every point.
TEST_F(ProgramWindows, BaselineSaveTextsArePaintedAsTheyAreSet)
{
    PanelPaints log(*main, 6);
    ASSERT_TRUE(log.found());
    QCoreApplication::processEvents();
    log.start();

    state.spectra[0].fill(1234.5);
    ASSERT_TRUE(save_baseline(state));
    QStringList expected{"Saving baseline..."};
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("Saving baseline %1% done...").arg(i * 10);
    expected << "Baseline saved...";
    EXPECT_EQ(log.painted.join(" | ").toStdString(), expected.join(" | ").toStdString());

    log.painted.clear();
    main->set_panel_text(6, "Scanning 400nm");
    EXPECT_TRUE(log.painted.isEmpty());
}

// A new text in panel 6, which stretches with the window, repaints that panel alone: not the
// status bar, the window under it or the other panels. A wider window still widens it.
TEST_F(ProgramWindows, NewTextInPanelSixRepaintsThatPanelAlone)
{
    PanelPaints panel6(*main, 6);
    ASSERT_TRUE(panel6.found());
    ASSERT_TRUE(window_settles(*main));
    EventCount paints(QEvent::Paint);
    main->installEventFilter(&paints);
    main->statusBar()->installEventFilter(&paints);
    for (QLabel* label : main->statusBar()->findChildren<QLabel*>())
        if (label->text() != "marker")
            label->installEventFilter(&paints);
    panel6.start();

    for (const char* text : {"OK", "OK.", "OK..", "Saving data, please wait...", ""}) {
        main->set_panel_text(6, text);
        // Each text stands until it has been painted, and what its paint brings with it: after its
        // read-out time, with the next frame.
        EXPECT_TRUE(wait_within_beats([&] { return !panel6.painted.isEmpty() && panel6.painted.last() == text; },
                                      kFrameMs, kPaintFrames))
            << text;
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(panel6.painted, (QStringList{"OK", "OK.", "OK..", "Saving data, please wait...", ""}));

    QStatusBar* bar = main->statusBar();
    QLabel* label = nullptr;
    for (QLabel* l : bar->findChildren<QLabel*>())
        if (!label || l->mapTo(bar, QPoint()).x() > label->mapTo(bar, QPoint()).x())
            label = l;
    const int width = label->width();
    main->resize(main->width() + 100, main->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->width() == width + 100; }, 10000))
        << label->width() << " pixels, " << width + 100 << " expected";
}

// A scan sets panels 1 and 2 at every point: their texts change at once, but paint at most 20
// times a second, the last one always; a text shown now still paints at once.
TEST_F(ProgramWindows, PanelTextsSetEveryPointPaintAtMostOnceInFiftyMilliseconds)
{
    PanelPaints log(*main, 1);
    ASSERT_TRUE(log.found());
    ASSERT_TRUE(window_settles(*main));
    log.start();

    QElapsedTimer clock;
    clock.start();
    for (int nm = 1; nm <= 100; ++nm) {
        main->set_panel_text(1, QStringLiteral("%1nm").arg(nm));
        EXPECT_EQ(main->panel_text(1), QStringLiteral("%1nm").arg(nm));
        QCoreApplication::processEvents();
    }
    // One paint at the first change and one per 50 ms after it; a slow machine only widens it.
    const qsizetype allowed = 2 + clock.elapsed() / 50;
    EXPECT_TRUE(wait_within_beats([&] { return !log.painted.isEmpty() && log.painted.last() == "100nm"; }, kFrameMs,
                                  kPaintFrames))
        << "the last text did not paint after its read-out time";
    QCoreApplication::processEvents();
    EXPECT_LE(log.painted.size(), allowed) << log.painted.join(' ').toStdString();
    ASSERT_FALSE(log.painted.isEmpty());
    EXPECT_EQ(log.painted.last(), "100nm");

    main->set_panel_text(1, "401nm");  // within the paced time of the next one
    log.painted.clear();
    main->show_panel_text_now(1, "Scanning...");
    EXPECT_EQ(log.painted, QStringList{"Scanning..."});
}

}  // namespace
}  // namespace taviro::test
