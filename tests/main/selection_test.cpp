// Function selection, the system functions, the panels and the toolbar dispatch of the main window.
#include "main_fixture.h"

#include "core/codes.h"
#include "link/protocol.h"

#include <QAction>
#include <QPointer>

namespace taviro::test {
namespace {

class SelectionTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        wire_fake_function(FUNC_PHOTOMETRY, "frmPhotometry", "dlgPhotometry", &state.photometry_state.skip_dialog_once);
        wire_fake_function(FUNC_SPECTRUM, "frmSpectrum", "dlgSpectrum", &state.spectrum_state.skip_dialog_once);
        // As the start-up sequence leaves the window: the toolbar off, the menus on.
        main->toolbar_disable_function();
        main->enable_menus();
    }
};

TEST_F(SelectionTest, ShowsWindowThenDialogAndOffersSetupZeroRead)
{
    // A fractional target shows that panel 1 rounds to whole nanometres: 546.4 is shown as
    // "546nm".
    set_target_wavelength(state, 546.4);
    main->show();
    main->menu_action("mnuFuncPhotometry")->trigger();

    EXPECT_EQ(state.current_function, FUNC_PHOTOMETRY);
    QWidget* window = main->forms().loaded("frmPhotometry");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(modal_shown, QStringList{"dlgPhotometry"});
    EXPECT_EQ(main->panel_text(1), "546nm");
    EXPECT_TRUE(main->toolbar_button_enabled(1));
    EXPECT_TRUE(main->toolbar_button_enabled(2));
    EXPECT_TRUE(main->toolbar_button_enabled(3));
    EXPECT_FALSE(main->toolbar_button_enabled(15));
    EXPECT_TRUE(main->status_bar_enabled());
    // The window is held as a QWidget, so it is cast to ResultWindow before the two pointers can
    // be compared.
    EXPECT_EQ(state.forms->result_window(FUNC_PHOTOMETRY, false), dynamic_cast<ResultWindow*>(window));
}

TEST_F(SelectionTest, SkipFlagSuppressesTheDialogOnce)
{
    state.spectrum_state.skip_dialog_once = true;
    main->menu_action("mnuFuncSpectrum")->trigger();
    EXPECT_TRUE(modal_shown.isEmpty());
    // The selection itself clears the flag, which is why the second selection below shows the
    // dialog again.
    EXPECT_FALSE(state.spectrum_state.skip_dialog_once);
    EXPECT_EQ(state.current_function, FUNC_SPECTRUM);

    main->menu_action("mnuFuncSpectrum")->trigger();
    EXPECT_EQ(modal_shown, QStringList{"dlgSpectrum"});
}

TEST_F(SelectionTest, SelectingClosesEveryOtherWindowAndReloadsTheSameOne)
{
    // OK keeps the dialog loaded (a cancelled one is gone at once).
    modal_answer = [](QDialog*) { return int(QDialog::Accepted); };
    main->menu_action("mnuFuncPhotometry")->trigger();
    // A QPointer turns null when its widget is destroyed, so the checks below prove that the
    // windows were deleted and not merely hidden.
    QPointer<QWidget> photometry = main->forms().loaded("frmPhotometry");
    QPointer<QWidget> dialog = main->forms().loaded("dlgPhotometry");
    ASSERT_TRUE(photometry && dialog);

    main->menu_action("mnuFuncSpectrum")->trigger();
    EXPECT_TRUE(photometry.isNull());
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(state.forms->result_window(FUNC_PHOTOMETRY, false), nullptr);

    QPointer<QWidget> spectrum = main->forms().loaded("frmSpectrum");
    main->menu_action("mnuFuncSpectrum")->trigger();
    EXPECT_TRUE(spectrum.isNull());
    // Only presence is checked, not a different address: the new window may be allocated where the
    // old one was.
    EXPECT_NE(main->forms().loaded("frmSpectrum"), nullptr);
    // One photometry window and two spectrum windows; the dialogs are not in this count.
    EXPECT_EQ(windows_made, 3);
}

TEST_F(SelectionTest, FunctionWithoutWindowIsNotAvailableAndChangesNothing)
{
    // Gives the refused selections something to disturb: photometry must stay the current function
    // with its window loaded after each of them.
    main->menu_action("mnuFuncPhotometry")->trigger();
    // Drops the photometry dialog just logged, so the final check that no dialog opened covers the
    // refused selections alone.
    modal_shown.clear();
    // Menu entries by object name; the fixed-interval time scan has none and is selected directly.
    const struct {
        const char* name;
        const char* menu;
    } missing[] = {
        {"Time scan", "mnuFuncTimescan"}, {"Kinetic", "mnuFuncKinetic"},
        {"Quantitative", "mnuFuncQuant"}, {"Protein", "mnuFuncProtein"},
        {"Timescan2", nullptr},           {"Property setup", "mnuFuncSysSetup"},
        {"Verify bandwidth", "mnuFuncSysVerify"},
    };
    for (const auto& m : missing) {
        // One box is expected per entry, so a selection that stays silent leaves an unmet
        // expectation for the check after the loop.
        prompts.expect("The function is not available!");
        if (m.menu)
            main->menu_action(m.menu)->trigger();
        else
            main->select_function(FUNC_TIMESCAN2);
        EXPECT_EQ(state.current_function, FUNC_PHOTOMETRY) << m.name;
        EXPECT_NE(main->forms().loaded("frmPhotometry"), nullptr) << m.name;
    }
    EXPECT_TRUE(prompts.unmet().isEmpty());
    EXPECT_TRUE(modal_shown.isEmpty());
    for (const RecordedPrompt& p : prompts.shown())
        EXPECT_EQ(p.title, "System Message");
}

