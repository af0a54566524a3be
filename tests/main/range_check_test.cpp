// The chart range that the kinetics and time-scan parameter dialogs accept, each opened from the
// Function menu with the program's registrations: both refuse and accept the same pairs.
#include "main_fixture.h"

#include "core/codes.h"
#include "core/format.h"
#include "dialog_input.h"
#include "kinetic/dlgKinetic.h"
#include "main/function_windows.h"
#include "platform/param_dialog.h"
#include "timescan/dlgTimescan.h"
#include "timescan/timescan_dialog_calc.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <utility>

namespace taviro::test {
namespace {

class RangeCheck : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        register_function_windows(*main, state);
        main->show();
    }
};

TEST_F(RangeCheck, KineticsAndTimeScanRefuseTheSamePairs)
{
    using Boxes = std::pair<QLineEdit*, QLineEdit*>;
    struct Dialog {
        int16_t code;
        const char* name;
        std::function<Boxes(QDialog*)> low_high;
        std::function<std::pair<double, double>()> stored;
    };
    const Dialog dialogs[] = {
        {FUNC_KINETIC, "dlgKinetic",
         [](QDialog* d) {
             auto* k = qobject_cast<dlgKinetic*>(d);
             return Boxes{k->txtInst[4], k->txtInst[5]};
         },
         [this] { return std::pair{state.kinetic_state.low_value, state.kinetic_state.high_value}; }},
        {FUNC_TIMESCAN, "dlgTimescan",
         [](QDialog* d) {
             auto* t = qobject_cast<dlgTimescan*>(d);
             return Boxes{t->txtInst[kLowBox], t->txtInst[kHighBox]};
         },
         [this] { return std::pair{state.timescan_state.low_value, state.timescan_state.high_value}; }},
    };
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
    for (const Dialog& dialog : dialogs) {
        for (const auto& pair : pairs) {
            SCOPED_TRACE(testing::Message() << dialog.name << " " << pair.low << " .. " << pair.high);
            const std::pair<double, double> before = dialog.stored();
            prompts.clear();
            if (!pair.accepted)
                prompts.expect("High vaule - low value must >=0.001!");
            modal_answer = [&](QDialog* d) {
                const auto [low, high] = dialog.low_high(d);
                enter(low, pair.low);
                enter(high, pair.high);
                dynamic_cast<ParameterDialog*>(d)->cmdOk->click();
                // The time scan's OK unloads its dialog.
                return pair.accepted ? int(QDialog::Accepted) : d->result();
            };
            main->select_function(dialog.code);
            modal_answer = nullptr;
            ASSERT_EQ(modal_shown.last(), dialog.name);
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

}  // namespace
}  // namespace taviro::test
