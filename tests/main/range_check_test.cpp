// The chart range that the kinetics, time-scan and spectrum parameter dialogs (each opened from the
// Function menu) and the zoom dialog (the toolbar's Zoom) accept, with the program's
// registrations: all of them refuse and accept the same pairs, and none shows or keeps a range that
// is no number.
#include "main_fixture.h"
#include "shown_texts.h"

#include "core/codes.h"
#include "core/format.h"
#include "dialog_input.h"
#include "chart/dlgZoom.h"
#include "kinetic/dlgKinetic.h"
#include "main/function_windows.h"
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

}  // namespace
}  // namespace taviro::test
