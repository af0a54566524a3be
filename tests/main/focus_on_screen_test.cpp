// Every dialog and tool window with boxes, opened as the operator opens it and used on a real X
// server with the keyboard and the mouse: Tab walks the controls as the page reads, and a box
// that selects its text when entered does so for a click as well as for Tab, so what is typed
// replaces the text. Run under xvfb-run with QT_QPA_PLATFORM=xcb (ctest does so).
#include "system_fixture.h"

#include "chart/dlgZoom.h"
#include "core/codes.h"
#include "core/format.h"
#include "main/dlgSystem.h"
#include "main/frmLambda.h"
#include "main/frmPortSet.h"
#include "kinetic/dlgKinetic.h"
#include "photometry/dlgPhotometry.h"
#include "protein/dlgProtein.h"
#include "protein/protein_assays.h"
#include "quant/dlgQuant.h"
#include "quant/standards_grid.h"
#include "spectrum/dlgSpectrum.h"
#include "storage/DlgLoadData.h"
#include "timescan/dlgTimescan.h"
#include "platform/grid.h"
#include "platform/param_dialog.h"
#include "screen_input.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

namespace taviro::test {
namespace {

enum class Win { Photometry, Spectrum, Timescan, Kinetic, Quant, Protein, Zoom, Lambda, System, Port, Chooser };

// A control as the operator sees it (kind, text, place on the window), for the failure messages.
QString describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* bar = qobject_cast<const QTabBar*>(w))
        text = bar->tabText(bar->currentIndex());
    else if (auto* box = qobject_cast<const QComboBox*>(w))
        text = box->currentText();
    else if (auto* edit = qobject_cast<const QLineEdit*>(w))
        text = edit->text();
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return QStringLiteral("%1 \"%2\" at %3,%4").arg(w->metaObject()->className(), text).arg(at.x()).arg(at.y());
}

QString describe(const QList<QWidget*>& walk)
{
    QStringList out;
    for (const QWidget* w : walk)
        out << describe(w);
    return out.join(QStringLiteral(" -> "));
}

QRect on_window(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// True when `b` comes after `a` as a page reads: right of it in the same row, or in a row below.
bool reads_after(const QWidget* a, const QWidget* b)
{
    const QRect ra = on_window(a);
    const QRect rb = on_window(b);
    const bool same_row = std::abs(ra.center().y() - rb.center().y()) <= std::min(ra.height(), rb.height()) / 2;
    return same_row ? rb.left() > ra.left() : rb.center().y() > ra.center().y();
}

// A button of the window's own row (or column) of buttons, outside its pages.
bool window_button(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) && w->parentWidget() == w->window();
}

// The controls Tab can reach on the window as it shows now.
QList<QWidget*> tab_stops(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && w->isEnabled() && !w->focusProxy() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            out << w;
    return out;
}

// The controls the focus visits while Tab is pressed, from where it is until it comes round
// again; stops on one control in a row (the cells of a table) count once.
QList<QWidget*> tab_round(QWidget* window)
{
    QList<QWidget*> walk;
    if (QWidget* now = QApplication::focusWidget(); now && now->window() == window)
        walk << now;
    for (int press = 0; press < 300; ++press) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || (!walk.isEmpty() && now == walk.last()))
            continue;
        if (walk.contains(now))
            return walk.mid(walk.indexOf(now)) + walk.mid(0, walk.indexOf(now));
        walk << now;
    }
    ADD_FAILURE() << "Tab never came round: " << describe(walk).toStdString();
    return walk;
}

