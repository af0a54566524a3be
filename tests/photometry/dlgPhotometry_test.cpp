// The parameter dialog driven offscreen: keystroke rule, clamps, lists, the change test at OK.
#include "photometry_fixture.h"

#include "photometry/dlgPhotometry.h"
#include "platform/grid.h"
#include "dialog_input.h"
#include "layout_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>

namespace taviro::test {
namespace {

// Drives the setup dialog against the photometry record in the shared state and the reading grid
// of the result window. A test prepares the record first, because constructing the dialog on the
// state is what loads the controls. It then edits the controls and clicks OK, which writes them
// back to the record. When a measuring parameter differs from the record, OK also sets
// parameter_changed and empties the grid. Tests that care about that clearing call
// fill_one_reading before the dialog is built and ask table_cleared afterwards.
class PhotometryDialog : public PhotometryFixture {
protected:
    // The result window holds one reading, so a clear is visible.
    void fill_one_reading()
    {
        // Row 0 holds the headers and column 0 the "No." column, so (1, 1) is the first reading's
        // first value.
        win().fgdData->set_text(1, 1, "0.500");
        state.photometry_state.reading_count = 1;
    }
    // Both halves must hold: a count reset to 0 with the old text still in the grid, or the
    // reverse, does not pass as cleared.
    bool table_cleared() { return state.photometry_state.reading_count == 0 && win().fgdData->text(1, 1).isEmpty(); }
};

TEST_F(PhotometryDialog, LoadFillsControlsFromTheRecord)
{
    dlgPhotometry dlg(state);
    EXPECT_EQ(dlg.windowTitle(), "Setup Photometry");
    EXPECT_EQ(dlg.txtInst[0]->text(), "3");
    EXPECT_EQ(dlg.txtInst[1]->text(), "1");
    EXPECT_EQ(dlg.txtInst[2]->text(), "1.000");
    EXPECT_EQ(dlg.txtInst[3]->text(), "0");
    EXPECT_EQ(dlg.txtInst[4]->text(), "1.000");
    EXPECT_EQ(dlg.txtLambda[0]->text(), "500");
    EXPECT_EQ(dlg.cmbUnit->currentText(), "None");
    // The list has one entry more than the wavelengths in use, 3 + 1 = 4, and the first wavelength
    // sits at index 1.
    EXPECT_EQ(dlg.cmbWL[0]->count(), 4);
    EXPECT_EQ(dlg.cmbWL[0]->itemText(1), "500 nm");
    EXPECT_EQ(dlg.cmbWL[0]->currentIndex(), 1);
    EXPECT_EQ(dlg.cmbEqu[2]->currentText(), "-");
    EXPECT_TRUE(dlg.txtLambda[2]->isEnabled());
    EXPECT_FALSE(dlg.txtLambda[3]->isEnabled());
    EXPECT_FALSE(dlg.cmbUnit->isEnabled());  // ABS: no unit, no factor
    EXPECT_FALSE(dlg.txtInst[2]->isEnabled());
    // The dialog is not shown in this test, so isVisible() would be false for any child;
    // isVisibleTo asks whether the frame would appear once the dialog did.
    EXPECT_FALSE(dlg.Frame2->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.Check1[3]->isChecked());
    EXPECT_EQ(dlg.txtReport[0]->text(), state.photometry_state.report_text[0]);
}

// The rule acts on setText itself, with no focus change. An out-of-range number is replaced in the
// box, while "7abc" keeps its text and counts as 7.
TEST_F(PhotometryDialog, CountBoxKeepsOneToTenAtEveryKeystroke)
{
    dlgPhotometry dlg(state);
    const struct {
        const char* typed;
        const char* shown;
        // How many wavelength boxes the count leaves enabled, from box 0 up.
        int usable;
    } cases[] = {{"", "1", 1}, {"0", "1", 1}, {"-4", "1", 1}, {"12", "10", 10},
                 {"5", "5", 5}, {"7abc", "7abc", 7}, {"10", "10", 10}};
    for (const auto& c : cases) {
        dlg.txtInst[0]->setText(c.typed);
        EXPECT_EQ(dlg.txtInst[0]->text(), c.shown) << c.typed;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(dlg.txtLambda[i]->isEnabled(), i < c.usable) << c.typed << " box " << i;
            EXPECT_EQ(dlg.txtLambda[i]->palette().color(QPalette::Base),
                      i < c.usable ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xC0, 0xC0, 0xC0));
        }
    }
    // A digit typed after "1" gives "10".
    dlg.txtInst[0]->setText("1");
    // setText leaves the cursor at the end, so the insert makes "12", which is above the maximum
    // and is cut to "10".
    dlg.txtInst[0]->insert("2");
    EXPECT_EQ(dlg.txtInst[0]->text(), "10");
}

