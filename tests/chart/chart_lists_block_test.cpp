// The chart-with-lists block as each chart result window builds it: it fills its window at every
// size, its tabs show one list at a time, and a click on a read-out reaches the window only where
// the read-outs take typed values.

#include "chart/chart_lists_block.h"

#include "core/defaults.h"
#include "core/shared_state.h"
#include "doubles/scripted_prompts.h"
#include "kinetic/frmKinetic.h"
#include "layout_check.h"
#include "platform/grid.h"
#include "spectrum/frmSpectrum.h"
#include "test_env.h"
#include "timescan/frmTimescan.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace taviro {
namespace {

// The window with its working part shown, as the Function menu leaves it.
template <typename Window>
ChartListsWindow* shown(Window* w)
{
    w->set_form_visible(true);
    return w;
}

struct WindowCase {
    const char* name;
    std::function<ChartListsWindow*(SharedState&)> make;
    const char* typed_prompt;  // the input box a read-out click opens; null: none
};

class ChartListsBlockTest : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override
    {
        set_default_parameters(state);
        window.reset(GetParam().make(state));
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        test::expect_prompts_settled(prompts);
    }

    QWidget* block() const { return window->lblValue[0]->parentWidget(); }

    ScriptedPrompts prompts;
    SharedState state;
    std::unique_ptr<ChartListsWindow> window;
};

TEST_P(ChartListsBlockTest, FillsItsWindowAtEverySize)
{
    ASSERT_NE(qobject_cast<ChartListsBlock*>(block()), nullptr);
    for (const QSize size : {QSize(900, 600), QSize(1300, 800), test::least_whole_size(window.get())}) {
        window->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(block()->geometry(), window->rect()) << size.width() << "x" << size.height();
        // The lists sit beside the chart, inside the block.
        EXPECT_TRUE(block()->rect().contains(window->tspData->geometry()));
        EXPECT_TRUE(block()->rect().contains(window->cmdQuickPrint[1]->geometry()));
    }
}

TEST_P(ChartListsBlockTest, TabsShowOneListAtATime)
{
    for (int tab : {3, 2, 1}) {
        QTest::mouseClick(window->tspData, Qt::LeftButton, {}, window->tspData->tabRect(tab - 1).center());
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(window->Frame1[size_t(f)]->isVisible(), f == tab - 1) << "tab " << tab << ", frame " << f;
    }
}

TEST_P(ChartListsBlockTest, ReadoutClickOpensTheTypedValueBoxWhereTheWindowTakesOne)
{
    if (GetParam().typed_prompt) {
        prompts.expect_input(GetParam().typed_prompt, std::nullopt);
        prompts.expect("Invalid input!");
    }
    for (QLabel* readout : window->lblValue) {
        if (!readout->isVisible())
            continue;
        QTest::mouseClick(readout, Qt::LeftButton);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ChartListsBlockTest,
    ::testing::Values(
        WindowCase{"Spectrum", [](SharedState& s) { return shown(new frmSpectrum(s)); }, "Input the wavelength(nm):"},
        WindowCase{"Timescan", [](SharedState& s) { return shown(new frmTimescan(s)); }, "Input the time(sec):"},
        WindowCase{"Kinetic", [](SharedState& s) { return shown(new frmKinetic(s)); }, nullptr}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taviro