class FocusOnScreen : public OnScreenFixture {
protected:
    // Opens `win` as the operator does, runs `use` on it once it is shown and active, and closes
    // it unless `use` did.
    void use_window(Win win, const std::function<void(QDialog&)>& use)
    {
        bool used = false;
        auto use_shown = [&](QDialog* dialog) {
            const QPointer<QDialog> alive(dialog);
            EXPECT_TRUE(show_active(dialog));
            if (dialog->isActiveWindow()) {
                use(*dialog);
                used = true;
            }
            if (!alive)
                return int(QDialog::Accepted);
            const int result = dialog->result();
            dialog->hide();
            return result;
        };
        // A dialog on the way to `win` (a function's own setup) is cancelled.
        auto wanted = [win](QDialog* dialog) {
            switch (win) {
            case Win::Photometry: return qobject_cast<dlgPhotometry*>(dialog) != nullptr;
            case Win::Spectrum: return qobject_cast<dlgSpectrum*>(dialog) != nullptr;
            case Win::Timescan: return qobject_cast<dlgTimescan*>(dialog) != nullptr;
            case Win::Kinetic: return qobject_cast<dlgKinetic*>(dialog) != nullptr;
            case Win::Quant: return qobject_cast<dlgQuant*>(dialog) != nullptr;
            case Win::Protein: return qobject_cast<dlgProtein*>(dialog) != nullptr;
            case Win::Lambda: return qobject_cast<frmLambda*>(dialog) != nullptr;
            case Win::System: return qobject_cast<dlgSystem*>(dialog) != nullptr;
            case Win::Port: return qobject_cast<frmPortSet*>(dialog) != nullptr;
            case Win::Chooser: return qobject_cast<DlgLoadData*>(dialog) != nullptr;
            case Win::Zoom: return false;
            }
            return false;
        };
        modal_answer = [&](QDialog* dialog) {
            if (!wanted(dialog))
                return int(QDialog::Rejected);
            dialog->setWindowModality(Qt::ApplicationModal);
            return use_shown(dialog);
        };
        switch (win) {
        case Win::Photometry: main->select_function(FUNC_PHOTOMETRY); break;
        case Win::Spectrum: main->select_function(FUNC_SPECTRUM); break;
        case Win::Timescan: main->select_function(FUNC_TIMESCAN); break;
        case Win::Kinetic: main->select_function(FUNC_KINETIC); break;
        case Win::Quant: main->select_function(FUNC_QUANTITATIVE); break;
        case Win::Protein: main->select_function(FUNC_PROTEIN); break;
        case Win::Zoom: {
            main->select_function(FUNC_SPECTRUM);
            main->tbToolBar_ButtonClick(QStringLiteral("Zoom"));
            auto* zoom = qobject_cast<QDialog*>(main->forms().loaded(QStringLiteral("dlgZoom")));
            EXPECT_NE(zoom, nullptr);
            if (zoom) {
                use_shown(zoom);
                if (main->forms().loaded(QStringLiteral("dlgZoom")))
                    zoom->close();
            }
            break;
        }
        case Win::Lambda: {
            QLabel* panel3 = nullptr;
            for (QLabel* label : main->statusBar()->findChildren<QLabel*>())
                if (label->toolTip() == QLatin1String("Lambda"))
                    panel3 = label;
            EXPECT_NE(panel3, nullptr);
            if (panel3)
                click(panel3);
            break;
        }
        case Win::System: main->mnuFuncSysSetup_Click(); break;
        case Win::Port: main->show_port_dialog(); break;
        case Win::Chooser:
            main->select_function(FUNC_PHOTOMETRY);
            main->mnuFileOpenP_Click();
            break;
        }
        modal_answer = nullptr;
        EXPECT_TRUE(used) << "the window did not come up active";
    }
};

// The tab bar over a tabbed window's pages and the pages under it; none for a window without.
struct Pages {
    QTabBar* tabs = nullptr;
    QList<QWidget*> frames;
};

Pages pages_of(QDialog& dialog)
{
    auto pages = [](QTabBar* tabs, const auto& frames) {
        return Pages{tabs, QList<QWidget*>(std::begin(frames), std::end(frames))};
    };
    if (auto* d = dynamic_cast<ParameterDialog*>(&dialog))
        return pages(d->tsp1, d->Frame1);
    if (auto* d = qobject_cast<dlgPhotometry*>(&dialog))
        return pages(d->tsp1, d->Frame1);
    if (auto* d = qobject_cast<dlgSpectrum*>(&dialog))
        return pages(d->tsp1, d->Frame1);
    return {};
}

// Shows page `page` with a click on its tab.
void click_page(QDialog& dialog, int page)
{
    QTabBar* tabs = pages_of(dialog).tabs;
    if (!tabs)
        return;
    click(tabs, tabs->tabRect(page).center());
    ASSERT_TRUE(QTest::qWaitFor([tabs, page] { return tabs->currentIndex() == page; }, kScreenWaitMs));
}

