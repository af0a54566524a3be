// The chart range that the kinetics, time-scan and spectrum parameter dialogs (each opened from the
// Function menu) and the zoom dialog (the toolbar's Zoom) accept, with the program's
// registrations: all of them refuse and accept the same pairs, and none shows or keeps a range that
// is no number; File > Load parameter refuses a batch that stores one.
#include "main_fixture.h"
#include "shown_texts.h"
#include "system_fixture.h"

#include "core/codes.h"
#include "core/format.h"
#include "damaged_batch.h"
#include "dialog_input.h"
#include "chart/dlgZoom.h"
#include "kinetic/dlgKinetic.h"
#include "main/function_windows.h"
#include "quant/dlgQuant.h"
#include "spectrum/dlgSpectrum.h"
#include "timescan/dlgTimescan.h"
#include "timescan/timescan_dialog_calc.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace taviro::test {
namespace {

// A dialog's low and high boxes and its OK.
struct Fields {
    QLineEdit* low;
    QLineEdit* high;
    QPushButton* ok;
};

// Each dialog on its route, and the range its OK stores.
struct Dialog {
    const char* name;
    std::function<void(const std::function<void(const Fields&)>& on_dialog)> open;
    std::function<std::pair<double, double>()> stored;
};

class RangeCheck : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        register_function_windows(*main, state);
        main->show();
    }

    // Every dialog that takes a chart range, each opened as the operator opens it.
    std::vector<Dialog> dialogs()
    {
        // The parameter dialogs, shown modally by the Function menu.
        const auto from_function_menu = [this](int16_t code, std::function<Fields(QDialog*)> fields) {
            return [this, code, fields](const std::function<void(const Fields&)>& on_dialog) {
                modal_answer = [&](QDialog* d) {
                    const QPointer<QDialog> alive = d;
                    on_dialog(fields(d));
                    // The time scan's OK unloads its dialog.
                    return alive ? alive->result() : int(QDialog::Accepted);
                };
                main->select_function(code);
                modal_answer = nullptr;
            };
        };
        const auto spectrum_fields = [](QDialog* d) {
            auto* s = qobject_cast<dlgSpectrum*>(d);
            return Fields{s->txtInst[3], s->txtInst[4], s->cmdOk};
        };
        return {
            {"dlgKinetic",
             from_function_menu(FUNC_KINETIC,
                                [](QDialog* d) {
                                    auto* k = qobject_cast<dlgKinetic*>(d);
                                    return Fields{k->txtInst[4], k->txtInst[5], k->cmdOk};
                                }),
             [this] { return std::pair{state.kinetic_state.low_value, state.kinetic_state.high_value}; }},
            {"dlgTimescan",
             from_function_menu(FUNC_TIMESCAN,
                                [](QDialog* d) {
                                    auto* t = qobject_cast<dlgTimescan*>(d);
                                    return Fields{t->txtInst[kLowBox], t->txtInst[kHighBox], t->cmdOk};
                                }),
             [this] { return std::pair{state.timescan_state.low_value, state.timescan_state.high_value}; }},
            // The same dialog with "Fixed interval" ticked keeps the fixed-interval time scan's range.
            {"dlgTimescan fixed interval",
             from_function_menu(FUNC_TIMESCAN,
                                [](QDialog* d) {
                                    auto* t = qobject_cast<dlgTimescan*>(d);
                                    if (!t->Check2->isChecked())
                                        t->Check2->click();
                                    return Fields{t->txtInst[kLowBox], t->txtInst[kHighBox], t->cmdOk};
                                }),
             [this] { return std::pair{state.timescan2_state.low_value, state.timescan2_state.high_value}; }},
            {"dlgSpectrum", from_function_menu(FUNC_SPECTRUM, spectrum_fields),
             [this] { return std::pair{state.spectrum_state.low_value, state.spectrum_state.high_value}; }},
            // The toolbar's Zoom over the spectrum's chart, a window of its own; a refused OK leaves
            // it open, and Cancel closes it.
            {"dlgZoom",
             [this, spectrum_fields](const std::function<void(const Fields&)>& on_dialog) {
                 modal_answer = [spectrum_fields](QDialog* d) {
                     spectrum_fields(d).ok->click();
                     return d->result();
                 };
                 main->select_function(FUNC_SPECTRUM);
                 modal_answer = nullptr;
                 main->toolbar_enable_end_of_run();
                 main->toolbar_button(7)->trigger();
                 auto* zoom = qobject_cast<dlgZoom*>(main->forms().loaded("dlgZoom"));
                 ASSERT_NE(zoom, nullptr);
                 on_dialog(Fields{zoom->txtInst[2], zoom->txtInst[3], zoom->cmdOk});
                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                 if (auto* open = qobject_cast<dlgZoom*>(main->forms().loaded("dlgZoom"))) {
                     open->cmdCancel->click();
                     QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                 }
             },
             [this] { return std::pair{state.spectrum_state.display_low, state.spectrum_state.display_high}; }},
        };
    }
};