TEST_F(PhotometryDialog, ClampsWhenTheFocusLeaves)
{
    dlgPhotometry dlg(state);
    // The record's count of 3 would leave boxes 3 to 9 disabled, and the cases below also use
    // boxes 3, 4 and 9.
    dlg.txtInst[0]->setText("10");
    // Limits per box: cycles 1 to 99, factor and equation constants 0 to 10000 with three
    // decimals, interval 0 to 9999, wavelengths 330 to 1100. Halves round up, so 12.5 gives 13 and
    // 656.5 gives 657. Text is read up to the first character that is no part of a number, as in
    // "2.5x"; with no number at all, the box falls to its minimum.
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    } cases[] = {
        {dlg.txtInst[1], "0", "1"},           {dlg.txtInst[1], "150", "99"},
        {dlg.txtInst[1], "12.5", "13"},       {dlg.txtInst[1], "abc", "1"},
        {dlg.txtInst[2], "-5", "0.000"},      {dlg.txtInst[2], "20000", "10000.000"},
        {dlg.txtInst[2], "2.5x", "2.500"},    {dlg.txtInst[3], "-1", "0"},
        {dlg.txtInst[3], "10000", "9999"},    {dlg.txtInst[3], "30", "30"},
        {dlg.txtInst[4], "12345", "10000.000"}, {dlg.txtInst[5], "-0.1", "0.000"},
        {dlg.txtLambda[0], "200", "330"},     {dlg.txtLambda[9], "1200", "1100"},
        {dlg.txtLambda[4], "656.5", "657"},   {dlg.txtLambda[1], "", "330"},
        {dlg.txtLambda[2], "1100", "1100"},
        // Too large for a double: the maximum; negative: the minimum.
        {dlg.txtInst[2], "1e309", "10000.000"}, {dlg.txtInst[4], "-1e309", "0.000"},
        {dlg.txtInst[1], "99999999999999999999", "99"}, {dlg.txtInst[3], "1e309", "9999"},
        {dlg.txtLambda[3], "1e309", "1100"},  {dlg.txtLambda[3], "-1e309", "330"},
    };
    for (const auto& c : cases) {
        enter(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed;
    }
    // The count box has no clamp of its own on leaving.
    enter(dlg.txtInst[0], "4.4");
    // The keystroke rule lets 4.4 through as well, since it lies between 1 and 10, and the
    // fraction is not rounded as it is in the cycles box.
    EXPECT_EQ(dlg.txtInst[0]->text(), "4.4");
}