// Shows page `page` from the keyboard: Tab to the tab bar, then the arrow keys.
void key_to_page(QDialog& dialog, int page)
{
    QTabBar* tabs = pages_of(dialog).tabs;
    if (!tabs)
        return;
    for (int press = 0; press < 100 && QApplication::focusWidget() != tabs; ++press)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tabs) << "Tab never reached the tab bar";
    for (int press = 0; press < tabs->count() && tabs->currentIndex() != page; ++press)
        press_key(tabs->currentIndex() < page ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(tabs->currentIndex(), page);
}

// ---- Tab order ----------------------------------------------------------------------------------

// The order a Part states for a window, as far as its controls show: null when the window
// walks as it reads.
using StatedOrder = QList<QWidget*> (*)(QDialog&);

QList<QWidget*> quant_order(QDialog& dialog)
{
    auto& d = static_cast<dlgQuant&>(dialog);
    QList<QWidget*> order{d.tsp1, d.cmbInst};
    for (QWidget* w : d.txtReport)
        order << w;
    for (QWidget* w : d.Check1)
        order << w;
    for (QRadioButton* option : d.Option1)
        if (option->isChecked())
            order << option;
    order << d.tspFit << d.txtStandard[0] << d.fgdStandard << d.cmbUnit << d.cmdOk << d.cmdCancel << d.cmdClear
          << d.cmdQuickPrint;
    return order;
}

QList<QWidget*> chooser_order(QDialog& dialog)
{
    auto& d = static_cast<DlgLoadData&>(dialog);
    return {d.OKButton, d.CancelButton, d.msgData, d.Command1[0], d.Command1[1]};
}

struct WalkCase {
    const char* name;
    Win win;
    int page;
    std::function<void(SharedState&)> before = nullptr;  // the record the window opens with
    std::function<void(QDialog&)> prepare = nullptr;     // the operator's input before walking
    StatedOrder stated = nullptr;
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.name;
}

void tick_fixed_interval(QDialog& dialog)
{
    auto& d = static_cast<dlgTimescan&>(dialog);
    QStyleOptionButton box;
    box.initFrom(d.Check2);
    click(d.Check2, d.Check2->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, d.Check2).center());
    ASSERT_TRUE(d.Check2->isChecked());
}

const WalkCase kWalks[] = {
    {"photometry instrument page with the equation", Win::Photometry, 0,
     [](SharedState& s) { s.photometry_state.advanced_equation = 1; }},
    {"photometry option page", Win::Photometry, 1},
    {"photometry report page", Win::Photometry, 2},
    {"spectrum instrument page", Win::Spectrum, 0},
    {"spectrum option page", Win::Spectrum, 1},
    {"spectrum report page", Win::Spectrum, 2},
    {"time scan fixed span", Win::Timescan, 0},
    {"time scan fixed interval", Win::Timescan, 0, nullptr, tick_fixed_interval},
    {"time scan option page", Win::Timescan, 1},
    {"time scan report page", Win::Timescan, 2},
    {"time scan fixed interval report page", Win::Timescan, 2, nullptr, tick_fixed_interval},
    {"kinetics instrument page", Win::Kinetic, 0},
    {"kinetics option page", Win::Kinetic, 1},
    {"kinetics report page", Win::Kinetic, 2},
    {"quantitation instrument page", Win::Quant, 0, nullptr, nullptr, quant_order},
    {"quantitation standard page, known concentrations", Win::Quant, 1,
     [](SharedState& s) { s.quant_state.standard_type = 1; }, nullptr, quant_order},
    {"quantitation standard page, known factor", Win::Quant, 1,
     [](SharedState& s) { s.quant_state.standard_type = 2; }, nullptr, quant_order},
    {"quantitation report page", Win::Quant, 2, nullptr, nullptr, quant_order},
    {"protein instrument page, general assay", Win::Protein, 0,
     [](SharedState& s) { s.protein_state.assay_type = ASSAY_GENERAL; }},
    {"protein instrument page", Win::Protein, 0},
    {"protein standard page", Win::Protein, 1},
    {"protein report page", Win::Protein, 2},
    {"zoom of the spectrum", Win::Zoom, 0},
    {"lambda with the factor", Win::Lambda, 0, [](SharedState& s) { s.lambda_window_measure_mode = 2; }},
    {"system setup", Win::System, 0},
    {"port dialog", Win::Port, 0},
    {"batch chooser", Win::Chooser, 0, nullptr, nullptr, chooser_order},
};

