// The toolbar states on the real main window: buttons, status bar, menus and the measuring flag.
#include "main_fixture.h"

#include "core/codes.h"

#include <QAction>
#include <set>

namespace taviro::test {
namespace {

struct StateCase {
    const char* name;
    // A common state's procedure; null: the end-of-run state with `function` current.
    void (MainForm::*procedure)();
    // Written to current_function just before the step; with a null procedure, the end-of-run
    // state is chosen by it.
    int16_t function;
    std::set<int> enabled;  // positions 1..16; separators 5 and 14 included
    int status_bar;         // 1 enabled, 0 disabled, -1 unchanged
    bool menus;
    bool measuring;
};

// Position 4, Stop, is the one left out.
const std::set<int> all_but_stop = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The first three rows call a procedure directly and pass function 0; the others go through
// toolbar_enable_end_of_run. Measuring is true in exactly the rows whose menus are off. Only
// enable_656 leaves the status bar as it was.
const StateCase state_cases[] = {
    {"disable_function", &MainForm::toolbar_disable_function, 0, {}, 0, false, true},
    {"enable_stop", &MainForm::toolbar_enable_stop, 0, {4}, 0, false, true},
    {"enable_function", &MainForm::toolbar_enable_function, 0, {1, 2, 3}, 1, true, false},
    {"enable_photometry", nullptr, FUNC_PHOTOMETRY, {1, 2, 3, 5, 14, 15, 16}, 1, true, false},
    {"enable_quant", nullptr, FUNC_QUANTITATIVE, {1, 2, 3, 5, 14, 15, 16}, 1, true, false},
    // The protein assay has the quantitation's state.
    {"enable_protein", nullptr, FUNC_PROTEIN, {1, 2, 3, 5, 14, 15, 16}, 1, true, false},
    {"enable_spectrum", nullptr, FUNC_SPECTRUM, all_but_stop, 1, true, false},
    {"enable_timescan", nullptr, FUNC_TIMESCAN, {1, 2, 3, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16}, 1, true, false},
    {"enable_timescan2", nullptr, FUNC_TIMESCAN2, {1, 2, 3, 5, 6, 7, 8, 14, 15, 16}, 1, true, false},
    {"enable_kinetic", nullptr, FUNC_KINETIC, {1, 2, 3, 5, 6, 7, 8, 14, 15, 16}, 1, true, false},
    {"enable_656", nullptr, FUNC_VERIFY, {3, 5, 14}, -1, true, false},
};

class ToolbarStateTest : public MainFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ToolbarStateTest, SetsButtonsStatusBarMenusAndMeasuring)
{
    const StateCase& c = GetParam();
    // Start from the opposite of what the state should give, so every switch shows.
    for (bool status_start : {false, true}) {
        // The spectrum is set first because toolbar_enable_end_of_run picks its state by
        // current_function; that state turns on the menus and all buttons but Stop, the opposite
        // of what disable_function and enable_stop expect.
        state.current_function = FUNC_SPECTRUM;
        if (c.menus)
            main->toolbar_disable_function();
        else
            main->toolbar_enable_end_of_run();
        // The status bar and the flag are set after the preparation, which writes both itself and
        // would overwrite them.
        main->set_status_bar_enabled(status_start);
        state.measuring = !c.measuring;

        state.current_function = c.function;
        if (c.procedure)
            (main.get()->*c.procedure)();
        else
            main->toolbar_enable_end_of_run();

        // Positions missing from the set are checked as well: for enable_656, 3, 5 and 14 must be
        // on and the other thirteen off.
        for (int position = 1; position <= 16; ++position)
            EXPECT_EQ(main->toolbar_button_enabled(position), c.enabled.count(position) == 1)
                << c.name << " position " << position;
        // For -1 the start value is the expected one: enable_656 must keep false in the first pass
        // and true in the second, so one pass alone could not tell "unchanged" from a fixed value.
        const bool expected_status = c.status_bar == -1 ? status_start : c.status_bar == 1;
        EXPECT_EQ(main->status_bar_enabled(), expected_status) << c.name;
        for (QAction* item : main->menu_items())
            EXPECT_EQ(item->isEnabled(), c.menus) << c.name << " " << item->objectName().toStdString();
        EXPECT_EQ(state.measuring, c.measuring) << c.name;
    }
}

// GoogleTest takes the row's name as the test's suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllStates, ToolbarStateTest, ::testing::ValuesIn(state_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFixture, OpensWithEverythingDisabledAndSixteenKeyedButtons)
{
    // Indexed by position - 1; null marks the separators, positions 5 and 14, which have no key or
    // icon to check.
    const char* keys[16] = {"Setup", "Zero", "Read", "Stop", nullptr, "Auto", "Zoom", "Original", "Peak",
                            "Smooth", "Derivative", "Scan add", "Color", nullptr, "Report", "Print"};
    for (int position = 1; position <= 16; ++position) {
        QAction* button = main->toolbar_button(position);
        EXPECT_FALSE(button->isEnabled()) << position;
        if (keys[position - 1]) {
            EXPECT_EQ(button->data().toString(), QString::fromLatin1(keys[position - 1]));
            EXPECT_FALSE(button->icon().isNull()) << position;
        } else {
            EXPECT_TRUE(button->isSeparator()) << position;
        }
    }
    EXPECT_FALSE(main->status_bar_enabled());
    EXPECT_TRUE(state.measuring);
    EXPECT_EQ(main->panel_text(1), "0nm");
    EXPECT_EQ(main->panel_text(2), "0.000A");
    EXPECT_EQ(main->panel_text(4), "Off-line");
    EXPECT_EQ(main->panel_text(6), "");
    EXPECT_EQ(main->windowTitle(), "Taviro UV-Vis");
}

// Outside a registered function the end-of-run state has no row to give: nothing changes.
TEST_F(MainFixture, EndOfRunOutsideAFunctionLeavesTheToolbar)
{
    // toolbar_enable_stop gives a recognisable start, with position 4 alone on, the status bar off
    // and measuring set, so a state applied by mistake would show. The cast gives the braced list
    // one element type.
    for (int16_t function : {FUNC_IDLE, FUNC_SYSTEM_SETUP, int16_t(0)}) {
        main->toolbar_enable_stop();
        state.current_function = function;
        main->toolbar_enable_end_of_run();
        for (int position = 1; position <= 16; ++position)
            EXPECT_EQ(main->toolbar_button_enabled(position), position == 4) << function << " " << position;
        EXPECT_FALSE(main->status_bar_enabled());
        EXPECT_TRUE(state.measuring);
    }
}

TEST_F(MainFixture, MenusSkipInvisibleItems)
{
    // The menus are turned off before enable_menus runs, so that mnuFileExit found enabled at the
    // end is its work.
    QAction* about = main->menu_action("mnuHelpAbout");
    ASSERT_NE(about, nullptr);
    main->toolbar_disable_function();
    about->setVisible(false);
    main->enable_menus();
    EXPECT_FALSE(about->isEnabled());
    EXPECT_TRUE(main->menu_action("mnuFileExit")->isEnabled());
}

}  // namespace
}  // namespace taviro::test
