// The time scan parameter dialog driven offscreen: both modes, clamps, the wavelength list, the
// measure mode, OK's refusals, change test and window selection, OK by Enter, Cancel, Clear data,
// tabs and layout.
#include "timescan/dlgTimescan.h"

#include "core/codes.h"
#include "core/defaults.h"
#include "core/shared_state.h"
#include "layout_check.h"
#include "doubles/scripted_prompts.h"
#include "platform/window_units.h"
#include "dialog_input.h"
#include "test_env.h"
#include "timescan/timescan_dialog_host.h"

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

// Records what the dialog asks of the windows, with the function code at that moment. Unloading
// the function windows sets FUNC_IDLE, as closing a result window does.
class FakeHost : public TimescanDialogHost {
public:
    // Keeps a reference to the state, not a copy, so the state must outlive the host and each call
    // can read the function code as it stands at that moment.
    explicit FakeHost(SharedState& state) : state_(state) {}
    // The entry holds the code passed and the code current at the call: "clear 3 at 3" means the
    // dialog had already set the function code to 3 when it asked for the clearing.
    void clear_form(int16_t code) override { calls << QString("clear %1 at %2").arg(code).arg(state_.current_function); }
    void unload_form() override
    {
        calls << "unload";
        // Because the code drops to FUNC_IDLE here, a later "show 3 at 3" can only appear if the
        // dialog sets the function code again between unloading and showing. A dialog that set it
        // just once, before the unloading, would be recorded as showing at the idle code.
        state_.current_function = FUNC_IDLE;
    }
    void show_result_window(int16_t code) override
    {
        calls << QString("show %1 at %2").arg(code).arg(state_.current_function);
    }
    // Entries stand in call order, and the tests compare the whole list, so an extra, missing or
    // swapped call fails. It grows across dialogs of one test until the test clears it.
    QStringList calls;

private:
    SharedState& state_;
};

