// The protein parameter dialog driven offscreen: load, assays and their wavelengths, clamps, the
// standard number, OK's checks and what it stores, Cancel, "Clear data", layout, against a
// stand-in result window.

#include "protein_fixture.h"

#include "dialog_input.h"

#include "layout_check.h"
#include "platform/window_units.h"
#include "protein/protein_assays.h"
#include "quant/standards_grid.h"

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
#include <memory>
#include <tuple>

namespace taviro::test {
namespace {

// Drives the dialog through its own widgets and checks the outcome in three places: the boxes, the
// ProteinState record, and a window that counts clears and logs tab choices. The dialog is built
// on the first call of dialog() and loads the record then, so a test that wants other stored
// values sets them before that call. Edits stay in the widgets until OK or "Clear data" carries
// them to the record and the window's tables. An expected prompt is queued before the click that
// raises it.
const QString kAgain = "\r\nPlease key in again.";

// Owns the dialog under test. As a member of the derived class, dlg is destroyed before the base's
// state and window, which the dialog refers to.
class ProteinDialog : public ProteinFixture {
protected:
    // Builds the dialog once and hands out the same one afterwards. The window gets its pointer
    // back only after construction, so it can read the dialog's table when a run is prepared, but
    // not yet while the dialog loads.
    dlgProtein& dialog()
    {
        if (!dlg) {
            dlg = std::make_unique<dlgProtein>(state, [this] { return &window; });
            window.dialog = dlg.get();
        }
        return *dlg;
    }
    TextTableModel& table() { return dialog().standards_table(); }
    // The standard number first (its change rebuilds the table), then fit tab and cells.
    struct Setup {
        const char* number;
        // Counted from 1, as fit_tab() and fit_type are; apply() subtracts 1 for the tab widget's
        // index.
        int tab;
        // Table row and typed text. Row 0 holds the headings, so row 1 is "Std 1"; rows not named
        // here stay empty after the rebuild.
        std::vector<std::pair<int, const char*>> conc;
    };
    void apply(const Setup& s)
    {
        dialog().txtStandard[0]->setText(s.number);
        dialog().tspFit->setCurrentIndex(s.tab - 1);
        for (const auto& [r, text] : s.conc)
            table().set_text(r, 1, text);
    }
    // Returns to an unloaded dialog and a default record, so one table-driven case can't leak into
    // the next. The dialog isn't rebuilt here: the following dialog() or apply() does it and loads
    // the new record.
    void fresh()
    {
        dlg.reset();
        state.protein_state = ProteinState{};
        window.clear_count = 0;
        window.tabs.clear();
        prompts.clear();
    }

