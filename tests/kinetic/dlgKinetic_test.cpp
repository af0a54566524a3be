// The kinetics parameter dialog driven offscreen: controls, clamps, wavelength list, OK's range
// check and change test, OK by Enter, Cancel, Clear data, tabs and layout.
#include "kinetic/dlgKinetic.h"

#include "core/shared_state.h"
#include "kinetic/kinetic_window_procs.h"
#include "doubles/scripted_prompts.h"
#include "platform/window_units.h"
#include "dialog_input.h"
#include "test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace taviro::test {
namespace {

// Each test builds the dialog on a SharedState record and a window double that counts clear_form
// calls, then checks either what the controls show or what a button left in the record. Data goes
// from the record into the controls when the dialog is constructed, is limited box by box as focus
// leaves, and goes back when OK is accepted. A record must therefore be set up before the dialog
// is created. Tests that loop over cases put the record and the clear count back themselves,
// because OK writes into the same state that the next dialog loads.
class FakeKineticWindow : public KineticWindowProcs {
public:
    void clear_form() override { ++clears; }
    int clears = 0;
};

class KineticDialog : public ::testing::Test {
protected:
    // Runs after each test, so a test that scripts no prompt goes through the same check as one
    // that does.
    void TearDown() override { expect_prompts_settled(prompts); }

    // The test framework makes a new fixture object for each test, so these start at their
    // defaults. Dialogs are given state and window by reference and pointer; as locals of the test
    // body they are gone before these members are.
    ScriptedPrompts prompts;
    SharedState state;
    FakeKineticWindow window;
};

TEST_F(KineticDialog, LoadFillsControlsFromTheRecord)
{
    dlgKinetic dlg(state, &window);
    EXPECT_EQ(dlg.windowTitle(), "Setup Kinetic");
    ASSERT_EQ(dlg.tsp1->count(), 3);
    EXPECT_EQ(dlg.tsp1->tabText(0), "Instrument");
    EXPECT_EQ(dlg.tsp1->tabText(1), "Option");
    EXPECT_EQ(dlg.tsp1->tabText(2), "Report");
    EXPECT_EQ(dlg.current_tab, 0);
    // The dialog has not been shown, so isVisible() would be false for all three pages.
    // isVisibleTo() tells which page would appear once the dialog is.
    EXPECT_TRUE(dlg.Frame1[0]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame1[1]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame1[2]->isVisibleTo(&dlg));
    // The expected size goes through the unit conversion too, so the check does not depend on the
    // screen's resolution.
    EXPECT_EQ(dlg.width(), twips_to_px(&dlg, 6000));
    EXPECT_EQ(dlg.height(), twips_to_px(&dlg, 6000));

    const char* captions[8] = {"Wavelength(nm)=", "Sampling number=", "Lag time(sec)=", "Rate time(sec)=",
                               "Delay time(sec)=", "Low value(ABS)=", "High value(ABS)=", "Factor="};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dlg.lblInst[i]->text(), captions[i]);
    EXPECT_EQ(dlg.lblStandard->text(), "Unit=");
    EXPECT_EQ(dlg.cmbInst->currentText(), "500");
    // The 500 above is edit text, not a list entry: the list starts empty and fills as wavelengths
    // are entered.
    EXPECT_EQ(dlg.cmbInst->count(), 0);
    EXPECT_EQ(dlg.cmbInst->toolTip(), "Number from 330 to 1100");
    const char* texts[7] = {"5", "2", "15", "0", "0.000", "3.000", "1.000"};
    const char* tips[7] = {"Number from 2 to 99",         "Number from 2 to 9999",       "Number from 15 to 9999",
                           "Number from 0 to 50",         "Number from -0.300 to 3.000", "Number from -0.300 to 3.000",
                           "Number from 0 to 10000"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(dlg.txtInst[i]->text(), texts[i]) << i;
        EXPECT_EQ(dlg.txtInst[i]->toolTip(), tips[i]) << i;
    }
    // The order matters as well as the names. Other tests choose units by index, 2 for U/L and 6
    // for mg/dL, and the last entry is what an unknown unit falls back to.
    EXPECT_EQ(items(dlg.cmbUnit), QStringList({"None", "G/dL", "U/L", "G/L", "ug/dL", "ABS", "mg/dL", "OD", "mABS",
                                               "U/mL", "ug/mL", "mEq/L", "mmol/L", "umol/L", "ng/mL"}));
    EXPECT_FALSE(dlg.cmbUnit->isEditable());
    EXPECT_EQ(dlg.cmbUnit->currentText(), "None");
    EXPECT_EQ(dlg.cmbUnit->toolTip(), "Select unit");
    EXPECT_EQ(dlg.chkStandard[0]->text(), "Auto zoom in/out data");
    EXPECT_FALSE(dlg.chkStandard[0]->isChecked());