// The operator picks an entry of the measure mode list.
void choose(QComboBox* box, int index)
{
    // setCurrentIndex() does not emit activated(), which Qt keeps for the user's own picks, so the
    // signal is sent by hand. It also goes out when the index is already current, which the test
    // of picking the same entry twice relies on.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Ticks or unticks "Fixed interval" as a click does.
void click_fixed_interval(dlgTimescan& d)
{
    // click() toggles the box and emits clicked() as well as toggled(); setChecked() would emit no
    // clicked(), and would do nothing at all if the box already had that state.
    d.Check2->click();
}

// Each test gets a new fixture, hence fresh defaults and an empty call list. The dialog is not a
// member: it fills its controls from the state when it is constructed, so a test first sets up the
// records and the function code and then creates it.
class TimescanDialog : public ::testing::Test {
protected:
    TimescanDialog()
    {
        set_default_parameters(state);
        state.current_function = FUNC_TIMESCAN;
    }
    // Runs after each test body, so a test that never mentions prompts still has them checked at
    // its end.
    void TearDown() override { expect_prompts_settled(prompts); }

    ScriptedPrompts prompts;
    // Must stay declared above the host, which binds a reference to it; members are built in this
    // order and destroyed in reverse.
    SharedState state;
    FakeHost host{state};
};

TEST_F(TimescanDialog, LoadsTheFixedSpanRecord)
{
    dlgTimescan dlg(state, &host);
    EXPECT_EQ(dlg.windowTitle(), "Setup Timescan-Fixed span");
    // The expected size goes through the same conversion with the same widget, so the check does
    // not depend on a fixed pixel count.
    EXPECT_EQ(dlg.width(), twips_to_px(&dlg, 6000));
    EXPECT_EQ(dlg.height(), twips_to_px(&dlg, 6000));
    ASSERT_EQ(dlg.tsp1->count(), 3);
    EXPECT_EQ(dlg.tsp1->tabText(0), "Instrument");
    EXPECT_EQ(dlg.tsp1->tabText(1), "Option");
    EXPECT_EQ(dlg.tsp1->tabText(2), "Report");
    EXPECT_EQ(dlg.shown_frame, 0);
    // The dialog is never shown in this test, so isVisible() would be false for each frame.
    // isVisibleTo() answers whether the frame would appear if the dialog were shown.
    EXPECT_TRUE(dlg.Frame1[0]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame1[1]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame1[2]->isVisibleTo(&dlg));

    // Labels and boxes are numbered differently: the low and high values have labels 4 and 5 but
    // boxes 2 and 3, and the stop time has label 6 but box 4. An index cannot be carried over from
    // one array to the other.
    const char* captions[8] = {"Wavelength(nm)=", "Span time(sec)=", "Delay time(sec)=", "Measure mode=",
                               "Low value(ABS)=", "High value(ABS)=", "Stop time(sec)=", "Sampling Interval (sec)="};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(dlg.lblInst[i]->text(), captions[i]) << i;
    EXPECT_EQ(dlg.cmbInst->currentText(), "500");
    EXPECT_EQ(items(dlg.cmbInst), QStringList({"500"}));
    EXPECT_EQ(dlg.cmbInst->toolTip(), "Number from 330 to 1100");
    EXPECT_EQ(dlg.Check2->text(), "Fixed interval");
    EXPECT_FALSE(dlg.Check2->isChecked());
    EXPECT_TRUE(dlg.Frame3->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame2->isVisibleTo(&dlg));
    // The fixed-interval boxes keep their design texts.
    const char* texts[6] = {"30", "0", "0.000", "3.000", "60", "1"};
    // Order of the boxes in txtInst, which the other tests use by number: 0 span, 1 delay, 2 low
    // value, 3 high value, 4 stop time, 5 sampling interval.
    const char* tips[6] = {"Number from 15 to 9999",      "Number from 0 to 50",     "Number from -0.300 to 3.000",
                           "Number from -0.300 to 3.000", "Number from 1 to 999999", "Number from 0.1 to 9999"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(dlg.txtInst[i]->text(), texts[i]) << i;
        EXPECT_EQ(dlg.txtInst[i]->toolTip(), tips[i]) << i;
    }
    EXPECT_EQ(items(dlg.cmbMeasure), QStringList({"ABS", "%T"}));
    EXPECT_FALSE(dlg.cmbMeasure->isEditable());
    EXPECT_EQ(dlg.cmbMeasure->currentIndex(), 0);

    EXPECT_EQ(dlg.chkStandard[0]->text(), "Auto zoom in/out data");
    EXPECT_EQ(dlg.chkStandard[1]->text(), "Overlay screen");
    EXPECT_FALSE(dlg.chkStandard[0]->isChecked());
    EXPECT_TRUE(dlg.chkStandard[1]->isChecked());

    const char* report[5] = {"Laboratory=", "Subject=", "Operator=", "Remark=", "Additional printing:"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(dlg.lblReport[i]->text(), report[i]);
    const char* report_texts[4] = {"My laboratory", "Sample", "Operator", ""};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dlg.txtReport[i]->text(), report_texts[i]);
        EXPECT_EQ(dlg.txtReport[i]->toolTip(), "Enter text");
    }
    const char* prints[6] = {"Print present date.",    "Print page number.", "Print parameter setup.",
                             "Print track/read data.", "Print peak data.",   "Print valley data."};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(dlg.Check1[i]->text(), prints[i]);
        // The full state is compared because isChecked() is also true for a partially checked box,
        // the state that boxes 4 and 5 take in the fixed-interval mode.
        EXPECT_EQ(dlg.Check1[i]->checkState(), Qt::Checked);
        EXPECT_TRUE(dlg.Check1[i]->isEnabled());
    }
    const char* buttons[4] = {"Quick print", "Clear data", "OK", "Cancel"};
    QPushButton* cmd[4] = {dlg.cmdQuickPrint, dlg.cmdClear, dlg.cmdOk, dlg.cmdCancel};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cmd[i]->text(), buttons[i]);
    // Left to right along the bottom.
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(cmd[i]->x(), cmd[i - 1]->x() + cmd[i - 1]->width());
}