class TabOrder : public FocusOnScreen, public ::testing::WithParamInterface<WalkCase> {};

// With a page chosen from the keyboard (Tab to the tab bar, then the arrow keys), Tab visits
// every control the window shows, each once a round: the tab bar and the page's controls as the
// page reads (left to right in a row, rows top to bottom), then the window's buttons as they read;
// or the order stated for the window.
TEST_P(TabOrder, WalksTheControlsAsThePageReads)
{
    const WalkCase& c = GetParam();
    if (c.before)
        c.before(state);
    use_window(c.win, [&](QDialog& dialog) {
        if (c.prepare)
            c.prepare(dialog);
        key_to_page(dialog, c.page);
        const QList<QWidget*> walk = tab_round(&dialog);
        const std::string seen = describe(walk).toStdString();

        // The page shown is the one chosen: Tab stops on its controls, the tab bar and the buttons.
        const Pages pages = pages_of(dialog);
        for (QWidget* w : walk) {
            if (!pages.frames.isEmpty() && w != pages.tabs && !window_button(w)) {
                EXPECT_TRUE(pages.frames[c.page]->isAncestorOf(w))
                    << describe(w).toStdString() << " is not on page " << c.page << ": " << seen;
            }
        }

        QList<QWidget*> stops = tab_stops(&dialog);
        for (QWidget* w : walk)
            stops.removeOne(w);
        EXPECT_TRUE(stops.isEmpty()) << "never reached: " << describe(stops).toStdString() << "\nwalk: " << seen;

        if (c.stated) {
            QList<QWidget*> stated;
            for (QWidget* w : c.stated(dialog))
                if (w->isVisible() && w->isEnabled())
                    stated << w;
            ASSERT_FALSE(stated.isEmpty());
            const qsizetype first = walk.indexOf(stated.first());
            const QList<QWidget*> from_first = first < 0 ? walk : walk.mid(first) + walk.mid(0, first);
            EXPECT_EQ(from_first, stated) << "walk: " << seen << "\nstated: " << describe(stated).toStdString();
            return;
        }

        // The round starts with the first control after the buttons.
        qsizetype start = 0;
        for (qsizetype i = 0; i < walk.size(); ++i)
            if (!window_button(walk[i]) && window_button(walk[(i + walk.size() - 1) % walk.size()]))
                start = i;
        const QList<QWidget*> round = walk.mid(start) + walk.mid(0, start);
        const auto first_button = std::find_if(round.begin(), round.end(), window_button);
        EXPECT_TRUE(std::none_of(first_button, round.end(), [](QWidget* w) { return !window_button(w); }))
            << "a control after the buttons: " << seen;
        for (qsizetype i = 1; i < round.size(); ++i) {
            if (window_button(round[i]) && !window_button(round[i - 1]))
                continue;
            EXPECT_TRUE(reads_after(round[i - 1], round[i]))
                << describe(round[i]).toStdString() << " comes after " << describe(round[i - 1]).toStdString()
                << "\nwalk: " << seen;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, TabOrder, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// Typed through the time scan dialog with Tab, top to bottom, each value lands in its own
// field: the wavelength, then (the fixed interval ticked with Space) the span or the sampling
// interval and the stop time, the delay, past the measure mode to the low and high values.
TEST_F(FocusOnScreen, TimescanValuesTypedThroughTabLandInTheirFields)
{
    // The fields of the mode's record that the dialog's boxes fill.
    auto stored = [this](int16_t function) {
        const auto n = [](double v) { return QString::number(v); };
        if (function == FUNC_TIMESCAN) {
            const TimescanState& t = state.timescan_state;
            return QStringList{"wavelength " + n(val(t.wavelength_text)), "span " + n(t.span_time),
                               "delay " + n(t.delay_time), "low " + n(t.low_value), "high " + n(t.high_value)}
                .join(", ");
        }
        const Timescan2State& t = state.timescan2_state;
        return QStringList{"wavelength " + n(val(t.wavelength_text)), "interval " + n(t.sampling_interval),
                           "stop " + n(t.stop_time), "delay " + n(t.delay_time), "low " + n(t.low_value),
                           "high " + n(t.high_value)}
            .join(", ");
    };
    const struct {
        const char* name;
        // Between two steps the operator presses Tab; "" types nothing, " " presses Space.
        std::vector<const char*> steps;
        int16_t function;
        const char* fields;
    } cases[] = {
        {"fixed span", {"600", "", "45", "5", "", "0.5", "2.5"}, FUNC_TIMESCAN,
         "wavelength 600, span 45, delay 5, low 0.5, high 2.5"},
        {"fixed interval", {"700", " ", "2", "120", "3", "", "0.2", "1.8"}, FUNC_TIMESCAN2,
         "wavelength 700, interval 2, stop 120, delay 3, low 0.2, high 1.8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use_window(Win::Timescan, [&](QDialog& dialog) {
            auto& d = static_cast<dlgTimescan&>(dialog);
            type_into(d.cmbInst->lineEdit(), c.steps.front());
            for (size_t i = 1; i < c.steps.size(); ++i) {
                press_key(Qt::Key_Tab);
                if (QString(c.steps[i]) == QLatin1String(" "))
                    press_key(Qt::Key_Space);
                else
                    type_keys(c.steps[i]);
            }
            press_key(Qt::Key_Tab);
            click(d.cmdOk);
        });
        EXPECT_EQ(state.current_function, c.function);
        EXPECT_EQ(stored(c.function).toStdString(), c.fields);
    }
}

// ---- Entering a box selects its text ------------------------------------------------------------

struct EntryCase {
    const char* name;
    Win win;
    int page;
    QLineEdit* (*box)(QDialog&);
    const char* typed;
    const char* shown;  // once left with Tab
    std::function<void(SharedState&)> before = nullptr;
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

template <typename D>
D& as(QDialog& dialog)
{
    return static_cast<D&>(dialog);
}

const EntryCase kEntries[] = {
    {"photometry wavelength", Win::Photometry, 0, [](QDialog& d) { return as<dlgPhotometry>(d).txtLambda[0]; },
     "450", "450"},
    {"photometry cycle number", Win::Photometry, 0, [](QDialog& d) { return as<dlgPhotometry>(d).txtInst[1]; }, "2",
     "2"},
    {"photometry K1", Win::Photometry, 0, [](QDialog& d) { return as<dlgPhotometry>(d).txtInst[4]; }, "2", "2.000",
     [](SharedState& s) { s.photometry_state.advanced_equation = 1; }},
    {"photometry report text", Win::Photometry, 2, [](QDialog& d) { return as<dlgPhotometry>(d).txtReport[0]; },
     "Lab 7", "Lab 7"},
    {"spectrum low value", Win::Spectrum, 0, [](QDialog& d) { return as<dlgSpectrum>(d).txtInst[3]; }, "0.5",
     "0.500"},
    {"spectrum report text", Win::Spectrum, 2, [](QDialog& d) { return as<dlgSpectrum>(d).txtReport[1]; }, "Blood",
     "Blood"},
    {"time scan delay", Win::Timescan, 0, [](QDialog& d) { return as<dlgTimescan>(d).txtInst[1]; }, "7", "7"},
    {"time scan report text", Win::Timescan, 2, [](QDialog& d) { return as<dlgTimescan>(d).txtReport[2]; }, "Ann",
     "Ann"},
    {"kinetics sampling number", Win::Kinetic, 0, [](QDialog& d) { return as<dlgKinetic>(d).txtInst[0]; }, "9", "9"},
    {"kinetics report text", Win::Kinetic, 2, [](QDialog& d) { return as<dlgKinetic>(d).txtReport[0]; }, "Lab 7",
     "Lab 7"},
    {"quantitation standard number", Win::Quant, 1, [](QDialog& d) { return as<dlgQuant>(d).txtStandard[0]; }, "3",
     "3"},
    {"quantitation report text", Win::Quant, 2, [](QDialog& d) { return as<dlgQuant>(d).txtReport[0]; }, "Lab 7",
     "Lab 7"},
    {"protein replicates", Win::Protein, 0, [](QDialog& d) { return as<dlgProtein>(d).txtInst[2]; }, "3", "3"},
    {"protein wavelength", Win::Protein, 0, [](QDialog& d) { return as<dlgProtein>(d).txtLambda; }, "650", "650",
     [](SharedState& s) { s.protein_state.assay_type = ASSAY_GENERAL; }},
    {"protein standard number", Win::Protein, 1, [](QDialog& d) { return as<dlgProtein>(d).txtStandard[0]; }, "3",
     "3"},
    {"zoom X start", Win::Zoom, 0, [](QDialog& d) { return as<dlgZoom>(d).txtInst[0]; }, "450", "450"},
    {"zoom Y low", Win::Zoom, 0, [](QDialog& d) { return as<dlgZoom>(d).txtInst[2]; }, "0.5", "0.500"},
    {"system initial wavelength", Win::System, 0, [](QDialog& d) { return as<dlgSystem>(d).txtOption[0]; }, "600",
     "600"},
    {"lambda factor", Win::Lambda, 0, [](QDialog& d) { return as<frmLambda>(d).txtInst; }, "2", "2.000",
     [](SharedState& s) { s.lambda_window_measure_mode = 2; }},
    // The wavelength boxes that take typed text beside their lists.
    {"lambda wavelength", Win::Lambda, 0, [](QDialog& d) { return as<frmLambda>(d).cmbInst->lineEdit(); }, "450",
     "450"},
    {"spectrum start wavelength", Win::Spectrum, 0,
     [](QDialog& d) { return as<dlgSpectrum>(d).cmbInst[0]->lineEdit(); }, "450", "450"},
    {"time scan wavelength", Win::Timescan, 0, [](QDialog& d) { return as<dlgTimescan>(d).cmbInst->lineEdit(); },
     "600", "600"},
    {"kinetics wavelength", Win::Kinetic, 0, [](QDialog& d) { return as<dlgKinetic>(d).cmbInst->lineEdit(); }, "600",
     "600"},
    {"quantitation wavelength", Win::Quant, 0, [](QDialog& d) { return as<dlgQuant>(d).cmbInst->lineEdit(); },
     "600", "600"},
};

// The control that holds the focus for a box: an editable list box's line edit hands it to the
// list box.
QWidget* focus_holder(QLineEdit* box)
{
    auto* list = qobject_cast<QComboBox*>(box->parentWidget());
    return list && list->lineEdit() == box ? static_cast<QWidget*>(list) : box;
}

enum class Enter { Click, Tab };

class SelectOnEntry : public FocusOnScreen,
                      public ::testing::WithParamInterface<std::tuple<EntryCase, Enter>> {};

// The box entered, by a click into it or by Tab, takes what is typed in place of its text: left
// with Tab it shows the typed value (limited), not the old text with the typed one added.
TEST_P(SelectOnEntry, TypingReplacesTheText)
{
    const auto& [c, how] = GetParam();
    if (c.before)
        c.before(state);
    use_window(c.win, [&](QDialog& dialog) {
        click_page(dialog, c.page);
        QLineEdit* box = c.box(dialog);
        ASSERT_TRUE(box->isEnabled());
        const QString before = box->text();
        ASSERT_FALSE(before.isEmpty());
        click_and_settle(box);
        ASSERT_EQ(QApplication::focusWidget(), focus_holder(box));
        if (how == Enter::Tab) {
            press_key(Qt::Key_Backtab);
            ASSERT_NE(QApplication::focusWidget(), focus_holder(box));
            press_key(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), focus_holder(box));
        }
        type_keys(c.typed);
        press_key(Qt::Key_Tab);
        EXPECT_EQ(box->text().toStdString(), c.shown) << "was " << before.toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(EveryBoxThatSelects, SelectOnEntry,
                         ::testing::Combine(::testing::ValuesIn(kEntries), ::testing::Values(Enter::Click, Enter::Tab)),
                         [](const ::testing::TestParamInfo<std::tuple<EntryCase, Enter>>& info) {
                             std::string name;
                             for (const char* p = std::get<0>(info.param).name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name + (std::get<1>(info.param) == Enter::Click ? "_Click" : "_Tab");
                         });

}  // namespace
}  // namespace taviro::test