TEST_F(RangeCheck, EveryDialogRefusesTheSamePairs)
{
    const struct {
        const char* low;
        const char* high;
        bool accepted;
    } pairs[] = {
        {"0.000", "0.001", true},
        {"0.999", "1.000", true},
        {"-0.300", "-0.299", true},
        // The double-precision difference of these falls just short of 0.001.
        {"1.000", "1.001", false},
        {"2.999", "3.000", false},
        {"1.000", "1.000", false},
        {"2.000", "1.000", false},
    };
    for (const Dialog& dialog : dialogs()) {
        for (const auto& pair : pairs) {
            SCOPED_TRACE(testing::Message() << dialog.name << " " << pair.low << " .. " << pair.high);
            const std::pair<double, double> before = dialog.stored();
            prompts.clear();
            if (!pair.accepted)
                prompts.expect("High vaule - low value must >=0.001!");
            bool shown = false;
            dialog.open([&](const Fields& fields) {
                shown = true;
                enter(fields.low, pair.low);
                enter(fields.high, pair.high);
                fields.ok->click();
            });
            ASSERT_TRUE(shown);
            EXPECT_TRUE(prompts.unmet().isEmpty());
            if (pair.accepted) {
                EXPECT_TRUE(prompts.shown().empty());
                EXPECT_EQ(dialog.stored(), std::pair(val(pair.low), val(pair.high)));
                continue;
            }
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.shown()[0].title, "Warning");
            EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
            EXPECT_EQ(dialog.stored(), before);
        }
    }
}

// Numbers beyond a double, and a range too wide for a chart, typed into each dialog: no box shows
// a text that is no number once it is left, and OK refuses what a chart cannot draw or keeps
// numbers.
TEST_F(RangeCheck, NoDialogShowsOrKeepsARangeThatIsNoNumber)
{
    struct Outcome {
        bool refused = false;
        double low = 0;
        double high = 0;
    };
    const Outcome refused{true};
    const Outcome widest{false, -0.3, 3.0};
    const Outcome zero_to_one{false, 0, 1};
    // Kinetics limits the low value from below and the high value from above only; the other
    // parameter dialogs hold both to -0.3..3.0 ABS; the zoom's spectrum boxes are free.
    const struct {
        const char* why;
        const char* low;
        const char* high;
        std::map<std::string, Outcome> by_dialog;
    } cases[] = {
        {"a low beyond a double", "1e999", "3.000",
         {{"dlgKinetic", refused}, {"dlgTimescan", refused}, {"dlgTimescan fixed interval", refused},
          {"dlgSpectrum", refused}, {"dlgZoom", refused}}},
        {"a high beyond a double, below", "-0.300", "-1e999",
         {{"dlgKinetic", refused}, {"dlgTimescan", refused}, {"dlgTimescan fixed interval", refused},
          {"dlgSpectrum", refused}, {"dlgZoom", refused}}},
        {"a span beyond a double", "-1e308", "1e308",
         {{"dlgKinetic", widest}, {"dlgTimescan", widest}, {"dlgTimescan fixed interval", widest},
          {"dlgSpectrum", widest}, {"dlgZoom", refused}}},
        {"a text that is no number", "NaN", "1",
         {{"dlgKinetic", zero_to_one}, {"dlgTimescan", zero_to_one}, {"dlgTimescan fixed interval", zero_to_one},
          {"dlgSpectrum", zero_to_one}, {"dlgZoom", zero_to_one}}},
    };
    for (const Dialog& dialog : dialogs()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << dialog.name << ", " << c.why << ": " << c.low << " .. " << c.high);
            const Outcome& want = c.by_dialog.at(dialog.name);
            const std::pair<double, double> before = dialog.stored();
            prompts.clear();
            if (want.refused)
                prompts.expect("High vaule - low value must >=0.001!");
            bool shown = false;
            dialog.open([&](const Fields& fields) {
                shown = true;
                enter(fields.low, c.low);
                enter(fields.high, c.high);
                EXPECT_EQ(no_numbers({fields.low->text(), fields.high->text()}).join(" | ").toStdString(), "");
                fields.ok->click();
            });
            ASSERT_TRUE(shown);
            EXPECT_TRUE(prompts.unmet().isEmpty());
            EXPECT_EQ(prompts.shown().size(), want.refused ? 1u : 0u);
            EXPECT_EQ(dialog.stored(), want.refused ? before : std::pair(want.low, want.high));
        }
    }
}

// Batches whose stored chart range is no number, or a span no chart can draw (hand-edited or
// damaged), loaded by File > Load parameter: each function refuses them as damaged and keeps its
// range, its chart and its report.
class DamagedRangeBatch : public SystemFixture {
protected:
    DamagedRangeBatch() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        main->show();
    }
};