TEST_F(TimescanDialog, LoadsTheFixedIntervalRecordWhenThatIsTheFunction)
{
    // Almost all these values differ from the defaults or the design texts, so a control filled
    // from the wrong record, or not filled, shows up below.
    Timescan2State& f = state.timescan2_state;
    // The box shows whole nanometres: 656.4 becomes 656.
    f.wavelength_text = "656.4";
    f.sampling_interval = 0.5;
    f.stop_time = 120;
    f.delay_time = 2;
    f.measure_mode = 1;
    f.low_value = 5;
    // In %T mode the range boxes have two decimals, so 95.555 is shown as 95.56 and the low value
    // 5 as 5.00.
    f.high_value = 95.555;
    f.auto_zoom = 1;
    f.overlay_screen = 0;
    f.report_text = {"Lab", "S", "Op", "R"};
    f.print_parameter = 0;
    // A value in the other record that must not appear: the span box is expected to read 30, not
    // 600.
    state.timescan_state.span_time = 600;
    // FUNC_IDLE belongs to neither mode, yet the dialog must open on the fixed-interval record
    // just as it does for FUNC_TIMESCAN2.
    for (int16_t code : {FUNC_TIMESCAN2, FUNC_IDLE}) {
        SCOPED_TRACE(code);
        state.current_function = code;
        dlgTimescan dlg(state, &host);
        EXPECT_TRUE(dlg.Check2->isChecked());
        EXPECT_TRUE(dlg.Frame2->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.Frame3->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.cmbInst->currentText(), "656");
        EXPECT_EQ(dlg.txtInst[5]->text(), "0.5");
        EXPECT_EQ(dlg.txtInst[4]->text(), "120");
        EXPECT_EQ(dlg.txtInst[1]->text(), "2");
        EXPECT_EQ(dlg.txtInst[0]->text(), "30");  // the span box keeps its design text
        EXPECT_EQ(dlg.cmbMeasure->currentIndex(), 1);
        EXPECT_EQ(dlg.lblInst[4]->text(), "Low value(%T)=");
        EXPECT_EQ(dlg.txtInst[2]->text(), "5.00");
        EXPECT_EQ(dlg.txtInst[3]->text(), "95.56");
        EXPECT_TRUE(dlg.chkStandard[0]->isChecked());
        EXPECT_FALSE(dlg.chkStandard[1]->isChecked());
        EXPECT_EQ(dlg.txtReport[3]->text(), "R");
        EXPECT_FALSE(dlg.Check1[2]->isChecked());
        for (size_t i : {4u, 5u}) {
            EXPECT_EQ(dlg.Check1[i]->checkState(), Qt::PartiallyChecked);
            EXPECT_FALSE(dlg.Check1[i]->isEnabled());
        }
    }
}

TEST_F(TimescanDialog, FixedIntervalSwapsTheTimeBoxesAndGreysThePeakPrints)
{
    // Makes the two peak boxes differ in the fixed-span record, so that after unticking, box 4
    // must come back checked and box 5 unchecked. With equal values a mix-up of the two would
    // pass.
    state.timescan_state.print_valley_data = 0;
    dlgTimescan dlg(state, &host);
    click_fixed_interval(dlg);
    EXPECT_TRUE(dlg.Frame2->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame3->isVisibleTo(&dlg));
    for (size_t i : {4u, 5u}) {
        EXPECT_EQ(dlg.Check1[i]->checkState(), Qt::PartiallyChecked);
        EXPECT_FALSE(dlg.Check1[i]->isEnabled());
    }
    // The title stays as it was when the mode is switched.
    EXPECT_EQ(dlg.windowTitle(), "Setup Timescan-Fixed span");

    // Unticking takes the two boxes from the fixed-span record, not from what they showed.
    dlg.Check1[4]->setEnabled(true);
    click_fixed_interval(dlg);
    EXPECT_FALSE(dlg.Frame2->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.Frame3->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.Check1[4]->checkState(), Qt::Checked);
    EXPECT_EQ(dlg.Check1[5]->checkState(), Qt::Unchecked);
    EXPECT_TRUE(dlg.Check1[5]->isEnabled());
    // Enabled again, they have two states.
    dlg.Check1[5]->click();
    // A box still in tristate mode would go from unchecked to partially checked on the first
    // click, so two clicks giving checked and then unchecked prove that the third state is off
    // again.
    EXPECT_EQ(dlg.Check1[5]->checkState(), Qt::Checked);
    dlg.Check1[5]->click();
    EXPECT_EQ(dlg.Check1[5]->checkState(), Qt::Unchecked);
}

TEST_F(TimescanDialog, WavelengthBoxLimitsAndCollectsTypedWavelengths)
{
    dlgTimescan dlg(state, &host);
    const struct {
        const char* typed;
        const char* shown;
        QStringList list;
    } steps[] = {
        {"1200", "1100", {"500", "1100"}},
        {"250", "330", {"500", "1100", "330"}},
        // 500.4 equals no entry: a second 500 joins the list.
        {"500.4", "500", {"500", "1100", "330", "500"}},
        {"500", "500", {"500", "1100", "330", "500"}},
        {"1100", "1100", {"500", "1100", "330", "500"}},
        {"abc", "330", {"500", "1100", "330", "500", "330"}},
    };
    // The steps share one dialog and build on each other: each expected list is the previous one
    // plus at most one entry, so their order matters.
    for (const auto& s : steps) {
        // The typed text, not the limited value, is looked up in the list. "500" and "1100" match
        // entries and add nothing, while "abc" matches none, is limited to 330 and adds a second
        // 330.
        enter(dlg.cmbInst, s.typed);
        EXPECT_EQ(dlg.cmbInst->currentText(), s.shown) << s.typed;
        EXPECT_EQ(items(dlg.cmbInst), s.list) << s.typed;
    }
    // Opening the list is no leaving of the box.
    dlg.cmbInst->setEditText("2000");
    focus_out(dlg.cmbInst, Qt::PopupFocusReason);
    // With the popup reason the text is neither limited to 1100 nor added to the list; otherwise a
    // half-typed value would change as the list opens.
    EXPECT_EQ(dlg.cmbInst->currentText(), "2000");
}