TEST_F(PhotometryDialog, OkChangeTest)
{
    using Edit = std::function<void(dlgPhotometry&)>;
    // A case counts as changed when it alters what is measured or calculated. Report text and
    // print options do not, nor does a wavelength beyond the count: box 4 with 3 in use. Retyping
    // "1" over "1.000" is no change either. The unit counts even in ABS mode, where its box is
    // disabled, and K2, WL2 and operator 2 count even while the equation is off.
    const struct {
        const char* what;
        Edit edit;
        bool changed;
    } cases[] = {
        {"nothing", [](dlgPhotometry&) {}, false},
        {"report text and print option",
         [](dlgPhotometry& d) {
             d.txtReport[0]->setText("Lab X");
             d.Check1[0]->setChecked(false);
         },
         false},
        {"count", [](dlgPhotometry& d) { enter(d.txtInst[0], "4"); }, true},
        {"wavelength in use", [](dlgPhotometry& d) { enter(d.txtLambda[1], "600"); }, true},
        {"wavelength not in use", [](dlgPhotometry& d) { enter(d.txtLambda[4], "600"); }, false},
        {"measure mode", [](dlgPhotometry& d) { d.cmbMeasure->setCurrentIndex(1); }, true},
        {"typed unit", [](dlgPhotometry& d) { d.cmbUnit->setEditText("mol/L"); }, true},
        {"same factor", [](dlgPhotometry& d) { enter(d.txtInst[2], "1"); }, false},
        {"factor", [](dlgPhotometry& d) { enter(d.txtInst[2], "2"); }, true},
        {"same cycles", [](dlgPhotometry& d) { enter(d.txtInst[1], "1"); }, false},
        {"cycles", [](dlgPhotometry& d) { enter(d.txtInst[1], "2"); }, true},
        {"interval", [](dlgPhotometry& d) { enter(d.txtInst[3], "5"); }, true},
        {"equation on", [](dlgPhotometry& d) { d.Check2->setChecked(true); }, true},
        {"K2", [](dlgPhotometry& d) { enter(d.txtInst[5], "2"); }, true},
        {"WL2", [](dlgPhotometry& d) { d.cmbWL[1]->setCurrentIndex(2); }, true},
        {"operator 2", [](dlgPhotometry& d) { d.cmbEqu[1]->setCurrentIndex(0); }, true},
        // Being edited when OK is clicked: the clamp runs first, 200 becomes 330.
        {"box being edited",
         [](dlgPhotometry& d) {
             d.txtLambda[0]->setFocus();
             d.txtLambda[0]->setText("200");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's OK stored its edits, so the record starts again from its defaults.
        // The reset comes before fill_one_reading, whose reading count it would wipe, and both
        // come before the dialog loads the record.
        state.photometry_state = {};
        fill_one_reading();
        dlgPhotometry dlg(state);
        c.edit(dlg);
        dlg.cmdOk->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(state.photometry_state.parameter_changed, c.changed);
        EXPECT_EQ(table_cleared(), c.changed);
    }
    // Reads what the last case stored, so "box being edited" has to stay at the end of the table.
    EXPECT_EQ(state.photometry_state.wavelength[0], 330.0);
}

TEST_F(PhotometryDialog, OkStoresWhatTheControlsHold)
{
    dlgPhotometry dlg(state);
    // Raising the count from 3 to 5 comes first because it enables wavelength box 3, edited next.
    enter(dlg.txtInst[0], "5");
    enter(dlg.txtLambda[3], "700");
    // Mode 2 enables the unit and factor boxes, which are disabled in ABS.
    dlg.cmbMeasure->setCurrentIndex(2);
    dlg.cmbUnit->setCurrentIndex(6);
    enter(dlg.txtInst[2], "12.5");
    enter(dlg.txtInst[1], "3");
    enter(dlg.txtInst[3], "2");
    dlg.Check2->setChecked(true);
    dlg.txtReport[3]->setText("remark");
    dlg.Check1[1]->setChecked(false);
    dlg.cmdOk->click();
    const PhotometryState& p = state.photometry_state;
    EXPECT_EQ(p.wavelength_count, 5);
    EXPECT_EQ(p.wavelength[3], 700.0);
    EXPECT_EQ(p.wavelength[4], 500.0);  // box 4 kept its first text
    EXPECT_EQ(p.measure_mode, 2);
    EXPECT_EQ(p.unit, "mg/dL");
    EXPECT_FLOAT_EQ(p.factor, 12.5f);
    EXPECT_EQ(p.cycle_number, 3);
    EXPECT_EQ(p.cycle_interval, 2);
    EXPECT_EQ(p.advanced_equation, 1);
    EXPECT_EQ(p.report_text[3], "remark");
    // Follows from clearing Check1[1] above.
    EXPECT_EQ(p.print_page_number, 0);
    EXPECT_EQ(win().fgdData->text(0, 0), "No. (Unit=mg/dL)");
    // One number column, five wavelengths and the result column R make 7. The wavelength at index
    // 3 therefore heads column 4, and R stands in column 6.
    EXPECT_EQ(win().fgdData->cols(), 7);
    EXPECT_EQ(win().fgdData->text(0, 4), "      700nm");
    EXPECT_EQ(win().fgdData->text(0, 6), "               R");
    EXPECT_TRUE(win().fgdData->col_alignment(3) & Qt::AlignRight);
}

TEST_F(PhotometryDialog, TypedUnitIsKeptOnReload)
{
    // Set before the dialog is built, so the unit arrives by loading and not by an edit. Clicking
    // OK on it untouched must count as no change and keep the reading.
    state.photometry_state.unit = "mol/L";
    state.photometry_state.measure_mode = 2;
    fill_one_reading();
    dlgPhotometry dlg(state);
    EXPECT_EQ(dlg.cmbUnit->currentText(), "mol/L");
    EXPECT_TRUE(dlg.cmbUnit->isEnabled());  // factor mode
    EXPECT_TRUE(dlg.txtInst[2]->isEnabled());
    dlg.cmdOk->click();
    EXPECT_FALSE(state.photometry_state.parameter_changed);
    EXPECT_FALSE(table_cleared());
}

TEST_F(PhotometryDialog, EquationListKeepsItsChoiceWhileTheEntryRemains)
{
    dlgPhotometry dlg(state);
    dlg.cmbWL[0]->setCurrentIndex(3);
    enter(dlg.txtInst[0], "5");
    enter(dlg.txtLambda[4], "800");
    // The list is rebuilt when it takes the focus, not when the count or a wavelength changes.
    // Five wavelengths give 6 entries, the new 800 nm comes last, and the choice at index 3
    // survives.
    focus_in(dlg.cmbWL[0]);
    EXPECT_EQ(dlg.cmbWL[0]->count(), 6);
    EXPECT_EQ(dlg.cmbWL[0]->itemText(5), "800 nm");
    EXPECT_EQ(dlg.cmbWL[0]->currentIndex(), 3);
    enter(dlg.txtInst[0], "2");
    focus_in(dlg.cmbWL[0]);
    EXPECT_EQ(dlg.cmbWL[0]->count(), 3);
    // Two wavelengths leave indexes 0 to 2, so the earlier choice at 3 is gone and nothing is
    // chosen, rather than a neighbouring entry.
    EXPECT_EQ(dlgPhotometry::chosen_index(dlg.cmbWL[0]), -1);
    // A typed text that matches no entry chooses none.
    dlg.cmbEqu[0]->setEditText("*");
    EXPECT_EQ(dlgPhotometry::chosen_index(dlg.cmbEqu[0]), -1);
    dlg.cmbEqu[0]->setEditText("+");
    EXPECT_EQ(dlgPhotometry::chosen_index(dlg.cmbEqu[0]), 0);
}

TEST_F(PhotometryDialog, EquationBeyondTheWavelengthsIsRefused)
{
    fill_one_reading();
    dlgPhotometry dlg(state);
    dlg.Check2->setChecked(true);
    // Index 3 is the third wavelength, valid while the count is 3 and out of reach once it drops
    // to 2.
    dlg.cmbWL[2]->setCurrentIndex(3);
    enter(dlg.txtInst[0], "2");  // lowered without reopening the list
    prompts.expect("The equation uses a wavelength that is not set!");
    dlg.cmdOk->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Warning");
    // A refused OK stores nothing: the record keeps its old count of 3 and the equation off,
    // although the controls already hold 2 and on.
    EXPECT_EQ(state.photometry_state.wavelength_count, 3);
    EXPECT_EQ(state.photometry_state.advanced_equation, 0);
    EXPECT_FALSE(table_cleared());

    // Without the equation the same lists are not checked.
    dlg.Check2->setChecked(false);
    dlg.cmdOk->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(state.photometry_state.wavelength_count, 2);
}

TEST_F(PhotometryDialog, ClearDataClearsAtOnceAndTabsSwitchFrames)
{
    fill_one_reading();
    dlgPhotometry dlg(state);
    dlg.cmdClear->click();
    EXPECT_TRUE(table_cleared());
    // The clearing does not wait for OK, and the dialog is not accepted by it.
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    dlg.tsp1->setCurrentIndex(2);
    EXPECT_EQ(dlg.current_tab, 2);
    EXPECT_TRUE(dlg.Frame1[2]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Frame1[0]->isVisibleTo(&dlg));
    dlg.Check2->setChecked(true);
    // Asked relative to the first page, because tab 2 is in front and that page is itself hidden;
    // relative to the dialog the answer would be false.
    EXPECT_TRUE(dlg.Frame2->isVisibleTo(dlg.Frame1[0]));
}

// Shown as the operator sees it: the dialog keeps its size and its buttons stay put whichever tab
// is shown, nothing covers anything, with or without the equation.
TEST_F(PhotometryDialog, TabsKeepTheSizeAndEveryPageLaysOutWhole)
{
    dlgPhotometry dlg(state);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Taken once the window is exposed, since sizes before the first show are not yet the laid-out
    // ones.
    const QSize size = dlg.size();
    const QRect ok = dlg.cmdOk->geometry();
    // Goes through the tabs both step by step and by a jump, and ends on the first page, which
    // holds the equation frame.
    for (int tab : {2, 1, 0, 2, 0}) {
        QTest::mouseClick(dlg.tsp1, Qt::LeftButton, {}, dlg.tsp1->tabRect(tab).center());
        // Lets pending layout work run first, so that a late resize shows up in the comparisons.
        QApplication::processEvents();
        EXPECT_EQ(dlg.current_tab, tab);
        EXPECT_EQ(dlg.size(), size) << "after tab " << tab;
        EXPECT_EQ(dlg.cmdOk->geometry(), ok) << "after tab " << tab;
    }
    for (bool equation : {false, true}) {
        dlg.Check2->setChecked(equation);
        const QStringList faults = layout_faults_on_every_tab(&dlg);
        EXPECT_TRUE(faults.isEmpty()) << "equation " << equation << ":\n" << qPrintable(faults.join('\n'));
        EXPECT_EQ(dlg.size(), size);
    }
}

// Tab from the count goes through the wavelength boxes in use, then down the page; Shift+Tab back.
TEST_F(PhotometryDialog, TabGoesFromTheCountThroughItsWavelengths)
{
    dlgPhotometry dlg(state);
    dlg.show();
    dlg.activateWindow();
    // Without an active window QApplication::focusWidget() can be null, and walk sends its keys to
    // that widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Shows the equation frame, so that its boxes take part in the tab order.
    dlg.Check2->setChecked(true);
    // Returns the widgets reached, without the starting one. Each key goes to whichever widget has
    // the focus at that moment, and Qt treats Tab with Shift as a step backwards.
    auto walk = [&](QWidget* from, int steps, Qt::KeyboardModifiers modifiers) {
        from->setFocus();
        QList<QWidget*> reached;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            QWidget* w = QApplication::focusWidget();
            // An editable combo box takes the focus in its line edit.
            if (w && qobject_cast<QComboBox*>(w->parentWidget()))
                w = w->parentWidget();
            reached << w;
        }
        return reached;
    };
    // Three wavelengths in use: boxes 3 to 9 are disabled and skipped.
    const QList<QWidget*> forward{dlg.txtLambda[0], dlg.txtLambda[1], dlg.txtLambda[2], dlg.cmbMeasure,
                                  dlg.txtInst[1],   dlg.txtInst[3],   dlg.Check2,       dlg.txtInst[4],
                                  dlg.cmbWL[0],     dlg.cmbEqu[0],    dlg.cmbWL[1],     dlg.cmbEqu[1]};
    // From cmbMeasure the focus passes straight to the cycles box, because the unit and factor are
    // disabled in ABS.
    EXPECT_EQ(walk(dlg.txtInst[0], int(forward.size()), Qt::NoModifier), forward);
    const QList<QWidget*> back{dlg.txtLambda[2], dlg.txtLambda[1], dlg.txtLambda[0], dlg.txtInst[0]};
    EXPECT_EQ(walk(dlg.cmbMeasure, int(back.size()), Qt::ShiftModifier), back);

    // With five in use box 4 joins the order, and boxes 5 to 9 are still skipped on the way to
    // cmbMeasure.
    dlg.txtInst[0]->setText("5");
    EXPECT_EQ(walk(dlg.txtLambda[3], 2, Qt::NoModifier), (QList<QWidget*>{dlg.txtLambda[4], dlg.cmbMeasure}));
}

}  // namespace
}  // namespace taviro::test