    // Null until dialog() or apply() has run; tests use it directly only after one of them.
    std::unique_ptr<dlgProtein> dlg;
};

TEST_F(ProteinDialog, FirstLoadShowsTheRecordAndTakesTheBradfordWavelength)
{
    // Read before dialog() is called, so this is the record's own default. Loading replaces it
    // with 595, because assay 0 brings a fixed wavelength.
    EXPECT_EQ(state.protein_state.wavelength_text, "500");
    dlgProtein& d = dialog();
    EXPECT_EQ(d.windowTitle(), "Setup Protein Analysis");
    EXPECT_TRUE(d.isHidden());
    QStringList assays;
    for (int i = 0; i < d.cmbInst->count(); ++i)
        assays << d.cmbInst->itemText(i);
    EXPECT_EQ(assays, (QStringList{"Bradford Protein Analysis", "Lowry Protein Analysis,high sensitivity",
                                   "Lowry Protein Analysis,low sensitivity", "Biuret Protein Analysis",
                                   "Colloidal Gold", "Bicinchoninate(BCA)", "General"}));
    EXPECT_EQ(d.cmbInst->currentIndex(), 0);
    EXPECT_EQ(d.txtLambda->text(), "595");
    EXPECT_EQ(state.protein_state.wavelength_text, "595");
    EXPECT_FALSE(d.txtLambda->isEnabled());
    EXPECT_EQ(d.txtInst[0]->text(), "0.000");
    EXPECT_EQ(d.txtInst[1]->text(), "3.000");
    EXPECT_FALSE(d.txtInst[0]->isEnabled());
    EXPECT_FALSE(d.txtInst[1]->isEnabled());
    EXPECT_EQ(d.txtInst[2]->text(), "1");
    EXPECT_EQ(d.txtInst[3]->text(), "1");
    EXPECT_EQ(d.txtInst[4]->text(), "0");
    // The dialog itself is hidden, so isVisible() would be false for every child. isVisibleTo()
    // asks whether the child would show if the dialog did.
    EXPECT_FALSE(d.fra_protein_delay->isVisibleTo(&d));
    EXPECT_EQ(d.cmbUnit->count(), 15);
    EXPECT_EQ(d.cmbUnit->itemText(14), "ng/mL");
    EXPECT_EQ(d.cmbUnit->currentText(), "None");
    EXPECT_EQ(d.fit_tab(), 1);
    EXPECT_EQ(d.tspFit->count(), 4);
    EXPECT_EQ(d.txtStandard[0]->text(), "1");
    EXPECT_TRUE(d.txtStandard[0]->isEnabled());
    EXPECT_EQ(table().rows(), 2);
    EXPECT_EQ(table().text(0, 0), "No.");
    EXPECT_EQ(table().text(0, 1), "Conc.");
    EXPECT_EQ(table().text(1, 0), "Std 1");
    EXPECT_EQ(table().text(1, 1), "1");
    EXPECT_EQ(d.txtReport[0]->text(), "My laboratory");
    EXPECT_EQ(d.txtReport[2]->text(), "Operator");
    for (QCheckBox* c : d.Check1)
        EXPECT_TRUE(c->isChecked());
    // Loading alone selects a tab in the window, once; later tests count this entry too.
    EXPECT_EQ(window.tabs, std::vector<int>{1});
    EXPECT_EQ(d.current_page, 0);
    EXPECT_TRUE(d.Frame1[0]->isVisibleTo(&d));
    EXPECT_FALSE(d.Frame1[2]->isVisibleTo(&d));
    EXPECT_FALSE(d.cmdOk->isDefault());
}

TEST_F(ProteinDialog, EachAssaySetsItsWavelength)
{
    const int wavelengths[7] = {595, 750, 500, 540, 595, 562, 500};
    dlgProtein& d = dialog();
    // Starts at 6 because index 0 is already current and choosing it would signal no change. No
    // two neighbours are equal, and General is entered twice, after Bradford and after Lowry, so
    // its 500 must replace a fixed wavelength.
    for (int i : {6, 4, 1, 6, 0, 2, 3, 5}) {
        d.cmbInst->setCurrentIndex(i);
        EXPECT_EQ(d.txtLambda->text(), QString::number(wavelengths[i])) << i;
        EXPECT_EQ(d.txtLambda->isEnabled(), i == ASSAY_GENERAL) << i;
        EXPECT_EQ(assay_wavelength(i), wavelengths[i]);
    }
    // An index outside the list gives an empty name and a wavelength of 0 on either side.
    EXPECT_EQ(assay_name(7), "");
    EXPECT_EQ(assay_wavelength(-1), 0);
}

TEST_F(ProteinDialog, ReloadTakesTheAssayWavelengthExceptForGeneral)
{
    ProteinState& p = state.protein_state;
    const struct {
        int assay;
        const char* stored;
        const char* shown;
        int index;
    } cases[] = {
        {6, "650", "650", 6},
        {4, "650", "595", 4},
        {1, "500", "750", 1},
        {9, "480", "480", 6},  // an index a batch left outside the list
        {-1, "700", "700", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assay);
        // The first pass builds the dialog from this record and then reloads it; the later passes
        // reuse that dialog, so each reload must also undo what the case before it left in the
        // boxes.
        p.assay_type = int16_t(c.assay);
        p.wavelength_text = c.stored;
        dialog().reload_parameter();
        EXPECT_EQ(dlg->cmbInst->currentIndex(), c.index);
        EXPECT_EQ(dlg->txtLambda->text(), c.shown);
        // The wavelength shown is written back: with assay 4 a stored 650 becomes 595 in the
        // record as well.
        EXPECT_EQ(p.wavelength_text, c.shown);
        EXPECT_EQ(dlg->txtLambda->isEnabled(), c.index == ASSAY_GENERAL);
    }
}

TEST_F(ProteinDialog, BoxesAreClampedWhenLeft)
{
    dlgProtein& d = dialog();
    // General is the assay whose wavelength box is enabled, which the txtLambda cases need.
    d.cmbInst->setCurrentIndex(ASSAY_GENERAL);
    // Replicates are held to 1 to 5 and the wavelength to 330 to 1100. Text is read up to its
    // first unusable character ("4xy" gives 4) and as 0 when nothing can be read, so "abc" ends at
    // 1 and an empty wavelength at 330. The half in 2.5 rounds up to 3 here.
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    } cases[] = {
        {d.txtInst[2], "7", "5"},      {d.txtInst[2], "abc", "1"},   {d.txtInst[2], "0", "1"},
        {d.txtInst[2], "3", "3"},      {d.txtInst[3], "2.5", "3"},   {d.txtInst[3], "-4", "1"},
        {d.txtInst[3], "4xy", "4"},    {d.txtLambda, "2000", "1100"}, {d.txtLambda, "100", "330"},
        {d.txtLambda, "650.4", "650"}, {d.txtLambda, "", "330"},
    };
    for (const auto& c : cases) {
        leave(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed;
    }
    // The disabled range boxes and the hidden delay box are never clamped.
    leave(d.txtInst[4], "99");
    EXPECT_EQ(d.txtInst[4]->text(), "99");
    // A context menu opening is no leaving of the box.
    d.txtLambda->setText("2000");
    focus_out(d.txtLambda, Qt::PopupFocusReason);
    EXPECT_EQ(d.txtLambda->text(), "2000");
}

TEST_F(ProteinDialog, StandardNumberIsWholeAndOneToTwentyAndRebuildsTheTable)
{
    dlgProtein& d = dialog();
    // Halves go to the even number, unlike in the replicate boxes: 2.5 gives 2 and 3.5 gives 4.
    // The box corrects itself as soon as its text changes, without being left.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"0", "1"}, {"", "1"}, {"25", "20"}, {"2.5", "2"}, {"3.5", "4"}, {"7abc", "7"}, {"3", "3"}, {"4", "4"}};
    for (const auto& c : cases) {
        // A mark that must be gone afterwards: it shows that the table was really rebuilt, not
        // just lengthened or cut.
        table().set_text(1, 1, "9");
        d.txtStandard[0]->setText(c.typed);
        EXPECT_EQ(d.txtStandard[0]->text(), c.shown) << c.typed;
        const int n = c.shown == QString("20") ? 20 : QString(c.shown).toInt();
        EXPECT_EQ(table().rows(), n + 1) << c.typed;
        EXPECT_EQ(table().text(n, 0), QString("Std %1").arg(n));
        EXPECT_EQ(table().text(0, 1), "Conc.");
        for (int r = 1; r <= n; ++r)
            EXPECT_EQ(table().text(r, 1), "") << c.typed << " row " << r;
    }
}

TEST_F(ProteinDialog, OkChecksTheStandards)
{
    // The refusals about concentrations end with kAgain, those about the standard number don't.
    const QString range = "The Conc. number must >=0 or <=30000!" + kAgain;
    const QString none = "There must be one Conc. value >0 at least!" + kAgain;
    // Fit 1 takes one standard, fits 2 and 3 need two, fit 4 needs three. Both range limits are
    // allowed, and the range is checked before the search for a value above zero: -0.5 with 0 gets
    // the range message. An empty cell counts as zero.
    const struct {
        const char* what;
        Setup setup;
        QString refusal;  // empty: accepted
    } cases[] = {
        {"fit 1, one standard", {"1", 1, {{1, "5"}}}, ""},
        {"fit 2 needs two", {"1", 2, {{1, "5"}}}, "The standard number must >=2!"},
        {"fit 3 needs two", {"1", 3, {{1, "5"}}}, "The standard number must >=2!"},
        {"fit 4 needs three", {"2", 4, {{1, "5"}, {2, "6"}}}, "The standard number must >=3!"},
        {"fit 4, three standards", {"3", 4, {{1, "5"}, {2, "6"}, {3, "7"}}}, ""},
        {"the limits themselves", {"2", 2, {{1, "30000"}, {2, "0"}}}, ""},
        {"just above", {"2", 2, {{1, "30000.001"}, {2, "1"}}}, range},
        {"negative", {"2", 2, {{1, "-0.5"}, {2, "1"}}}, range},
        {"range before zeros", {"2", 2, {{1, "-0.5"}, {2, "0"}}}, range},
        {"all zero", {"3", 4, {{1, "0"}, {2, "0"}, {3, "0"}}}, none},
        {"all empty", {"2", 1, {}}, none},
        {"one above zero", {"3", 1, {{2, "0.001"}}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        apply(c.setup);
        // Comes after apply(), which has built the dialog that fresh() dropped.
        dlg->cmbInst->setCurrentIndex(3);  // a changed assay, stored by a refused OK as well
        const bool accepted = c.refusal.isEmpty();
        prompts.expect(accepted ? "Please press RUN to read standards!" : c.refusal);
        dlg->cmdOk->click();
        // Stops the test here if no prompt came, since back() below needs one.
        ASSERT_EQ(prompts.shown().size(), 1u);
        const RecordedPrompt& box = prompts.shown().back();
        // A QDialog that hasn't been closed also reports Rejected, so for a refusal the untouched
        // window and the still enabled OK button carry the proof.
        EXPECT_EQ(dlg->result(), accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(window.clear_count, accepted ? 1 : 0);
        const ProteinState& p = state.protein_state;
        if (accepted) {
            EXPECT_EQ(p.assay_type, 3);
            EXPECT_EQ(p.wavelength_text, "540");
            EXPECT_EQ(p.fit_type, c.setup.tab);
            EXPECT_EQ(box.title, "Information");
            EXPECT_EQ(box.icon, PromptIcon::Information);
        } else {
            EXPECT_EQ(box.text, c.refusal);
            EXPECT_EQ(box.title, "Warning");
            EXPECT_EQ(box.icon, PromptIcon::Critical);
            // The assay is kept; its wavelength waits for the next reload.
            EXPECT_EQ(p.assay_type, 3);
            EXPECT_EQ(p.wavelength_text, "595");
            // Still the defaults, even where the case chose another tab or number: of the dialog's
            // choices, a refused OK leaves the fit and the count unstored.
            EXPECT_EQ(p.fit_type, 1);
            EXPECT_EQ(p.standard_count, 1);
            EXPECT_TRUE(dlg->cmdOk->isEnabled());
        }
    }
}

TEST_F(ProteinDialog, OkStoresEverythingAndPreparesTheRun)
{
    dlgProtein& d = dialog();
    d.cmbInst->setCurrentIndex(ASSAY_GENERAL);
    leave(d.txtLambda, "650");
    leave(d.txtInst[2], "3");
    leave(d.txtInst[3], "2");
    d.cmbUnit->setCurrentIndex(6);
    apply({"3", 3, {{1, "5"}, {2, "12.5"}, {3, "7abc"}}});
    d.txtReport[3]->setText("remark");
    d.Check1[1]->setChecked(false);
    ProteinState& p = state.protein_state;
    // These three values are set against what OK should leave, so a step that was skipped would
    // show: the flag must turn true and both counts of the earlier run must return to 0.
    p.parameter_changed = false;
    p.standards_read = 5;
    p.sample_row_count = 8;
    prompts.expect("Please press RUN to read standards!");
    d.cmdOk->click();

    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isHidden());
    EXPECT_TRUE(p.parameter_changed);
    EXPECT_EQ(p.assay_type, ASSAY_GENERAL);
    EXPECT_EQ(p.wavelength_text, "650");
    EXPECT_EQ(p.standard_replicates, 3);
    EXPECT_EQ(p.sample_replicates, 2);
    EXPECT_EQ(p.delay_time, 0);
    EXPECT_EQ(p.standard_count, 3);
    EXPECT_EQ(p.unit, "mg/dL");
    EXPECT_EQ(p.fit_type, 3);
    EXPECT_EQ(p.report_text[3], "remark");
    EXPECT_EQ(p.print_page_number, 0);
    EXPECT_EQ(p.print_date, 1);
    EXPECT_FALSE(p.skip_dialog_once);

    // The run prepared from the dialog's table.
    EXPECT_EQ(window.clear_count, 1);
    // One entry from the load and one from OK.
    EXPECT_EQ(window.tabs, (std::vector<int>{1, 1}));
    EXPECT_EQ(p.standards_read, 0);
    EXPECT_EQ(p.sample_row_count, 0);
    EXPECT_TRUE(p.reading_standards);
    // Three standards with three replicates and an average row each, plus the headings: 3 x (3 +
    // 1) + 1 = 13. The second standard fills rows 5 to 8, so its average is row 8, and row 12 is
    // the third's.
    EXPECT_EQ(window.fgdData.rows(), 13);
    EXPECT_EQ(window.fgdData.text(8, 0), "Avg2");
    EXPECT_EQ(window.fgdData.text(8, 1), "12.500");
    EXPECT_EQ(window.fgdData.text(12, 1), "7.000");
    EXPECT_EQ(window.fgdSample.rows(), 4);
    // The largest of 5, 12.5 and 7, the last read from "7abc".
    EXPECT_EQ(p.conc_axis_max, 12.5);
}

TEST_F(ProteinDialog, OkWithNothingChangedStillPreparesARun)
{
    state.protein_state.standards_read = 1;
    // A reading left from an earlier run. OK must wipe it although no box was touched, and write
    // the concentration of 1 again with three decimals.
    window.fgdData.set_text(1, 2, "0.300");
    prompts.expect("Please press RUN to read standards!");
    dialog().cmdOk->click();
    EXPECT_EQ(window.clear_count, 1);
    EXPECT_EQ(state.protein_state.standards_read, 0);
    EXPECT_EQ(window.fgdData.text(1, 2), "");
    EXPECT_EQ(window.fgdData.text(1, 1), "1.000");
}

TEST_F(ProteinDialog, ARefusedOkThenCancelKeepsTheNewAssay)
{
    dlgProtein& d = dialog();
    d.cmbInst->setCurrentIndex(1);
    // Index 3 is fit 4, which needs three standards while the record has one, so OK is bound to
    // refuse.
    d.tspFit->setCurrentIndex(3);
    prompts.expect("The standard number must >=3!");
    d.cmdOk->click();
    d.cmdCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(state.protein_state.assay_type, 1);
    EXPECT_EQ(state.protein_state.fit_type, 1);
    // Dropping the dialog forces a new load from the record. Only this load brings the stored
    // wavelength into line with the assay kept by the refused OK.
    dlg.reset();
    dialog();
    EXPECT_EQ(dlg->cmbInst->currentIndex(), 1);
    EXPECT_EQ(dlg->txtLambda->text(), "750");
    EXPECT_EQ(state.protein_state.wavelength_text, "750");
}

TEST_F(ProteinDialog, BatchLoadSkipsTheTabAndThePrompt)
{
    // Set before the dialog is built, and used up by a single OK. That OK still prepares the run,
    // but adds no tab entry and queues no expected prompt here.
    state.protein_state.skip_dialog_once = true;
    dialog().cmdOk->click();
    EXPECT_FALSE(state.protein_state.skip_dialog_once);
    EXPECT_EQ(window.clear_count, 1);
    EXPECT_EQ(window.tabs, std::vector<int>{1});  // only the one of the load
}

TEST_F(ProteinDialog, ReloadShowsTheStoredStandardsAndATypedUnit)
{
    ProteinState& p = state.protein_state;
    p.standard_count = 3;
    p.standard_conc = {0.5, 12, 2.25};
    p.standard_replicates = 4;
    p.sample_replicates = 5;
    p.delay_time = 30;
    p.fit_type = 4;
    p.unit = "mol/L";
    p.report_text[1] = "Serum";
    p.print_parameter = 0;
    dlgProtein& d = dialog();
    EXPECT_EQ(d.txtStandard[0]->text(), "3");
    EXPECT_EQ(table().rows(), 4);
    // The dialog shows a concentration without padding, 0.5 or 12, where the window's table writes
    // three decimals.
    EXPECT_EQ(table().text(1, 1), "0.5");
    EXPECT_EQ(table().text(2, 1), "12");
    EXPECT_EQ(table().text(3, 1), "2.25");
    EXPECT_EQ(d.txtInst[2]->text(), "4");
    EXPECT_EQ(d.txtInst[3]->text(), "5");
    EXPECT_EQ(d.txtInst[4]->text(), "30");
    EXPECT_EQ(d.fit_tab(), 4);
    EXPECT_EQ(d.cmbUnit->currentText(), "mol/L");
    EXPECT_EQ(d.txtReport[1]->text(), "Serum");
    EXPECT_FALSE(d.Check1[2]->isChecked());

    // The typed unit and the hidden delay survive an OK; a reload after edits restores the record.
    prompts.expect("Please press RUN to read standards!");
    d.cmdOk->click();
    EXPECT_EQ(p.unit, "mol/L");
    EXPECT_EQ(p.delay_time, 30);
    // An edit that was never stored: the reload has to bring back 0.5 from the record.
    table().set_text(1, 1, "99");
    d.txtStandard[0]->setText("3");
    d.reload_parameter();
    EXPECT_EQ(table().text(1, 1), "0.5");
    // A stored count beyond the limit is cut to 20 on loading, which gives 21 rows with the
    // headings.
    p.standard_count = 25;
    d.reload_parameter();
    EXPECT_EQ(d.txtStandard[0]->text(), "20");
    EXPECT_EQ(table().rows(), 21);
}

TEST_F(ProteinDialog, ClearDataAfterLoweringTheNumberReadsMissingRowsAsEmpty)
{
    ProteinState& p = state.protein_state;
    p.standard_count = 3;
    p.standard_replicates = 1;
    p.standard_conc = {1, 2, 3};
    dlgProtein& d = dialog();
    // Rebuilds the table with two empty rows while the record keeps its count of 3. The second
    // standard therefore reads as 0 because its cell was emptied, the third because its row is
    // gone.
    d.txtStandard[0]->setText("2");
    table().set_text(1, 1, "5");
    d.cmdClear->click();
    EXPECT_EQ(window.clear_count, 1);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(p.standard_count, 3);
    EXPECT_EQ(p.standard_conc[0], 5);
    EXPECT_EQ(p.standard_conc[1], 0);
    EXPECT_EQ(p.standard_conc[2], 0);
    // With one replicate each standard takes two rows, so the third has its reading in row 5 and
    // its average in row 6.
    EXPECT_EQ(window.fgdData.text(5, 0), " 3- 1");
    EXPECT_EQ(window.fgdData.text(6, 1), "0.000");
    EXPECT_EQ(p.conc_axis_max, 5);
}

TEST_F(ProteinDialog, CancelKeepsTheRecord)
{
    dlgProtein& d = dialog();
    d.txtReport[0]->setText("Other lab");
    // Changes the number, the fit and a concentration at once; none of them may reach the record
    // through Cancel.
    apply({"4", 2, {{1, "3"}}});
    d.cmdCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(window.clear_count, 0);
    EXPECT_EQ(state.protein_state.report_text[0], "My laboratory");
    EXPECT_EQ(state.protein_state.standard_count, 1);
    EXPECT_EQ(state.protein_state.fit_type, 1);
}

TEST_F(ProteinDialog, PagesButtonsAndLayout)
{
    dlgProtein& d = dialog();
    d.tsp1->setCurrentIndex(2);
    EXPECT_EQ(d.current_page, 2);
    EXPECT_TRUE(d.Frame1[2]->isVisibleTo(&d));
    EXPECT_FALSE(d.Frame1[0]->isVisibleTo(&d));
    d.show();
    // Positions are compared only once the window is really on screen and its layout has settled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Allows one pixel either way for rounding twips to whole pixels.
    auto near_twips = [&](int px, double twips) { return std::abs(px - twips_to_px(&d, twips)) <= 1; };
    const struct {
        QPushButton* button;
        double left;
    } buttons[] = {{d.cmdQuickPrint, 400}, {d.cmdClear, 1800}, {d.cmdOk, 3200}, {d.cmdCancel, 4600}};
    for (const auto& b : buttons) {
        EXPECT_TRUE(near_twips(b.button->x(), b.left)) << b.button->text().toStdString();
        EXPECT_TRUE(near_twips(b.button->y(), 5100));
    }
    EXPECT_TRUE(near_twips(d.Frame1[1]->x(), 200));
    EXPECT_TRUE(near_twips(d.Frame1[1]->y(), 500));
    EXPECT_TRUE(near_twips(d.Frame1[1]->width(), 5500));
    EXPECT_TRUE(near_twips(d.Frame1[1]->height(), 4300));

    const QStringList faults = layout_faults_on_every_tab(&d);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join('\n'));
    // The longest assay name fits its list box.
    const QFontMetrics fm(d.cmbInst->font());
    // Leaves 24 pixels beside the text, as the box is wider than the text area it offers.
    EXPECT_LT(fm.horizontalAdvance(d.cmbInst->itemText(1)) + 24, d.cmbInst->width());
    for (int tab = 0; tab < 3; ++tab) {
        d.tsp1->setCurrentIndex(tab);
        save_window_shot(&d, "dlgProtein-" + d.tsp1->tabText(tab));
    }
    d.hide();
}

TEST_F(ProteinDialog, BoxesSelectTheirTextAndEnterOrEscapePressNoButton)
{
    dlgProtein& d = dialog();
    d.show();
    d.tsp1->setCurrentIndex(1);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(d.txtStandard[0], &in);
    // Runs pending events first, so a selection made only after the focus event has been handled
    // counts too.
    QApplication::processEvents();
    EXPECT_EQ(d.txtStandard[0]->selectedText(), "1");
    // A plain QDialog closes on Escape, and Return presses its default button. Here the dialog
    // must stay open and no run may be prepared.
    QTest::keyClick(&d, Qt::Key_Escape);
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(window.clear_count, 0);
    d.hide();
}

TEST_F(ProteinDialog, TypingIntoTheStandardsTableAndOkReadsIt)
{
    dlgProtein& d = dialog();
    d.txtStandard[0]->setText("2");
    d.fgdStandard->setFocus();
    d.fgdStandard->set_current_cell(2, 1);
    // The "x" is dropped and the rest kept, giving "2.5". Delete then removes the last character,
    // and the remaining "2." is read as 2.
    QTest::keyClicks(d.fgdStandard, "2x.5");
    EXPECT_EQ(table().text(2, 1), "2.5");
    QTest::keyClick(d.fgdStandard, Qt::Key_Delete);
    EXPECT_EQ(table().text(2, 1), "2.");
    prompts.expect("Please press RUN to read standards!");
    d.cmdOk->click();
    EXPECT_EQ(state.protein_state.standard_conc[1], 2);
    // One replicate per standard puts the second standard in rows 3 and 4, row 4 being its
    // average. The first cell stays empty, which OK accepts because one value above zero is
    // enough.
    EXPECT_EQ(window.fgdData.text(4, 1), "2.000");
}

}  // namespace
}  // namespace taviro::test