TEST_F(DamagedRangeBatch, ARangeThatIsNoNumberIsRefused)
{
    // A function's setup, OK'd as the operator leaves it; the ParaSeqNo of its stored low and high;
    // and its chart's value range, stored and shown.
    struct Function {
        const char* name;
        int16_t code;
        std::function<void(QDialog*)> setup;
        int low_row;
        int high_row;
        std::function<std::vector<double>()> range;
    };
    const Function functions[] = {
        {"spectrum", FUNC_SPECTRUM, [](QDialog* d) { qobject_cast<dlgSpectrum*>(d)->cmdOk->click(); }, 4, 5,
         [this] {
             const SpectrumState& s = state.spectrum_state;
             return std::vector{s.low_value, s.high_value, s.display_low, s.display_high};
         }},
        {"kinetics", FUNC_KINETIC, [](QDialog* d) { qobject_cast<dlgKinetic*>(d)->cmdOk->click(); }, 6, 7,
         [this] {
             const KineticState& k = state.kinetic_state;
             return std::vector{k.low_value, k.high_value, k.display_low, k.display_high};
         }},
        {"fixed-span time scan", FUNC_TIMESCAN, [](QDialog* d) { qobject_cast<dlgTimescan*>(d)->cmdOk->click(); }, 5,
         6,
         [this] {
             const TimescanState& t = state.timescan_state;
             return std::vector{t.low_value, t.high_value, t.display_low, t.display_high};
         }},
        {"fixed-interval time scan", FUNC_TIMESCAN2,
         [](QDialog* d) {
             auto* t = qobject_cast<dlgTimescan*>(d);
             t->Check2->click();
             t->cmdOk->click();
         },
         6, 7,
         [this] {
             const Timescan2State& t = state.timescan2_state;
             return std::vector{t.low_value, t.high_value, t.display_low, t.display_high};
         }},
        // Known factors keep the stored range as the chart's, and their concentrations over it
        // are its other axis: a steep parabola (Ka 1e300 times the ABS squared) takes a wide
        // range beyond a double.
        {"quantitation", FUNC_QUANTITATIVE,
         [](QDialog* d) {
             auto* q = qobject_cast<dlgQuant*>(d);
             q->Option1[2]->setChecked(true);
             q->tspFit->setCurrentIndex(2);
             q->standards_table().set_text(1, 1, "1e300");
             q->cmdOk->click();
         },
         2, 3,
         [this] {
             const QuantState& q = state.quant_state;
             return std::vector{q.low_value, q.high_value, q.conc_axis_min, q.conc_axis_max};
         }},
    };
    // The stored rows replaced: the low row, the high row, or both.
    const struct {
        const char* why;
        const char* low;
        const char* high;
    } damages[] = {
        {"a low that is no number", "nan", nullptr},
        {"a high beyond a double", nullptr, "1e999"},
        {"an infinite low", "-inf", nullptr},
        {"a span beyond a double", "-1e308", "1e308"},
        {"a span no chart can draw", "-1e37", "1e37"},
        {"a span the known factors take beyond a double", "-1e30", "1e30"},
    };
    prompts.allow("Please press RUN");
    for (const Function& f : functions) {
        SCOPED_TRACE(f.name);
        modal_answer = [&f](QDialog* d) {
            const QPointer<QDialog> alive = d;
            f.setup(d);
            // The time scan's OK unloads its dialog.
            return alive ? alive->result() : int(QDialog::Accepted);
        };
        main->select_function(f.code == FUNC_TIMESCAN2 ? FUNC_TIMESCAN : f.code);
        modal_answer = nullptr;
        ASSERT_EQ(state.current_function, f.code);
        // A copy takes every row of its batch's name, whatever the function.
        exec_sql(QStringLiteral("DELETE FROM parameter"), {});
        prompts.expect_input("batch name", QStringLiteral("good"));
        main->mnuFileSaveP_Click();
        ASSERT_TRUE(prompts.unmet().isEmpty());

        for (const auto& damage : damages) {
            SCOPED_TRACE(damage.why);
            // Each damaged row in turn, over a copy of the copy before.
            exec_sql(QStringLiteral("DELETE FROM parameter WHERE BatchName <> 'good'"), {});
            QString name = QStringLiteral("good");
            for (const auto& [row, value] : {std::pair{f.low_row, damage.low}, std::pair{f.high_row, damage.high}}) {
                if (!value)
                    continue;
                const QString copy = name + QStringLiteral("copy");
                ASSERT_TRUE(copy_batch_with(false, name, copy, {QString(), row}, QString::fromLatin1(value)));
                name = copy;
            }
            const std::vector<double> before = f.range();
            prompts.expect("The batch is damaged and was not loaded.");
            open_batch(false, name);
            EXPECT_TRUE(prompts.unmet().isEmpty());
            EXPECT_EQ(state.current_function, f.code);
            EXPECT_EQ(f.range(), before);
            EXPECT_EQ(no_numbers(chart_frame_texts(state)).join(" | ").toStdString(), "");
            EXPECT_EQ(no_numbers(report_preview_texts(*main)).join(" | ").toStdString(), "");
        }
    }
}

}  // namespace
}  // namespace taviro::test