// One sequence of clicks on a spectrum window, each depending on the state left by the one before.
// Routes and state are checked along the way, the calls to the window once at the end, in order.
TEST_F(SelectionTest, ToolbarDispatchSetsRoutesAndCallsTheActiveWindow)
{
    ASSERT_TRUE(main->open_port(1, nullptr));  // a closed port refuses Zero and Read
    // A baseline taken with light: no Read is refused for its reference.
    state.spectra[0].fill(1e6);
    state.reference_signal.fill(1e6);
    main->menu_action("mnuFuncSpectrum")->trigger();
    // Selecting the function may have logged calls; the list compared below must begin with the
    // Zero.
    calls.clear();
    state.spectrum_state.overlay_screen = 0;
    // Four curves are held and slots 1 and 2 get different values, so that what Read resets can be
    // told from what it leaves.
    state.spectrum_state.curve_count = 4;
    state.spectra[1].fill(1.5);
    state.spectra[2].fill(2.5);

    main->tbToolBar_ButtonClick("Zero");
    EXPECT_EQ(state.reply_route, ROUTE_SPECTRUM);
    EXPECT_EQ(main->panel_text(6), "Preparing...");
    EXPECT_TRUE(state.measuring);
    main->tbToolBar_ButtonClick("Read");
    EXPECT_EQ(state.spectrum_state.curve_count, 0);
    EXPECT_EQ(state.spectra[1][790], 0.0);
    // Read wipes slot 1 but leaves slot 2 at 2.5. With curve_count back at 0, old values in a
    // later slot do not mean that a curve is there.
    EXPECT_EQ(state.spectra[2][0], 2.5);
    main->tbToolBar_ButtonClick("Auto");
    main->tbToolBar_ButtonClick("Peak");
    main->tbToolBar_ButtonClick("Report");
    main->tbToolBar_ButtonClick("Print");
    main->tbToolBar_ButtonClick("Stop");
    main->tbToolBar_ButtonClick("setup");  // keys compare exactly
    // Six of the clicks produce these eight calls, as some make two. Stop and the lower-case
    // "setup" add none.
    EXPECT_EQ(calls, (QStringList{"read_base_line", "read", "zoom_auto", "zoom_data", "search_peak",
                                  "search_valley", "report_make 0.5", "print_report"}));
    EXPECT_TRUE(main->toolbar_button_enabled(6));  // Stop gave the spectrum's end state
    EXPECT_EQ(state.preview_zoom, 0.5f);

    calls.clear();
    // Set directly and not through the menu, so no photometry window is loaded; the route must
    // still change although there is no window to call.
    state.current_function = FUNC_PHOTOMETRY;
    main->tbToolBar_ButtonClick("Read");  // the photometry window is gone: nothing to call
    EXPECT_EQ(state.reply_route, ROUTE_PHOTOMETRY);
    EXPECT_FALSE(state.photometry_state.zeroing);
}

TEST_F(SelectionTest, FileMenuAnswersFunctionsWithoutWindowsAndEmptyData)
{
    // With no function chosen, each of the four file actions must answer with its own box, hence
    // one expectation before each call.
    state.current_function = FUNC_IDLE;
    prompts.expect("The function is not available!");
    main->mnuFileExport_Click();
    prompts.expect("The function is not available!");
    main->mnuFilePrint_Click();
    prompts.expect("The function is not available!");
    main->mnuFilePrintPreview_Click();
    prompts.expect("The function is not available!");
    main->mnuFileSaveD_Click();

    main->menu_action("mnuFuncSpectrum")->trigger();
    // The spectrum has a window, so the refusal now depends on the data: with 0 curves the box
    // comes and ExportExcel is not called, with 1 curve it is.
    state.spectrum_state.curve_count = 0;
    prompts.expect("The data is empty!");
    main->mnuFileExport_Click();
    EXPECT_FALSE(calls.contains("ExportExcel"));
    state.spectrum_state.curve_count = 1;
    main->mnuFileExport_Click();
    EXPECT_TRUE(calls.contains("ExportExcel"));
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

TEST_F(SelectionTest, PanelsThreeAndFiveOpenTheirWindowsOnlyWhileEnabled)
{
    main->toolbar_enable_function();
    // These panels are clicked while the status bar is enabled, so an empty list means they open
    // nothing, not that they were switched off.
    for (int panel : {1, 2, 4, 6})
        main->sbStatusBar_PanelClick(panel);
    EXPECT_TRUE(modal_shown.isEmpty());
    main->sbStatusBar_PanelClick(3);
    main->sbStatusBar_PanelClick(5);
    // An assertion that ends the test, because the next line reads the second entry.
    ASSERT_EQ(modal_shown.size(), 2);
    EXPECT_EQ(modal_shown[1], "frmPortSet");

    main->toolbar_disable_function();
    main->sbStatusBar_PanelClick(3);
    main->sbStatusBar_PanelClick(5);
    // Still the two entries from before: the clicks on the disabled panels added nothing.
    EXPECT_EQ(modal_shown.size(), 2);
}

}  // namespace
}  // namespace taviro::test