TEST_F(TimescanDialog, BoxesAreLimitedWhenTheFocusLeaves)
{
    dlgTimescan dlg(state, &host);
    const struct {
        int mode;
        size_t index;
        const char* typed;
        // Halves round up: 120.5 gives 121, where rounding to even would give 120. Text after a
        // leading number is dropped, so "2.5%" reads as 2.5, text without a number counts as 0
        // before limiting, and the overflowing "1e400" ends at the upper limit.
        const char* shown;
    } cases[] = {
        {0, 0, "10", "15"},         {0, 0, "15", "15"},          {0, 0, "99999", "9999"},    {0, 0, "120.5", "121"},
        {0, 1, "75", "50"},         {0, 1, "-1", "0"},           {0, 1, "abc", "0"},         {0, 4, "0", "1"},
        {0, 4, "1e7", "999999"},    {0, 4, "999999", "999999"},  {0, 5, "0.04", "0.1"},      {0, 5, "0.1", "0.1"},
        {0, 5, "10000", "9999.0"},  {0, 5, "2.25", "2.3"},       {0, 5, "1e400", "9999.0"},
        // Kept in single precision: 0.15 is a hair above, so it rounds up.
        {0, 5, "0.15", "0.2"},
        {0, 2, "-1", "-0.300"},     {0, 2, "-0.3", "-0.300"},    {0, 3, "4", "3.000"},       {0, 3, "1.2345", "1.235"},
        {1, 2, "-5", "0.00"},       {1, 3, "150", "120.00"},     {1, 3, "99.999", "100.00"}, {1, 2, "2.5%", "2.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " box " << c.index << " " << c.typed);
        // The mode comes first because picking it resets the low and high boxes and sets their
        // limits: 150 in box 3 becomes 120.00 in %T mode but would become 3.000 in ABS mode.
        choose(dlg.cmbMeasure, c.mode);
        enter(dlg.txtInst[c.index], c.typed);
        EXPECT_EQ(dlg.txtInst[c.index]->text(), c.shown);
    }
}

TEST_F(TimescanDialog, MeasureModeRelabelsAndResetsTheRange)
{
    dlgTimescan dlg(state, &host);
    // A low value other than the ABS default, to show that the switch does not carry it over:
    // after picking %T the box reads 0.00, not 0.50.
    enter(dlg.txtInst[2], "0.5");
    choose(dlg.cmbMeasure, 1);
    EXPECT_EQ(dlg.lblInst[4]->text(), "Low value(%T)=");
    EXPECT_EQ(dlg.lblInst[5]->text(), "High value(%T)=");
    EXPECT_EQ(dlg.txtInst[2]->text(), "0.00");
    EXPECT_EQ(dlg.txtInst[3]->text(), "100.00");
    EXPECT_EQ(dlg.txtInst[2]->toolTip(), "Number from 0.00 to 120.00");
    EXPECT_EQ(dlg.txtInst[3]->toolTip(), "Number from 0.00 to 120.00");
    // Moves the high value off its reset value, so the 100.00 expected after the second pick can
    // only come from a new reset.
    enter(dlg.txtInst[3], "80");
    // Picking the same entry again resets the range too.
    choose(dlg.cmbMeasure, 1);
    EXPECT_EQ(dlg.txtInst[3]->text(), "100.00");
    choose(dlg.cmbMeasure, 0);
    EXPECT_EQ(dlg.lblInst[4]->text(), "Low value(ABS)=");
    EXPECT_EQ(dlg.lblInst[5]->text(), "High value(ABS)=");
    EXPECT_EQ(dlg.txtInst[2]->text(), "0.000");
    EXPECT_EQ(dlg.txtInst[3]->text(), "3.000");
    EXPECT_EQ(dlg.txtInst[3]->toolTip(), "Number from -0.300 to 3.000");
}

TEST_F(TimescanDialog, EnteringABoxSelectsItsText)
{
    dlgTimescan dlg(state, &host);
    // One box from the span frame, one from the interval frame and one from the Report page stand
    // for the rest.
    expect_selects_on_entry({dlg.txtInst[0], dlg.txtInst[5], dlg.txtReport[2]});
}

TEST_F(TimescanDialog, FixedSpanOkChangeTest)
{
    using Edit = std::function<void(dlgTimescan&)>;
    // The third field says whether OK must count the edit as a parameter change. Values are
    // compared after limiting and rounding: 500.3 becomes 500 and 30.2 becomes 30, so neither
    // counts, while auto zoom, report texts and print options do not count even when they differ.
    const struct {
        const char* what;
        Edit edit;
        bool changed;
    } cases[] = {
        {"nothing", [](dlgTimescan&) {}, false},
        {"auto zoom, report text, print options",
         [](dlgTimescan& d) {
             d.chkStandard[0]->setChecked(true);
             d.txtReport[1]->setText("Enzyme");
             d.Check1[4]->setChecked(false);
             d.Check1[0]->setChecked(false);
         },
         false},
        {"the fixed-interval boxes", [](dlgTimescan& d) { enter(d.txtInst[4], "100"); }, false},
        {"same wavelength retyped", [](dlgTimescan& d) { enter(d.cmbInst, "500.3"); }, false},
        {"wavelength", [](dlgTimescan& d) { enter(d.cmbInst, "340"); }, true},
        {"span", [](dlgTimescan& d) { enter(d.txtInst[0], "60"); }, true},
        {"same span", [](dlgTimescan& d) { enter(d.txtInst[0], "30.2"); }, false},
        {"delay", [](dlgTimescan& d) { enter(d.txtInst[1], "3"); }, true},
        {"measure mode", [](dlgTimescan& d) { choose(d.cmbMeasure, 1); }, true},
        {"low", [](dlgTimescan& d) { enter(d.txtInst[2], "0.1"); }, true},
        {"high", [](dlgTimescan& d) { enter(d.txtInst[3], "2"); }, true},
        {"overlay screen", [](dlgTimescan& d) { d.chkStandard[1]->setChecked(false); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // OK writes into the record, so without new defaults one case's edit would become the next
        // case's starting value and spoil its comparison.
        set_default_parameters(state);
        state.current_function = FUNC_TIMESCAN;
        host.calls.clear();
        dlgTimescan dlg(state, &host);
        c.edit(dlg);
        dlg.cmdOk->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // The defaults leave this flag true, so the cases expecting false also prove that OK
        // writes it rather than leaving it alone.
        EXPECT_EQ(state.timescan_state.parameter_changed, c.changed);
        QStringList expected;
        if (c.changed)
            expected << "clear 3 at 3";
        // Every OK shows the chosen window anew.
        expected << "unload" << "show 3 at 3";
        // For a change the order is clear, unload, show. Clearing must see the new function code,
        // and the code must be set again after unloading, which has made it idle.
        EXPECT_EQ(host.calls, expected);
        EXPECT_EQ(state.current_function, FUNC_TIMESCAN);
        // The other record is untouched.
        EXPECT_TRUE(state.timescan2_state.parameter_changed);
        EXPECT_DOUBLE_EQ(state.timescan2_state.stop_time, 60);
    }
}

TEST_F(TimescanDialog, FixedSpanOkStoresWhatTheControlsHold)
{
    dlgTimescan dlg(state, &host);
    enter(dlg.cmbInst, "656.6");
    enter(dlg.txtInst[0], "120");
    enter(dlg.txtInst[1], "5");
    // Has to precede the two range boxes, since picking a mode resets them and would overwrite 10
    // and 90.5.
    choose(dlg.cmbMeasure, 1);
    enter(dlg.txtInst[2], "10");
    enter(dlg.txtInst[3], "90.5");
    dlg.chkStandard[0]->setChecked(true);
    dlg.chkStandard[1]->setChecked(false);
    dlg.txtReport[0]->setText("Enzyme lab");
    dlg.txtReport[3]->setText("remark");
    for (size_t i : {1u, 3u, 5u})
        dlg.Check1[i]->setChecked(false);
    dlg.cmdOk->click();
    const TimescanState& s = state.timescan_state;
    // The stored text is the rounded one the box shows, 657, not the typed 656.6.
    EXPECT_EQ(s.wavelength_text, "657");
    EXPECT_DOUBLE_EQ(s.span_time, 120);
    EXPECT_DOUBLE_EQ(s.delay_time, 5);
    EXPECT_EQ(s.measure_mode, 1);
    EXPECT_DOUBLE_EQ(s.low_value, 10);
    EXPECT_DOUBLE_EQ(s.high_value, 90.5);
    EXPECT_EQ(s.auto_zoom, 1);
    EXPECT_EQ(s.overlay_screen, 0);
    EXPECT_EQ(s.report_text[0], "Enzyme lab");
    EXPECT_EQ(s.report_text[3], "remark");
    const int16_t prints[6] = {s.print_date,       s.print_page_number, s.print_parameter,
                               s.print_track_data, s.print_peak_data,   s.print_valley_data};
    // Boxes 1, 3 and 5 were unticked, so the flags alternate; two neighbouring flags stored in
    // each other's place would break the pattern.
    const int16_t expected[6] = {1, 0, 1, 0, 1, 0};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(prints[i], expected[i]) << i;
}

TEST_F(TimescanDialog, FixedIntervalOkStoresItsRecordAndSelectsItsWindow)
{
    Timescan2State& f = state.timescan2_state;
    // Interval 2 and stop time 300 are there to be replaced: the dialog opens on the other record
    // and never shows them, so OK overwrites them with the 1 and 60 in the boxes.
    f.sampling_interval = 2;
    f.stop_time = 300;
    // Both option values are the opposite of what the test later sets in the check boxes, so a
    // stored Option page would be noticed.
    f.auto_zoom = 0;
    f.overlay_screen = 1;
    dlgTimescan dlg(state, &host);
    // Opened on the fixed span: the interval boxes show their design texts, and OK stores them.
    click_fixed_interval(dlg);
    EXPECT_EQ(dlg.txtInst[5]->text(), "1");
    EXPECT_EQ(dlg.txtInst[4]->text(), "60");
    // The delay box serves both modes; here it must end up in the fixed-interval record and leave
    // the other record's delay at 0.
    enter(dlg.txtInst[1], "5");
    dlg.chkStandard[0]->setChecked(true);
    dlg.chkStandard[1]->setChecked(false);
    dlg.txtReport[2]->setText("Ann");
    dlg.Check1[3]->setChecked(false);
    dlg.cmdOk->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(f.sampling_interval, 1);
    EXPECT_DOUBLE_EQ(f.stop_time, 60);
    EXPECT_DOUBLE_EQ(f.delay_time, 5);
    EXPECT_TRUE(f.parameter_changed);
    // The Option page is not stored in this mode.
    EXPECT_EQ(f.auto_zoom, 0);
    EXPECT_EQ(f.overlay_screen, 1);
    EXPECT_EQ(f.report_text[2], "Ann");
    EXPECT_EQ(f.print_track_data, 0);
    EXPECT_EQ(host.calls, QStringList({"clear 13 at 13", "unload", "show 13 at 13"}));
    EXPECT_EQ(state.current_function, FUNC_TIMESCAN2);
    // The fixed-span record keeps its values.
    EXPECT_DOUBLE_EQ(state.timescan_state.delay_time, 0);
    EXPECT_TRUE(state.timescan_state.parameter_changed);

    // The same values again: nothing changed, the window is still shown anew.
    host.calls.clear();
    state.current_function = FUNC_TIMESCAN2;
    dlgTimescan again(state, &host);
    EXPECT_TRUE(again.Check2->isChecked());
    // The stop time is rounded to whole seconds, so 60.4 becomes the stored 60 and is no change.
    enter(again.txtInst[4], "60.4");
    again.cmdOk->click();
    EXPECT_FALSE(f.parameter_changed);
    EXPECT_EQ(host.calls, QStringList({"unload", "show 13 at 13"}));

    // The stop time is compared in this mode.
    host.calls.clear();
    // The function code is still FUNC_TIMESCAN2 from the previous OK, so this dialog opens on the
    // fixed interval without a click.
    dlgTimescan third(state, &host);
    enter(third.txtInst[4], "61");
    third.cmdOk->click();
    EXPECT_TRUE(f.parameter_changed);
    EXPECT_DOUBLE_EQ(f.stop_time, 61);
    EXPECT_EQ(host.calls.first(), "clear 13 at 13");
}

TEST_F(TimescanDialog, OkRefusesATooNarrowRange)
{
    // The difference is taken in double precision and compared with 0.001 for ABS or 0.01 for %T.
    // 50.01 - 50 comes out just below 0.01 and is refused, while 0.01 - 0 is exactly the limit and
    // passes.
    const struct {
        int mode;
        const char* low;
        const char* high;
        const char* refusal;  // null: accepted
    } cases[] = {
        {0, "1", "1", "High vaule - low value must >=0.001!"},
        {0, "2", "1", "High vaule - low value must >=0.001!"},
        {0, "0.000", "0.001", nullptr},
        // The double-precision difference of 1.001 and 1.000 falls just short of 0.001.
        {0, "1.000", "1.001", "High vaule - low value must >=0.001!"},
        {1, "50", "50", "High vaule - low value must >=0.01!"},
        {1, "50", "50.01", "High vaule - low value must >=0.01!"},
        {1, "50", "50.02", nullptr},
        {1, "0", "0.01", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << ": " << c.low << " .. " << c.high);
        set_default_parameters(state);
        state.current_function = FUNC_IDLE;
        host.calls.clear();
        prompts.clear();
        dlgTimescan dlg(state, &host);
        // Opened on the fixed interval (the function code is neither), unticked: OK chooses the fixed span.
        click_fixed_interval(dlg);
        // A marker: the record starts at 30, so 60 afterwards means that OK stored the controls,
        // and 30 that the refusal came before anything was stored.
        enter(dlg.txtInst[0], "60");
        choose(dlg.cmbMeasure, c.mode);
        enter(dlg.txtInst[2], c.low);
        enter(dlg.txtInst[3], c.high);
        if (c.refusal)
            prompts.expect(c.refusal);
        dlg.cmdOk->click();
        if (!c.refusal) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_DOUBLE_EQ(state.timescan_state.span_time, 60);
            EXPECT_EQ(state.current_function, FUNC_TIMESCAN);
            continue;
        }
        // Stops the test if the count is wrong, since the next lines index the first prompt.
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].text, c.refusal);
        EXPECT_EQ(prompts.shown()[0].title, "Warning");
        EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
        EXPECT_EQ(prompts.shown()[0].buttons, PromptButtons::Ok);
        // A dialog that has not been closed has result 0, the same value as Rejected, so the check
        // can only rule out acceptance here. The dialog stays usable, as the Cancel below shows.
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        // Nothing stored, nothing cleared, and the function code is the one before OK, so the
        // toolbar still drives the window shown when the operator cancels now.
        EXPECT_DOUBLE_EQ(state.timescan_state.span_time, 30);
        EXPECT_EQ(state.timescan_state.measure_mode, 0);
        EXPECT_TRUE(host.calls.isEmpty());
        EXPECT_EQ(state.current_function, FUNC_IDLE);
        // The hidden fixed-interval boxes keep what they show.
        EXPECT_EQ(dlg.txtInst[5]->text(), "1");
        dlg.cmdCancel->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(state.current_function, FUNC_IDLE);
        EXPECT_DOUBLE_EQ(state.timescan_state.span_time, 30);
        // Checked inside the loop because the next case clears the prompts, and TearDown would
        // then see just the last case's.
        expect_prompts_settled(prompts);
    }
}

