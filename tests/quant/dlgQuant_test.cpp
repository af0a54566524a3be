// The quantitation parameter dialog driven offscreen: load, layouts, clamps, OK's checks and
// storing, Cancel and "Clear data", against a stand-in result window.

#include "quant_fixture.h"

#include "dialog_input.h"

#include "quant/standards_grid.h"
#include "platform/window_units.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <memory>
#include <tuple>

namespace taviro::test {
namespace {

// Ends the five range and zero-value refusals. The line break is the two characters \r\n, and
// OkChecksTheTable compares the whole message, so both must stay.
const QString kAgain = "\r\nPlease key in again.";

// The dialog is built on the first call to dialog() and not in a SetUp step, because building it
// loads the record. A test that wants other stored values writes them to state.quant_state before
// its first call to dialog(), table() or one of the helpers that use them.
class QuantDialog : public QuantFixture {
protected:
    // After dlg.reset() the next call builds a new dialog from the record as it then stands, which
    // is how the table-driven tests start each case afresh. window.dialog holds a bare pointer
    // owned by dlg, so it is set again for each new dialog.
    dlgQuant& dialog()
    {
        if (!dlg) {
            dlg = std::make_unique<dlgQuant>(state, [this] { return &window; });
            window.dialog = dlg.get();
        }
        return *dlg;
    }
    // Goes through dialog(), so it can be the call that builds the dialog and loads the record.
    TextTableModel& table() { return dialog().standards_table(); }
    QStringList row_texts(int r)
    {
        QStringList out;
        for (int c = 0; c < table().cols(); ++c)
            out << table().text(r, c);
        return out;
    }
    QStringList col_texts(int c)
    {
        QStringList out;
        for (int r = 0; r < table().rows(); ++r)
            out << table().text(r, c);
        return out;
    }
    void leave_wavelength(const QString& text) { leave(dialog().cmbInst->lineEdit(), text); }
    // The standard number first (its change rebuilds the table), then type, fit tab and cells.
    struct Setup {
        const char* number;
        // Index into Option1: 0 has the ABS read by the instrument, 1 has it keyed in, and 2 takes
        // known factors in place of standards.
        int type;
        // Counted from 1 as fit_tab() and fit_type are; apply() takes one off for the tab bar's
        // index.
        int tab;
        // Row, column and text. Row 0 holds the headings and column 0 the row labels, so values
        // start at row 1, column 1.
        std::vector<std::tuple<int, int, const char*>> cells;
    };
    // The cells go in last because a changed number, a changed type and, in Known factor, a
    // changed fit tab each lay the table out anew and would wipe them. It also builds the dialog
    // if there is none, so callers may use dlg directly afterwards.
    void apply(const Setup& s)
    {
        dialog().txtStandard[0]->setText(s.number);
        dialog().Option1[s.type]->setChecked(true);
        dialog().tspFit->setCurrentIndex(s.tab - 1);
        for (const auto& [r, c, text] : s.cells)
            table().set_text(r, c, text);
    }