    const char* report[5] = {"Laboratory=", "Subject=", "Operator=", "Remark=", "Additional printing:"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dlg.lblReport[i]->text(), report[i]);
    const char* report_texts[4] = {"My laboratory", "Sample", "Operator", ""};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dlg.txtReport[i]->text(), report_texts[i]);
        EXPECT_EQ(dlg.txtReport[i]->toolTip(), "Enter text");
    }
    const char* prints[6] = {"Print present date.", "Print page number.", "Print parameter setup.",
                             "Print track data.",   "Print sampled data.", "Print output data."};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dlg.Check1[i]->text(), prints[i]);
        EXPECT_TRUE(dlg.Check1[i]->isChecked());
    }
    EXPECT_EQ(dlg.cmdClear->text(), "Clear data");
    EXPECT_EQ(dlg.cmdOk->text(), "OK");
    EXPECT_EQ(dlg.cmdCancel->text(), "Cancel");
}

TEST_F(KineticDialog, ReloadShowsAStoredRecord)
{
    KineticState& k = state.kinetic_state;
    // The box shows whole nanometres, so 656.4 appears as 656. The low, high and factor boxes show
    // three decimals, so 1.23456 appears as 1.235.
    k.wavelength_text = "656.4";
    k.sampling_number = 12;
    k.lag_time = 30;
    k.rate_time = 120;
    k.delay_time = 7;
    k.low_value = -0.25;
    k.high_value = 1.23456;
    k.factor = 1234.5;
    k.unit = "mmol/L";
    k.auto_zoom = 1;
    k.report_text = {"Lab", "S", "Op", "R"};
    // This one field is switched off to show which box it drives: Check1[4] must be clear while
    // its neighbour Check1[5] stays ticked.
    k.print_sampled_data = 0;
    dlgKinetic dlg(state, &window);
    EXPECT_EQ(dlg.cmbInst->currentText(), "656");
    const char* texts[7] = {"12", "30", "120", "7", "-0.250", "1.235", "1234.500"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dlg.txtInst[i]->text(), texts[i]) << i;
    EXPECT_EQ(dlg.cmbUnit->currentText(), "mmol/L");
    EXPECT_TRUE(dlg.chkStandard[0]->isChecked());
    EXPECT_EQ(dlg.txtReport[3]->text(), "R");
    EXPECT_FALSE(dlg.Check1[4]->isChecked());
    EXPECT_TRUE(dlg.Check1[5]->isChecked());
}

TEST_F(KineticDialog, WavelengthBoxLimitsAndCollectsTypedWavelengths)
{
    dlgKinetic dlg(state, &window);
    // The steps share one dialog, so each list builds on the one before. Typing 2000 shows the
    // limited 1110, but the search looks for 2000, finds nothing and appends 1110; typing 1110
    // finds it and adds nothing. 1105.0 adds nothing although no entry has that exact text. A half
    // rounds up: 656.5 gives 657, where rounding to even would give 656.
    const struct {
        const char* typed;
        const char* shown;
        QStringList list;
    } steps[] = {
        {"1105", "1105", {"1105"}},
        {"2000", "1110", {"1105", "1110"}},
        // Compared as typed: 2000 again adds a second 1110.
        {"2000", "1110", {"1105", "1110", "1110"}},
        {"1110", "1110", {"1105", "1110", "1110"}},
        {"200", "330", {"1105", "1110", "1110", "330"}},
        {"abc", "330", {"1105", "1110", "1110", "330", "330"}},
        {"1105.0", "1105", {"1105", "1110", "1110", "330", "330"}},
        {"656.5", "657", {"1105", "1110", "1110", "330", "330", "657"}},
    };
    for (const auto& s : steps) {
        enter(dlg.cmbInst, s.typed);
        EXPECT_EQ(dlg.cmbInst->currentText(), s.shown) << s.typed;
        EXPECT_EQ(items(dlg.cmbInst), s.list) << s.typed;
    }
    // Opening the list is no leaving of the box.
    dlg.cmbInst->setEditText("2000");
    // This focus reason means that a popup took the focus. Limiting here would turn 2000 into 1110
    // and add an entry while the user is still choosing from the list.
    focus_out(dlg.cmbInst, Qt::PopupFocusReason);
    EXPECT_EQ(dlg.cmbInst->currentText(), "2000");
}