TEST_F(TimescanDialog, EnterConfirmsWithTheBoxesLimited)
{
    const struct {
        const char* what;
        bool interval;
        // Puts an out-of-range text into a box and returns that box, which is to receive Enter.
        // Setting the text from code moves no focus, so the value is still unlimited when the key
        // arrives.
        std::function<QWidget*(dlgTimescan&)> type;
        std::function<void(const SharedState&)> check;
    } cases[] = {
        {"span 10", false,
         [](dlgTimescan& d) {
             d.txtInst[0]->setText("10");
             return d.txtInst[0];
         },
         [](const SharedState& s) { EXPECT_DOUBLE_EQ(s.timescan_state.span_time, 15); }},
        {"delay 75", false,
         [](dlgTimescan& d) {
             d.txtInst[1]->setText("75");
             return d.txtInst[1];
         },
         [](const SharedState& s) { EXPECT_DOUBLE_EQ(s.timescan_state.delay_time, 50); }},
        {"high 5", false,
         [](dlgTimescan& d) {
             d.txtInst[3]->setText("5");
             return d.txtInst[3];
         },
         [](const SharedState& s) { EXPECT_DOUBLE_EQ(s.timescan_state.high_value, 3.0); }},
        {"wavelength 2000", false,
         [](dlgTimescan& d) {
             d.cmbInst->setEditText("2000");
             return d.cmbInst;
         },
         [](const SharedState& s) { EXPECT_EQ(s.timescan_state.wavelength_text, "1100"); }},
        {"interval 0.04", true,
         [](dlgTimescan& d) {
             d.txtInst[5]->setText("0.04");
             return d.txtInst[5];
         },
         [](const SharedState& s) { EXPECT_DOUBLE_EQ(s.timescan2_state.sampling_interval, 0.1); }},
        {"stop 0", true,
         [](dlgTimescan& d) {
             d.txtInst[4]->setText("0");
             return d.txtInst[4];
         },
         [](const SharedState& s) { EXPECT_DOUBLE_EQ(s.timescan2_state.stop_time, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_default_parameters(state);
        // Opens the dialog in the mode whose frame holds the box, since a box in a hidden frame
        // could not take the focus.
        state.current_function = c.interval ? FUNC_TIMESCAN2 : FUNC_TIMESCAN;
        dlgTimescan dlg(state, &host);
        // Unlike most tests here this one shows the dialog, because the focus and the closing
        // checked below need a visible window.
        dlg.show();
        QWidget* box = c.type(dlg);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
        // Reads the record, not the box: the typed 10 must have been limited to 15 before OK
        // stored it.
        c.check(state);
    }
}

TEST_F(TimescanDialog, CancelStoresNothingAndClearFollowsTheCurrentFunction)
{
    dlgTimescan dlg(state, &host);
    enter(dlg.txtInst[0], "60");
    dlg.txtReport[0]->setText("Other lab");
    // Clearing neither closes the dialog nor unloads the window, and the edits made so far stay
    // unsaved.
    dlg.cmdClear->click();
    EXPECT_EQ(host.calls, QStringList({"clear 3 at 3"}));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.cmdCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_DOUBLE_EQ(state.timescan_state.span_time, 30);
    EXPECT_EQ(state.timescan_state.report_text[0], "My laboratory");
    // Still the one entry from Clear data, so Cancel asked nothing of the host.
    EXPECT_EQ(host.calls.size(), 1);

    // The function code decides, not the box: the fixed interval is cleared though it was unticked.
    host.calls.clear();
    state.current_function = FUNC_TIMESCAN2;
    dlgTimescan interval(state, &host);
    click_fixed_interval(interval);
    EXPECT_FALSE(interval.Check2->isChecked());
    interval.cmdClear->click();
    EXPECT_EQ(host.calls, QStringList({"clear 13 at 13"}));

    // Without a host the buttons still work.
    dlgTimescan alone(state, nullptr);
    // There is no host to call here, so the dialog must check the pointer before each use, both
    // for clearing and in the OK path.
    alone.cmdClear->click();
    // The stop time box is the right one because the function code is still FUNC_TIMESCAN2, so
    // this dialog opened on the fixed interval.
    enter(alone.txtInst[4], "90");
    alone.cmdOk->click();
    EXPECT_EQ(alone.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(state.timescan2_state.stop_time, 90);
    EXPECT_EQ(state.current_function, FUNC_TIMESCAN2);
}

TEST_F(TimescanDialog, TabsSwitchFrames)
{
    dlgTimescan dlg(state, &host);
    dlg.tsp1->setCurrentIndex(2);
    EXPECT_EQ(dlg.shown_frame, 2);
    EXPECT_TRUE(dlg.Frame1[2]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame1[0]->isVisibleTo(&dlg));
    // Choosing the current tab again emits no change signal in Qt; the frame must simply stay
    // visible.
    dlg.tsp1->setCurrentIndex(2);
    EXPECT_TRUE(dlg.Frame1[2]->isVisibleTo(&dlg));
    dlg.tsp1->setCurrentIndex(1);
    EXPECT_TRUE(dlg.Frame1[1]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame1[2]->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.shown_frame, 1);
}

// Every caption fits its control and nothing overlaps, on every page, in both modes and both
// measure modes.
TEST_F(TimescanDialog, NoCaptionIsCutAndNothingOverlaps)
{
    for (int16_t code : {FUNC_TIMESCAN, FUNC_TIMESCAN2}) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "function " << code << " mode " << mode);
            // Set before the dialog is built, since the code at that moment decides whether it
            // opens on the span or the interval frame.
            state.current_function = code;
            dlgTimescan dlg(state, &host);
            choose(dlg.cmbMeasure, mode);
            dlg.show();
            // Comparing with an empty list, rather than testing for emptiness, makes a failure
            // print the faults found.
            EXPECT_EQ(layout_faults_on_every_tab(&dlg), QStringList());
            // The page lies below the tabs and above the buttons.
            EXPECT_GT(dlg.Frame1[0]->geometry().top(), dlg.tsp1->geometry().bottom());
            EXPECT_LE(dlg.Frame1[0]->geometry().bottom(), dlg.cmdOk->geometry().top());
            // The two time frames start where the span frame stood and end above the delay box.
            QFrame* shown = code == FUNC_TIMESCAN ? dlg.Frame3 : dlg.Frame2;
            // The shown time frame must leave the delay box free, as that box is used in both
            // modes.
            EXPECT_LT(shown->geometry().bottom(), dlg.txtInst[1]->geometry().top());
            // Captions of the frames line up with the page's.
            EXPECT_EQ(dlg.txtInst[code == FUNC_TIMESCAN ? 0 : 5]->mapTo(&dlg, QPoint()).x(),
                      dlg.txtInst[1]->mapTo(&dlg, QPoint()).x());
            for (int tab = 0; tab < 3; ++tab) {
                dlg.tsp1->setCurrentIndex(tab);
                dlg.tsp1->setCurrentIndex(tab);
                // Function, mode and tab in the name keep the twelve pictures (2 x 2 x 3) apart,
                // for example dlgTimescan_13_1_tab2.
                save_window_shot(&dlg, QString("dlgTimescan_%1_%2_tab%3").arg(code).arg(mode).arg(tab));
            }
        }
    }
}

}  // namespace
}  // namespace taviro::test