    std::unique_ptr<dlgQuant> dlg;
};

TEST_F(QuantDialog, LoadFillsTheControlsFromTheRecord)
{
    dlgQuant& d = dialog();
    EXPECT_EQ(d.windowTitle(), "Setup Quantitative");
    EXPECT_TRUE(d.isHidden());
    EXPECT_EQ(d.cmbInst->currentText(), "500");
    // The list starts with just the stored wavelength; WavelengthIsKeptWithinRangeWhenLeft counts
    // up from this one entry.
    EXPECT_EQ(d.cmbInst->count(), 1);
    EXPECT_EQ(d.txtInst[0]->text(), "0.000");
    EXPECT_EQ(d.txtInst[1]->text(), "3.000");
    for (QLineEdit* box : d.txtInst) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(192, 192, 192));
    }
    EXPECT_EQ(d.cmbUnit->count(), 15);
    EXPECT_EQ(d.cmbUnit->itemText(14), "ng/mL");
    EXPECT_EQ(d.cmbUnit->currentText(), "None");
    EXPECT_TRUE(d.Option1[0]->isChecked());
    EXPECT_EQ(d.fit_tab(), 1);
    EXPECT_EQ(d.txtStandard[0]->text(), "1");
    EXPECT_EQ(row_texts(0), (QStringList{"No.", "Conc."}));
    EXPECT_EQ(row_texts(1), (QStringList{"Std 1", "1"}));
    EXPECT_TRUE(state.peak_rows[0].selected);
    EXPECT_TRUE(d.lblStandard[3]->isHidden());
    EXPECT_EQ(d.txtReport[0]->text(), "My laboratory");
    EXPECT_EQ(d.txtReport[3]->text(), "");
    for (QCheckBox* c : d.Check1)
        EXPECT_TRUE(c->isChecked());
    // Loading alone already turns the window to a tab: 1, the standards, while they are still to
    // be read, and 2, the samples, when ABS or factors are stored.
    EXPECT_EQ(window.tabs, std::vector<int>{1});
    EXPECT_EQ(d.current_page, 0);
    // The dialog is not on screen here, so isVisible() would be false for both frames.
    // isVisibleTo() tells whether a frame would show once the dialog does.
    EXPECT_TRUE(d.Frame1[0]->isVisibleTo(&d));
    EXPECT_FALSE(d.Frame1[1]->isVisibleTo(&d));
}