TEST_F(KineticDialog, BoxesAreLimitedWhenTheFocusLeaves)
{
    dlgKinetic dlg(state, &window);
    // Boxes 0 to 3 hold whole numbers: 2.5 becomes 3 and 60.4 becomes 60. Low (4) is limited at
    // the bottom alone, so 5 stays, and high (5) at the top alone, so -7 stays; the pair is judged
    // later, by OK. Text without a number counts as 0 before the limits, giving 2 in box 0 but
    // 0.000 in box 5, while 2.5x keeps its leading 2.5.
    const struct {
        int index;
        const char* typed;
        const char* shown;
    } cases[] = {
        {0, "1", "2"},          {0, "100", "99"},        {0, "2.5", "3"},       {0, "abc", "2"},
        {0, "50", "50"},        {1, "0", "2"},           {1, "10000", "9999"},  {1, "9999", "9999"},
        {2, "14", "15"},        {2, "20000", "9999"},    {2, "60.4", "60"},     {3, "-1", "0"},
        {3, "51", "50"},        {3, "10", "10"},         {4, "-1", "-0.300"},   {4, "5", "5.000"},
        {4, "0.1234", "0.123"}, {5, "4", "3.000"},       {5, "-7", "-7.000"},   {5, "abc", "0.000"},
        {6, "-2", "0.000"},     {6, "12345", "10000.000"}, {6, "2.5x", "2.500"},
    };
    for (const auto& c : cases) {
        enter(dlg.txtInst[c.index], c.typed);
        EXPECT_EQ(dlg.txtInst[c.index]->text(), c.shown) << c.index << " " << c.typed;
    }
}

TEST_F(KineticDialog, EnteringABoxSelectsItsText)
{
    dlgKinetic dlg(state, &window);
    // One parameter box and one report box stand for the two groups of text boxes.
    expect_selects_on_entry({dlg.txtInst[2], dlg.txtReport[0]});
}

