// The fixed-interval window as the main window reaches it: selected by its procedure, by the
// time scan dialog's "Fixed interval", and driven by the toolbar.
#include "main/main_fixture.h"

#include "main/function_windows.h"

#include "timescan/dlgTimescan.h"
#include "timescan/frmTimescan2.h"

#include "chart/chart_picture.h"
#include "chart/dlgZoom.h"

#include "platform/grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>

namespace taviro::test {
namespace {

class Timescan2Main : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        register_function_windows(*main, state);
    }
};

TEST_F(Timescan2Main, SelectionShowsTheWindowThenItsDialog)
{
    main->select_function(FUNC_TIMESCAN2);
    EXPECT_EQ(state.current_function, FUNC_TIMESCAN2);
    auto* window = qobject_cast<frmTimescan2*>(main->forms().loaded("frmTimescan2"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->fgdTrack->isVisibleTo(window));
    EXPECT_EQ(modal_shown, QStringList{"dlgTimescan"});
    EXPECT_EQ(state.forms->result_window(FUNC_TIMESCAN2, false), window);

    // A data batch load skips the dialog once.
    modal_shown.clear();
    state.timescan2_state.skip_dialog_once = true;
    main->select_function(FUNC_TIMESCAN2);
    EXPECT_TRUE(modal_shown.isEmpty());
    EXPECT_FALSE(state.timescan2_state.skip_dialog_once);
}

TEST_F(Timescan2Main, FixedIntervalTickedInTheDialogOpensTheWindow)
{
    state.current_function = FUNC_TIMESCAN;
    auto* dialog = qobject_cast<dlgTimescan*>(main->forms().ensure_loaded("dlgTimescan"));
    ASSERT_NE(dialog, nullptr);
    dialog->Check2->click();
    dialog->cmdOk->click();
    EXPECT_EQ(state.current_function, FUNC_TIMESCAN2);
    auto* window = qobject_cast<frmTimescan2*>(main->forms().loaded("frmTimescan2"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Timescan-Fixed interval");
    EXPECT_TRUE(window->picTimescan->isVisibleTo(window));
}

TEST_F(Timescan2Main, ToolbarDrivesTheWindow)
{
    ASSERT_TRUE(main->open_port(1, nullptr));  // a closed port refuses Zero and Read
    state.timescan2_state.skip_dialog_once = true;
    main->select_function(FUNC_TIMESCAN2);
    auto* window = qobject_cast<frmTimescan2*>(main->forms().loaded("frmTimescan2"));
    ASSERT_NE(window, nullptr);
    state.timescan2_state.overlay_screen = 1;
    main->tbToolBar_ButtonClick("Read");
    EXPECT_EQ(state.reply_route, ROUTE_TIMESCAN2);
    EXPECT_EQ(state.timescan2_state.curve_count, 1);
    EXPECT_TRUE(state.measuring);
    main->tbToolBar_ButtonClick("Stop");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_FALSE(state.measuring);
    EXPECT_TRUE(main->toolbar_button_enabled(7));  // Zoom in the end-of-run state

    // Zoom opens the dialog over the value range; its OK redraws the window.
    main->tbToolBar_ButtonClick("Zoom");
    QPointer<dlgZoom> z = main->findChild<dlgZoom*>();
    ASSERT_TRUE(z);
    z->txtInst[2]->setText("0.5");
    z->txtInst[3]->setText("1.5");
    z->cmdOk_Click();
    EXPECT_DOUBLE_EQ(state.timescan2_state.display_low, 0.5);
    EXPECT_DOUBLE_EQ(state.timescan2_state.display_high, 1.5);
    EXPECT_EQ(window->lblValue[0]->text(), "Time=0.0sec  Data=0.000");

    // Closing the window mid-run sends the readings home.
    main->tbToolBar_ButtonClick("Read");
    window->close();
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(state.current_function, FUNC_IDLE);
}

}  // namespace
}  // namespace taviro::test