TEST_F(QuantDialog, TableLayoutsByStandardTypeFitTabAndNumber)
{
    const struct {
        const char* what;
        Setup setup;
        QStringList row0;
        QStringList col0;
        const char* equation;  // nullptr: label hidden
    } cases[] = {
        {"keyin ABS, 3 standards", {"3", 1, 1, {}}, {"No.", "Conc.", "ABS"}, {"No.", "Std 1", "Std 2", "Std 3"}, nullptr},
        {"read ABS, 2 standards", {"2", 0, 3, {}}, {"No.", "Conc."}, {"No.", "Std 1", "Std 2"}, nullptr},
        {"factor, fit 1", {"5", 2, 1, {}}, {"", "Ka"}, {"", "Factor="}, "Conc.=Ka*ABS"},
        {"factor, fit 2", {"5", 2, 2, {}}, {"", "Ka", "Kb"}, {"", "Factor="}, "Conc.=Ka*ABS + Kb"},
        {"factor, fit 3", {"5", 2, 3, {}}, {"", "Ka", "Kb"}, {"", "Factor="}, "Conc.=Ka*ABS^2 + Kb*ABS"},
        {"factor, fit 4", {"5", 2, 4, {}}, {"", "Ka", "Kb", "Kc"}, {"", "Factor="}, "Conc.=Ka*ABS^2 + Kb*ABS + Kc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old dialog goes before the record is reset, and apply() then builds a new one from
        // the default record, so no case sees the number, type or tab of the one before.
        dlg.reset();
        state.quant_state = QuantState{};
        apply(c.setup);
        EXPECT_EQ(row_texts(0), c.row0);
        EXPECT_EQ(col_texts(0), c.col0);
        // Starts at 1 in both directions to pass over the headings and row labels. For the factor
        // cases this is the single "Factor=" row, although the number typed is 5.
        for (int r = 1; r < table().rows(); ++r)
            for (int col = 1; col < table().cols(); ++col)
                EXPECT_EQ(table().text(r, col), "");
        // The table of cases gives an equation just for Known factor, so its presence also decides
        // whether the number box should be greyed and disabled.
        const bool factor = c.equation != nullptr;
        EXPECT_EQ(dlg->lblStandard[3]->isHidden(), !factor);
        if (factor) {
            EXPECT_EQ(dlg->lblStandard[3]->text(), c.equation);
        }
        EXPECT_EQ(dlg->txtStandard[0]->isEnabled(), !factor);
        EXPECT_EQ(dlg->txtStandard[0]->palette().color(QPalette::Base),
                  factor ? QColor(192, 192, 192) : QColor(255, 255, 255));
    }
}

TEST_F(QuantDialog, FitTabRebuildsOnlyTheFactorRow)
{
    apply({"3", 0, 1, {{1, 1, "7"}}});
    // Index 3 is fit tab 4. With standards in the table the fit does not change its columns, so
    // the typed 7 must survive.
    dialog().tspFit->setCurrentIndex(3);
    EXPECT_EQ(table().text(1, 1), "7");
    EXPECT_EQ(table().cols(), 2);
    EXPECT_TRUE(dialog().lblStandard[3]->isHidden());

    // The number stays 3 and the tab is already the fourth, so it is the change of type that lays
    // out the factor row, with columns for Ka, Kb and Kc.
    apply({"3", 2, 4, {{1, 1, "2"}, {1, 2, "3"}}});
    // Back to fit 1, which has Ka alone: the Kb and Kc columns go, and the 2 typed for Ka is
    // cleared with them.
    dialog().tspFit->setCurrentIndex(0);
    EXPECT_EQ(row_texts(0), (QStringList{"", "Ka"}));
    EXPECT_EQ(row_texts(1), (QStringList{"Factor=", ""}));
    EXPECT_EQ(dialog().lblStandard[3]->text(), "Conc.=Ka*ABS");
}

TEST_F(QuantDialog, StandardNumberIsWholeAndOneToTwenty)
{
    dlgQuant& d = dialog();
    // Keyed-in ABS gives the table its third column, which the cells set and checked below need.
    d.Option1[1]->setChecked(true);
    // Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4. Text is read up to the
    // first character that is no number, so "7abc" gives 7. The row count is the number shown plus
    // one for the headings.
    const struct {
        const char* typed;
        const char* shown;
        int rows;
    } cases[] = {{"25", "20", 21}, {"", "1", 2},    {"0", "1", 2},     {"-3", "1", 2},   {"2.5", "2", 3},
                 {"3.5", "4", 5},  {"7abc", "7", 8}, {" 5", "5", 6},   {"12", "12", 13}, {"20", "20", 21}};
    for (const auto& c : cases) {
        // Filled anew for each case, since the change of number must empty them. "0" and "-3" are
        // both typed over a 1 and end as 1 again, yet the values still go.
        table().set_text(1, 1, "9");
        table().set_text(1, 2, "0.5");
        d.txtStandard[0]->setText(c.typed);
        EXPECT_EQ(d.txtStandard[0]->text(), c.shown) << c.typed;
        EXPECT_EQ(table().rows(), c.rows) << c.typed;
        EXPECT_EQ(table().text(c.rows - 1, 0), QString("Std %1").arg(c.rows - 1)) << c.typed;
        EXPECT_EQ(table().text(0, 2), "ABS");
        // Values typed before are gone.
        EXPECT_EQ(table().text(1, 1), "") << c.typed;
        EXPECT_EQ(table().text(1, 2), "") << c.typed;
    }
}

TEST_F(QuantDialog, WavelengthIsKeptWithinRangeWhenLeft)
{
    // One dialog serves all the cases, so their order matters. The list grows from 500 to 500,
    // 330, 1100, 330, 501, and the last three values are found in it and add nothing. Text that is
    // no number counts as below the range and becomes 330; 500.6 is rounded to 501.
    const struct {
        const char* typed;
        const char* shown;
        int list_count;
    } cases[] = {{"abc", "330", 2},  {"1200", "1100", 3}, {"200", "330", 4}, {"500.6", "501", 5},
                 {"500", "500", 5},  {"1100", "1100", 5}, {"501", "501", 5}};
    for (const auto& c : cases) {
        leave_wavelength(c.typed);
        EXPECT_EQ(dialog().cmbInst->currentText(), c.shown) << c.typed;
        EXPECT_EQ(dialog().cmbInst->count(), c.list_count) << c.typed;
    }
    // Only the value typed is looked up: 200 appends a second "330".
    EXPECT_EQ(dialog().cmbInst->itemText(3), "330");
    EXPECT_EQ(dialog().cmbInst->itemText(4), "501");
}

TEST_F(QuantDialog, PagesAndLayout)
{
    dlgQuant& d = dialog();
    d.tsp1->setCurrentIndex(2);
    EXPECT_EQ(d.current_page, 2);
    EXPECT_TRUE(d.Frame1[2]->isVisibleTo(&d));
    EXPECT_FALSE(d.Frame1[0]->isVisibleTo(&d));
    d.show();
    QApplication::processEvents();
    // A twip is 1/1440 inch, so at 96 dots per inch 385 twips are 25.67 pixels. Widgets sit on
    // whole pixels, hence the allowance of one.
    auto near_twips = [&](int px, double twips) { return std::abs(px - twips_to_px(&d, twips)) <= 1; };
    const struct {
        QPushButton* button;
        double left;
    } buttons[] = {{d.cmdQuickPrint, 385}, {d.cmdClear, 1785}, {d.cmdOk, 3200}, {d.cmdCancel, 4600}};
    for (const auto& b : buttons) {
        EXPECT_TRUE(near_twips(b.button->x(), b.left)) << b.button->text().toStdString();
        EXPECT_TRUE(near_twips(b.button->y(), 5100));
        // A default button would be pressed by Enter, which
        // BoxesSelectTheirTextAndEnterOrEscapePressNoButton rules out.
        EXPECT_FALSE(b.button->isDefault());
    }
    EXPECT_TRUE(near_twips(d.Frame1[1]->x(), 200));
    EXPECT_TRUE(near_twips(d.Frame1[1]->y(), 500));
    EXPECT_TRUE(near_twips(d.Frame1[1]->width(), 5500));
    EXPECT_TRUE(near_twips(d.Frame1[1]->height(), 4300));
    d.hide();
}

TEST_F(QuantDialog, OkChecksTheTable)
{
    const QString conc_range = "The Conc. number must >=0 or <=30000!" + kAgain;
    const QString abs_range = "The Abs number must >=0.000 or <=3.000!" + kAgain;
    const QString no_factor = "There must be one Factor value <>0 at least!" + kAgain;
    const QString no_abs = "There must be one ABS value >0 at least!" + kAgain;
    const QString no_conc = "There must be one Conc. value >0 at least!" + kAgain;
    // A fit needs at least as many standards as it has coefficients: one for fit 1, two for fits 2
    // and 3, three for fit 4. Both limits are inclusive, so 30000 and 3.000 pass while 30000.1 and
    // 3.001 do not. When both columns are out of range, the concentration is reported. In Known
    // factor, Kc in fit 4 and Kb in fit 2 are constant terms and do not count as the factor that
    // must differ from 0. Three equal ABS values of 0.5 for concentrations 1, 2 and 3 allow no
    // line.
    const struct {
        const char* what;
        Setup setup;
        QString refusal;  // empty: accepted
    } cases[] = {
        {"fit 1, one standard", {"1", 0, 1, {{1, 1, "5"}}}, ""},
        {"fit 2 needs two", {"1", 0, 2, {{1, 1, "5"}}}, "The standard number must >=2!"},
        {"fit 3 needs two", {"1", 1, 3, {{1, 1, "5"}, {1, 2, "0.5"}}}, "The standard number must >=2!"},
        {"fit 4 needs three", {"2", 0, 4, {{1, 1, "5"}, {2, 1, "6"}}}, "The standard number must >=3!"},
        {"limits themselves", {"2", 1, 2, {{1, 1, "30000"}, {1, 2, "3.000"}, {2, 1, "1"}, {2, 2, "0.5"}}}, ""},
        {"conc above", {"2", 0, 1, {{1, 1, "30000.1"}, {2, 1, "1"}}}, conc_range},
        {"negative conc", {"1", 0, 1, {{1, 1, "-1"}}}, conc_range},
        {"abs above", {"2", 1, 2, {{1, 1, "1"}, {1, 2, "3.001"}, {2, 1, "2"}, {2, 2, "0.5"}}}, abs_range},
        {"negative abs", {"2", 1, 2, {{1, 1, "1"}, {1, 2, "-0.1"}, {2, 1, "2"}, {2, 2, "0.5"}}}, abs_range},
        {"conc and abs out", {"2", 1, 2, {{1, 1, "-1"}, {1, 2, "4"}, {2, 1, "2"}, {2, 2, "0.5"}}}, conc_range},
        {"abs column empty", {"2", 1, 2, {{1, 1, "1"}, {2, 1, "2"}}}, no_abs},
        {"one abs zero", {"2", 1, 1, {{1, 1, "1"}, {1, 2, "0"}, {2, 1, "2"}, {2, 2, "0.4"}}}, ""},
        {"conc column empty", {"2", 0, 1, {}}, no_conc},
        {"conc all zero", {"2", 1, 2, {{1, 1, "0"}, {1, 2, "0.1"}, {2, 1, "0"}, {2, 2, "0.2"}}}, no_conc},
        {"factor fit 2 without Ka", {"1", 2, 2, {{1, 1, "0"}, {1, 2, "5"}}}, no_factor},
        {"factor fit 4 with Kc only", {"1", 2, 4, {{1, 3, "5"}}}, no_factor},
        {"factor fit 4 with Kb", {"1", 2, 4, {{1, 2, "1"}}}, ""},
        {"keyed-in abs that give no curve",
         {"3", 1, 2, {{1, 1, "1"}, {1, 2, "0.5"}, {2, 1, "2"}, {2, 2, "0.5"}, {3, 1, "3"}, {3, 2, "0.5"}}},
         "Invalid input!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg.reset();
        state.quant_state = QuantState{};
        // Any count other than 0 will do: an accepted OK must bring it to 0, and a refused one
        // must leave the 4.
        state.quant_state.sample_count = 4;
        window.clear_count = 0;
        prompts.clear();
        apply(c.setup);
        const bool accepted = c.refusal.isEmpty();
        // Accepted cases end in either the standards or the samples message, so just the words
        // common to both are given.
        prompts.expect(accepted ? "Please press RUN" : c.refusal);
        dlg->cmdOk->click();
        // Stops here if no box came up, because back() must not be called on an empty list.
        ASSERT_FALSE(prompts.shown().empty());
        const RecordedPrompt& box = prompts.shown().back();
        // A QDialog that has not been closed also reports Rejected, its initial result, so this
        // shows that OK did not accept but not that the dialog closed.
        EXPECT_EQ(dlg->result(), accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(window.clear_count, accepted ? 1 : 0);
        EXPECT_EQ(state.quant_state.sample_count, accepted ? 0 : 4);
        EXPECT_EQ(state.quant_state.standard_type, accepted ? c.setup.type : 0);
        if (!accepted) {
            EXPECT_EQ(box.text, c.refusal);
            EXPECT_EQ(box.title, "Warning");
            EXPECT_EQ(box.icon, PromptIcon::Critical);
            // These are the defaults of the fresh QuantState, so a refused OK has stored nothing,
            // not even the settings that were valid in themselves.
            EXPECT_EQ(state.quant_state.fit_type, 1);
            EXPECT_EQ(state.quant_state.standard_count, 1);
        }
    }
}

TEST_F(QuantDialog, OkStoresRebuildsAndPromptsForSamples)
{
    dlgQuant& d = dialog();
    leave_wavelength("650");
    d.cmbUnit->setCurrentIndex(6);
    // The ABS values are a tenth of the concentrations (0.1 for 1, 0.2 for 2, 0.4 for 4), so the
    // line Conc.=Ka*ABS + Kb has Ka 10 and Kb 0, as checked below.
    apply({"3", 1, 2, {{1, 1, "1"}, {1, 2, "0.1"}, {2, 1, "2"}, {2, 2, "0.2"}, {3, 1, "4"}, {3, 2, "0.4"}}});
    d.txtReport[3]->setText("remark");
    d.Check1[1]->setChecked(false);
    // Cleared after the edits and just before the click, so that the true found afterwards was set
    // by OK.
    state.quant_state.parameter_changed = false;
    prompts.expect("Please press RUN to read samples!");
    d.cmdOk->click();

    const QuantState& q = state.quant_state;
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isHidden());
    EXPECT_TRUE(q.parameter_changed);
    EXPECT_EQ(q.wavelength_text, "650");
    EXPECT_EQ(q.unit, "mg/dL");
    EXPECT_EQ(q.standard_count, 3);
    EXPECT_EQ(q.fit_type, 2);
    EXPECT_EQ(q.standard_type, 1);
    EXPECT_EQ(q.report_text[3], "remark");
    // Follows from unticking Check1[1]; print_date belongs to a box left ticked and stays 1.
    EXPECT_EQ(q.print_page_number, 0);
    EXPECT_EQ(q.print_date, 1);
    EXPECT_NEAR(q.ka, 10, 1e-9);
    EXPECT_NEAR(q.kb, 0, 1e-9);
    EXPECT_EQ(window.clear_count, 1);
    EXPECT_EQ(window.tabs.back(), 2);
    EXPECT_EQ(window.fgdData.text(3, 2), "0.400");
    EXPECT_EQ(q.standard_row_count, 3);
    // Looks one row past the three standards, to show that the marking stops at the standard
    // number.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(state.peak_rows[k].selected, k < 3) << k;
    const RecordedPrompt& box = prompts.shown().back();
    EXPECT_EQ(box.title, "Information");
    EXPECT_EQ(box.icon, PromptIcon::Information);
}

// The untouched table passes OK's checks because the load puts a concentration of 1 beside the
// single standard. The two entries in window.tabs come from the load and from OK, in that order.
TEST_F(QuantDialog, OkWithNothingChangedStillRebuilds)
{
    state.quant_state.sample_count = 5;
    window.fgdSample.set_text(1, 1, "0.300");
    prompts.expect("Please press RUN to read standards!");
    dialog().cmdOk->click();
    EXPECT_EQ(window.clear_count, 1);
    EXPECT_EQ(state.quant_state.sample_count, 0);
    EXPECT_EQ(window.fgdSample.text(1, 1), "");
    EXPECT_EQ(window.tabs, (std::vector<int>{1, 1}));
    EXPECT_TRUE(state.quant_state.reading_standards);
}

TEST_F(QuantDialog, BatchLoadSkipsTheNextStepPrompt)
{
    // Works for one OK only: the click uses it up, and the next OK would prompt again. No prompt
    // is expected here for that reason.
    state.quant_state.skip_dialog_once = true;
    state.quant_state.standard_type = 2;
    state.quant_state.ka = 3;
    dialog().cmdOk->click();
    EXPECT_FALSE(state.quant_state.skip_dialog_once);
    EXPECT_EQ(window.clear_count, 1);
    EXPECT_EQ(window.tabs, std::vector<int>{2});  // only the one of the load
    EXPECT_EQ(state.quant_state.ka, 3);
}

TEST_F(QuantDialog, ReloadShowsStoredStandardsFactorsAndTypedUnit)
{
    QuantState& q = state.quant_state;
    q.standard_type = 1;
    q.standard_count = 2;
    q.standard_conc[0] = 1;
    q.standard_conc[1] = 0.25;
    q.standard_abs[0] = 0.1234;
    q.standard_abs[1] = 0.5;
    q.unit = "mol/L";
    dlgQuant& d = dialog();
    EXPECT_TRUE(d.Option1[1]->isChecked());
    // ABS is shown with three decimals, so the stored 0.1234 appears as 0.123, while a
    // concentration appears as stored, without padding.
    EXPECT_EQ(row_texts(1), (QStringList{"Std 1", "1", "0.123"}));
    EXPECT_EQ(row_texts(2), (QStringList{"Std 2", "0.25", "0.500"}));
    EXPECT_EQ(q.standard_row_count, 2);
    EXPECT_TRUE(state.peak_rows[1].selected);
    EXPECT_EQ(window.tabs.back(), 2);
    EXPECT_EQ(d.cmbUnit->currentText(), "mol/L");

    // The dialog is already loaded and does not follow changes to the record by itself;
    // reload_parameter() brings them into the controls.
    q.standard_type = 2;
    q.fit_type = 3;
    q.ka = 2;
    q.kb = 0.5;
    // Fit 3 has no constant term, so this value must not appear in the factor row.
    q.kc = 9;
    q.unit = "ug/mL";
    d.reload_parameter();
    EXPECT_EQ(row_texts(0), (QStringList{"", "Ka", "Kb"}));
    EXPECT_EQ(row_texts(1), (QStringList{"Factor=", "2", "0.5"}));
    EXPECT_EQ(d.fit_tab(), 3);
    EXPECT_FALSE(d.txtStandard[0]->isEnabled());
    EXPECT_EQ(d.cmbUnit->currentIndex(), 10);

    // The typed unit survives an OK.
    q.unit = "mol/L";
    d.reload_parameter();
    prompts.expect("Please press RUN to read samples!");
    d.cmdOk->click();
    EXPECT_EQ(q.unit, "mol/L");
}

// "Clear data" rebuilds by the stored standard type and number: a table laid out for another type
// or for fewer standards waits for OK and nothing changes; a raised number rebuilds the stored rows
// only, and in Known factor the number box plays no part.
TEST_F(QuantDialog, ClearDataReadsOnlyATableLaidOutAsStored)
{
    const QString type_refusal = "The standard type has been changed and not yet accepted.\r\nPlease press OK first.";
    const QString number_refusal =
        "The standard number has been lowered and not yet accepted.\r\nPlease press OK first.";
    const struct {
        const char* what;
        int16_t stored_type;
        std::function<void(dlgQuant&, TextTableModel&)> edit;
        QString refusal;  // empty: the window is rebuilt
        double conc1;     // then the record's first concentration, or Ka in Known factor
    } cases[] = {
        {"number lowered", 0,
         [](dlgQuant& d, TextTableModel& t) {
             d.txtStandard[0]->setText("2");
             t.set_text(1, 1, "5");
         },
         number_refusal, 1},
        {"read ABS turned into Known factor", 0,
         [](dlgQuant& d, TextTableModel& t) {
             d.Option1[2]->setChecked(true);
             t.set_text(1, 1, "5");
         },
         type_refusal, 1},
        {"number raised", 0,
         [](dlgQuant& d, TextTableModel& t) {
             d.txtStandard[0]->setText("4");
             t.set_text(1, 1, "5");
             t.set_text(4, 1, "9");
         },
         {}, 5},
        {"Known factor, the number lowered on the way", 2,
         [](dlgQuant& d, TextTableModel& t) {
             // Leaves Known factor for a moment because the number box is disabled there. Coming
             // back lays out the factor row again, and the stored fit 2 gives it the Ka and Kb
             // cells filled next.
             d.Option1[0]->setChecked(true);
             d.txtStandard[0]->setText("1");
             d.Option1[2]->setChecked(true);
             t.set_text(1, 1, "5");
             t.set_text(1, 2, "0.5");
         },
         {}, 5},
    };
    // Taken before any dialog exists, so each case starts from the fixture's own record.
    const QuantState fresh = state.quant_state;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg.reset();
        window.clear_count = 0;
        QuantState& q = state.quant_state;
        q = fresh;
        q.standard_type = c.stored_type;
        q.standard_count = 3;
        q.standard_conc = {1, 2, 3};
        q.fit_type = 2;
        q.ka = 1;
        q.kb = 0.1;
        // Built only now, after the record is filled, so the table is first laid out by the stored
        // type and three standards; the edit then departs from that.
        dlgQuant& d = dialog();
        c.edit(d, table());
        // Copied after the edit and before the click, so the comparisons below show what "Clear
        // data" itself did.
        const QuantState before = q;
        if (!c.refusal.isEmpty())
            prompts.expect(c.refusal);
        d.cmdClear->click();
        EXPECT_TRUE(prompts.unmet().isEmpty());
        EXPECT_NE(d.result(), QDialog::Accepted);
        // Holds for the rebuilt cases too: the 4 or the 1 typed in the number box is stored by OK
        // alone.
        EXPECT_EQ(q.standard_count, 3);
        if (!c.refusal.isEmpty()) {
            ASSERT_FALSE(prompts.shown().empty());
            const RecordedPrompt& box = prompts.shown().back();
            EXPECT_EQ(box.title, "Warning");
            EXPECT_EQ(box.icon, PromptIcon::Critical);
            EXPECT_EQ(window.clear_count, 0);
            EXPECT_EQ(q.standard_conc, before.standard_conc);
            EXPECT_EQ(std::tuple(q.ka, q.kb), std::tuple(before.ka, before.kb));
            continue;
        }
        EXPECT_EQ(window.clear_count, 1);
        if (c.stored_type == 2) {
            EXPECT_EQ(std::tuple(q.ka, q.kb), std::tuple(c.conc1, 0.5));
            continue;
        }
        EXPECT_EQ(q.standard_conc[0], c.conc1);
        // Raising the number emptied the table, and only rows 1 and 4 were typed again. Row 3 is
        // therefore read as empty, and its stored 3 becomes 0.
        EXPECT_EQ(q.standard_conc[2], 0);
        EXPECT_EQ(window.fgdData.text(3, 0), " 3  V");
        EXPECT_EQ(window.fgdData.text(4, 0), "");  // the added row is not read
        // The largest concentration among the three rows read, 5, 0 and 0. The 9 typed in the
        // added fourth row would show up here if it were read.
        EXPECT_EQ(q.conc_axis_max, 5);
    }
}

TEST_F(QuantDialog, CancelKeepsTheRecord)
{
    dlgQuant& d = dialog();
    d.txtReport[0]->setText("Other lab");
    // Changes number, type and fit tab together. They live in the controls until OK, so Cancel has
    // nothing to undo in the record.
    apply({"4", 1, 3, {}});
    d.cmdCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(window.clear_count, 0);
    EXPECT_EQ(state.quant_state.report_text[0], "My laboratory");
    EXPECT_EQ(state.quant_state.standard_count, 1);
    EXPECT_EQ(state.quant_state.standard_type, 0);
}

TEST_F(QuantDialog, BoxesSelectTheirTextAndEnterOrEscapePressNoButton)
{
    dlgQuant& d = dialog();
    d.show();
    d.tsp1->setCurrentIndex(1);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // Sent straight to the box, so the check does not depend on the offscreen platform moving the
    // focus. Pending events are then handled before the selection is read.
    QApplication::sendEvent(d.txtStandard[0], &in);
    QApplication::processEvents();
    EXPECT_EQ(d.txtStandard[0]->selectedText(), "1");
    // By default Escape rejects a QDialog and Return presses its default button. Here the dialog
    // must stay open and the window must not be rebuilt.
    QTest::keyClick(&d, Qt::Key_Escape);
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(window.clear_count, 0);
    d.hide();
}

TEST_F(QuantDialog, TypingIntoTheStandardsTable)
{
    dlgQuant& d = dialog();
    d.fgdStandard->setFocus();
    d.fgdStandard->set_current_cell(1, 1);
    // The cell already holds the 1 from the load, so the first key must replace the text and the
    // following ones add to it; appending throughout would give 12.5.
    QTest::keyClicks(d.fgdStandard, "2.5");
    EXPECT_EQ(table().text(1, 1), "2.5");
}

}  // namespace
}  // namespace taviro::test