TEST_F(KineticDialog, OkChangeTest)
{
    using Edit = std::function<void(dlgKinetic&)>;
    // A change counts when the value to be stored differs from the record, not when a box was
    // edited: 500.2 rounds back to 500 and is no change. Zoom, report texts and print options do
    // not count either, so editing them keeps the measured samples.
    const struct {
        const char* what;
        Edit edit;
        bool changed;
    } cases[] = {
        {"nothing", [](dlgKinetic&) {}, false},
        {"auto zoom, report text, print option",
         [](dlgKinetic& d) {
             d.chkStandard[0]->setChecked(true);
             d.txtReport[1]->setText("Serum 4");
             d.Check1[3]->setChecked(false);
         },
         false},
        {"same wavelength retyped", [](dlgKinetic& d) { enter(d.cmbInst, "500.2"); }, false},
        {"wavelength", [](dlgKinetic& d) { enter(d.cmbInst, "340"); }, true},
        {"same sampling number", [](dlgKinetic& d) { enter(d.txtInst[0], "5"); }, false},
        {"sampling number", [](dlgKinetic& d) { enter(d.txtInst[0], "2.5"); }, true},
        {"lag", [](dlgKinetic& d) { enter(d.txtInst[1], "3"); }, true},
        {"rate", [](dlgKinetic& d) { enter(d.txtInst[2], "16"); }, true},
        {"delay", [](dlgKinetic& d) { enter(d.txtInst[3], "1"); }, true},
        {"low", [](dlgKinetic& d) { enter(d.txtInst[4], "0.1"); }, true},
        {"high", [](dlgKinetic& d) { enter(d.txtInst[5], "2"); }, true},
        {"same factor", [](dlgKinetic& d) { enter(d.txtInst[6], "1"); }, false},
        {"factor", [](dlgKinetic& d) { enter(d.txtInst[6], "2"); }, true},
        {"unit", [](dlgKinetic& d) { d.cmbUnit->setCurrentIndex(2); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // OK of the previous case wrote into this record. It has to be back at its defaults before
        // the dialog is built, since the dialog loads it then and the change test compares with
        // it.
        state.kinetic_state = {};
        window.clears = 0;
        dlgKinetic dlg(state, &window);
        c.edit(dlg);
        dlg.cmdOk->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(state.kinetic_state.parameter_changed, c.changed);
        EXPECT_EQ(window.clears, c.changed ? 1 : 0);
        // A second OK without a change keeps the samples.
        dlg.cmdOk->click();
        // The first OK stored the new values, so the second one compares equal and must also take
        // the flag back to false.
        EXPECT_FALSE(state.kinetic_state.parameter_changed);
        EXPECT_EQ(window.clears, c.changed ? 1 : 0);
    }
}

TEST_F(KineticDialog, OkStoresWhatTheControlsHold)
{
    dlgKinetic dlg(state, &window);
    enter(dlg.cmbInst, "1105");
    enter(dlg.txtInst[0], "2.5");
    enter(dlg.txtInst[1], "2");
    enter(dlg.txtInst[2], "60");
    enter(dlg.txtInst[3], "10");
    enter(dlg.txtInst[4], "-0.1");
    enter(dlg.txtInst[5], "1.5");
    enter(dlg.txtInst[6], "12.5");
    dlg.cmbUnit->setCurrentIndex(6);
    dlg.chkStandard[0]->setChecked(true);
    dlg.txtReport[3]->setText("remark");
    // Unticking every other box gives the pattern 0 1 0 1 0 1 below, so two neighbouring print
    // fields stored the wrong way round would show up.
    for (int i : {0, 2, 4})
        dlg.Check1[i]->setChecked(false);
    dlg.cmdOk->click();
    const KineticState& k = state.kinetic_state;
    EXPECT_EQ(k.wavelength_text, "1105");
    EXPECT_EQ(k.sampling_number, 3);
    EXPECT_EQ(k.lag_time, 2);
    EXPECT_EQ(k.rate_time, 60);
    EXPECT_EQ(k.delay_time, 10);
    EXPECT_DOUBLE_EQ(k.low_value, -0.1);
    EXPECT_DOUBLE_EQ(k.high_value, 1.5);
    EXPECT_DOUBLE_EQ(k.factor, 12.5);
    EXPECT_EQ(k.unit, "mg/dL");
    EXPECT_EQ(k.auto_zoom, 1);
    EXPECT_EQ(k.report_text[3], "remark");
    const int16_t prints[6] = {k.print_date,       k.print_page_number,  k.print_parameter,
                               k.print_track_data, k.print_sampled_data, k.print_output_data};
    const int16_t expected[6] = {0, 1, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(prints[i], expected[i]) << i;
    // The run's times follow the new delay, lag and rate.
    EXPECT_DOUBLE_EQ(k.sampling_start, 2.0);
    EXPECT_DOUBLE_EQ(k.plot_span, 80.0);
    EXPECT_EQ(window.clears, 1);
}

TEST_F(KineticDialog, OkRefusesATooNarrowRange)
{
    // Each value passes its box's limit before OK compares the two. A low of -1 becomes -0.300, so
    // a high of -0.299 leaves just enough room and is accepted, while a high of -1 lies below it
    // and is refused. 0.5004 is cut to 0.500 in the box, which leaves no range at all.
    const struct {
        const char* low;
        const char* high;
        bool accepted;
    } cases[] = {
        {"5", "3", false},         {"1", "1", false},       {"0.5", "0.5004", false},
        {"0.999", "1.000", true},  {"0.300", "0.301", true}, {"-1", "-0.299", true},
        // The double-precision differences of these pairs fall just short of 0.001.
        {"2.999", "3", false},     {"1.000", "1.001", false}, {"-1", "-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        state.kinetic_state = {};
        window.clears = 0;
        prompts.clear();
        dlgKinetic dlg(state, &window);
        // A valid edit that serves as a marker: the rate is 30 in the record if OK stored the
        // controls and still 15 if it refused.
        enter(dlg.txtInst[2], "30");
        enter(dlg.txtInst[4], c.low);
        enter(dlg.txtInst[5], c.high);
        // The answer must be scripted before the click, because the message comes up while click()
        // is still running.
        if (!c.accepted)
            prompts.expect("High vaule - low value must >=0.001!");
        dlg.cmdOk->click();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(state.kinetic_state.rate_time, 30);
            continue;
        }
        // A fatal check, because the lines below read the first entry and would run past the end
        // of an empty list.
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].title, "Warning");
        EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
        // Nothing is stored and nothing cleared.
        EXPECT_EQ(state.kinetic_state.rate_time, 15);
        EXPECT_DOUBLE_EQ(state.kinetic_state.high_value, 3.0);
        EXPECT_EQ(window.clears, 0);
        // Checked inside the loop too, before the next case calls prompts.clear().
        expect_prompts_settled(prompts);
    }
}

TEST_F(KineticDialog, EnterConfirmsWithTheBoxesLimited)
{
    const struct {
        const char* what;
        // Puts the text in without any focus change, so no limit has been applied yet, and returns
        // the box that is to receive the Enter key. The stored value shows that Enter applies the
        // limit before OK reads the controls.
        std::function<QWidget*(dlgKinetic&)> type;
        std::function<void(const KineticState&)> check;
    } cases[] = {
        {"sampling number 1",
         [](dlgKinetic& d) {
             d.txtInst[0]->setText("1");
             return d.txtInst[0];
         },
         [](const KineticState& k) { EXPECT_EQ(k.sampling_number, 2); }},
        {"rate 5",
         [](dlgKinetic& d) {
             d.txtInst[2]->setText("5");
             return d.txtInst[2];
         },
         [](const KineticState& k) {
             // The start time must come from the limited rate: with delay 0, lag 2 and rate 15 the
             // span is 20, and 0 + 2 - 20 / 8 = -0.5.
             EXPECT_EQ(k.rate_time, 15);
             EXPECT_DOUBLE_EQ(k.sampling_start, -0.5);
         }},
        {"lag 99999",
         [](dlgKinetic& d) {
             d.txtInst[1]->setText("99999");
             return d.txtInst[1];
         },
         [](const KineticState& k) { EXPECT_EQ(k.lag_time, 9999); }},
        {"wavelength 2000",
         [](dlgKinetic& d) {
             d.cmbInst->setEditText("2000");
             return d.cmbInst;
         },
         [](const KineticState& k) { EXPECT_EQ(k.wavelength_text, "1110"); }},
        {"high 5",
         [](dlgKinetic& d) {
             d.txtInst[5]->setText("5");
             return d.txtInst[5];
         },
         [](const KineticState& k) { EXPECT_DOUBLE_EQ(k.high_value, 3.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.kinetic_state = {};
        dlgKinetic dlg(state, &window);
        // The key press needs a dialog on screen, and the later isVisible() check proves something
        // only if it was visible before.
        dlg.show();
        QWidget* box = c.type(dlg);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
        c.check(state.kinetic_state);
    }
}

TEST_F(KineticDialog, UnitOutsideTheListShowsTheLastEntry)
{
    state.kinetic_state.unit = "mol/L";
    dlgKinetic dlg(state, &window);
    EXPECT_EQ(dlg.cmbUnit->currentText(), "ng/mL");
    // OK stores the unit on display, not the one loaded. The record therefore changes from mol/L
    // to ng/mL and the samples are cleared although nothing was edited.
    dlg.cmdOk->click();
    EXPECT_EQ(state.kinetic_state.unit, "ng/mL");
    EXPECT_TRUE(state.kinetic_state.parameter_changed);
    EXPECT_EQ(window.clears, 1);
}

TEST_F(KineticDialog, CancelStoresNothingAndClearClearsAtOnce)
{
    dlgKinetic dlg(state, &window);
    enter(dlg.txtInst[2], "60");
    dlg.txtReport[0]->setText("Other lab");
    dlg.cmdClear->click();
    EXPECT_EQ(window.clears, 1);
    // Clear acts on the window alone: it does not accept the dialog, and the 60 typed above has
    // not reached the record.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(state.kinetic_state.rate_time, 15);
    dlg.cmdCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(state.kinetic_state.rate_time, 15);
    EXPECT_EQ(state.kinetic_state.report_text[0], "My laboratory");
    EXPECT_EQ(window.clears, 1);

    // Without a result window the buttons still work.
    dlgKinetic alone(state, nullptr);
    alone.cmdClear->click();
    // The new rate makes this OK a parameter change, the case in which the window would be
    // cleared, so the null window is met there as well as in Clear.
    enter(alone.txtInst[2], "60");
    alone.cmdOk->click();
    EXPECT_EQ(alone.result(), QDialog::Accepted);
    EXPECT_EQ(state.kinetic_state.rate_time, 60);
}

TEST_F(KineticDialog, TabsSwitchFrames)
{
    dlgKinetic dlg(state, &window);
    dlg.tsp1->setCurrentIndex(2);
    EXPECT_EQ(dlg.current_tab, 2);
    EXPECT_TRUE(dlg.Frame1[2]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame1[0]->isVisibleTo(&dlg));
    // Choosing the current tab again signals no change, and the page must not be hidden by it.
    dlg.tsp1->setCurrentIndex(2);
    EXPECT_TRUE(dlg.Frame1[2]->isVisibleTo(&dlg));
    dlg.tsp1->setCurrentIndex(1);
    EXPECT_TRUE(dlg.Frame1[1]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame1[2]->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.current_tab, 1);
}

// Every caption fits its widget and no two widgets of a page overlap.
TEST_F(KineticDialog, NoCaptionIsCutAndNothingOverlaps)
{
    dlgKinetic dlg(state, &window);
    dlg.show();
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        dlg.tsp1->setCurrentIndex(tab);
        // Lets pending show and layout events run, so the geometry measured below is final for
        // this tab.
        QApplication::processEvents();
        QList<QWidget*> widgets;
        // Direct children only: a combo box holds its own line edit, which would otherwise count
        // as overlapping it.
        for (QWidget* w : dlg.Frame1[tab]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                widgets << w;
        // The three buttons are shared by all pages, so they are measured against each page's
        // widgets.
        for (QWidget* w : {static_cast<QWidget*>(dlg.cmdClear), static_cast<QWidget*>(dlg.cmdOk),
                           static_cast<QWidget*>(dlg.cmdCancel)})
            widgets << w;
        // Page widgets and buttons are placed relative to different parents. Mapping them into the
        // dialog makes their rectangles comparable.
        auto in_dialog = [&dlg](QWidget* w) {
            return QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size());
        };
        for (QWidget* w : widgets) {
            const QRect r = in_dialog(w);
            EXPECT_TRUE(dlg.rect().contains(r)) << w->metaObject()->className();
            if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << w->property("text").toString().toStdString();
                EXPECT_GE(w->height(), w->minimumSizeHint().height())
                    << w->property("text").toString().toStdString();
            }
            for (QWidget* other : widgets) {
                if (other == w)
                    continue;
                // Rectangles that merely touch share no pixel and pass.
                EXPECT_FALSE(r.intersects(in_dialog(other)))
                    << w->property("text").toString().toStdString() << " / "
                    << other->property("text").toString().toStdString();
            }
        }
        // The page lies below the tabs.
        EXPECT_GT(dlg.Frame1[tab]->geometry().top(), dlg.tsp1->geometry().bottom());
    }
}

}  // namespace
}  // namespace taviro::test
