// The protein parameter dialog.

#include "dlgProtein.h"

#include "protein_assays.h"
#include "protein_report.h"
#include "protein_setup.h"
#include "protein_window.h"

#include "quant/dialog_controls.h"
#include "quant/standard_curve.h"
#include "quant/standards_entry.h"
#include "quant/standards_grid.h"
#include "platform/text_table_model.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "platform/param_dialog.h"
#include "platform/prompts.h"
#include "platform/tab_order.h"
#include "platform/window_units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>

namespace taviro {

namespace {

// Button size in twips, the same for all four.
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 375;

// Appended to a refusal, so it starts with its own line break and the request stands on a second
// line of the message.
const QString kAgain = QStringLiteral("\r\nPlease key in again.");

// A box's number limited to lo..hi and shown whole.
QString clamped_whole(const QString& text, double lo, double hi)
{
    // The limits are applied to the number and not to the text, so whatever was typed comes back
    // as a plain whole number: with limits 1 and 5, "7" becomes "5" and "2.0" becomes "2".
    return format_number(std::clamp(val(text), lo, hi), QStringLiteral("0"));
}

int16_t whole_in(const QString& text, int lo, int hi)
{
    // Rounding and limiting happen in 32 bits before the value is narrowed, so a large entry ends
    // at the limit and does not wrap: "70000" with 1 to 20 gives 20. The limits themselves must
    // fit in 16 bits.
    return int16_t(std::clamp<int32_t>(round_to_long(val(text)), lo, hi));
}

}  // namespace

// Builds the controls with default texts, fills the assay list, then lets reload_parameter replace
// the defaults with the record's values. The handlers are connected inside build(), so they are
// live during everything that follows it.
dlgProtein::dlgProtein(SharedState& state, std::function<ProteinResultWindow*()> result_window, QWidget* parent)
    : ParameterDialog(parent), state_(state), result_window_(std::move(result_window))
{
    setObjectName("dlgProtein");
    setWindowTitle("Setup Protein Analysis");
    fixed_dialog_look(this);
    // Made before build(), which hands this table to fgdStandard. The checks of OK read this table
    // and not the grid.
    standards_ = new TextTableModel(2, 2, this);
    build();

    // Form_Load.
    resize(twips_to_px(this, 6000), twips_to_px(this, 6000));
    show_first_page(Frame1, current_page);
    // The first item added to an empty combo box becomes the current one and emits
    // currentIndexChanged, so cmbInst_Click already runs in this loop. It needs txtLambda to exist
    // by then, which build() has seen to.
    for (int i = 0; i < ASSAY_COUNT; ++i)
        cmbInst->addItem(assay_name(i));
    {
        const QSignalBlocker quiet(cmbInst);
        cmbInst->setCurrentIndex(0);
    }
    // Called by hand so that the wavelength box matches the first assay whether or not a signal
    // was sent.
    cmbInst_Click();
    // The locked state is the starting point; reload_parameter opens the box again when the assay
    // is ASSAY_GENERAL.
    set_box_usable(txtLambda, false);
    // The low and high absorbance boxes are display only: they keep "0.000" and "3.000", and
    // neither reload_parameter nor cmdOk_Click touches them.
    set_box_usable(txtInst[0], false);
    set_box_usable(txtInst[1], false);
    fra_protein_delay->hide();
    // Comes last because it overwrites the default texts and needs the assay list filled to select
    // the record's entry. It also asks for the result window, so the callback has to be usable
    // while this constructor is still running.
    reload_parameter();
}

dlgProtein::~dlgProtein() = default;

// Creates the controls page by page and connects the signals at the end, so that the texts set
// here run no handler. Positions are written in twips and converted in place().
void dlgProtein::build()
{
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    auto place = [&](QWidget* w, int l, int t, int wd, int h) { w->setGeometry(px(l), px(t), px(wd), px(h)); };

    // Comes first because the three pages in Frame1 are the parents of nearly all controls below.
    tsp1 = make_pages(this, {"Instrument", "Standard", "Report"}, Frame1);

    // Instrument page: a caption on the left of each row, its box on the right (twips).
    constexpr int kLabelLeft = 240;
    constexpr int kLabelWidth = 2300;
    constexpr int kBoxLeft = 2640;
    constexpr int kBoxWidth = 1335;
    // Rows stand 360 twips apart from 240 down: row 1 is at 600, row 6 at 2400, and row 7, the
    // hidden delay time, at 2760.
    auto row_top = [](int k) { return 240 + 360 * k; };
    // The position in this table is the row on the page, while index is the slot in lblInst. The
    // two differ: "Wavelength(nm)=" stands in row 1 but is lblInst[4]. Moving an entry changes the
    // page, changing its index changes which label other code finds.
    const struct {
        int index;
        const char* caption;
    } rows[7] = {{0, "Assay type="},
                 {4, "Wavelength(nm)="},
                 {1, "Low value(ABS)="},
                 {2, "High value(ABS)="},
                 {5, "No. of standard replicates="},
                 {6, "No. of sample replicates="},
                 {3, "Unit="}};
    for (int k = 0; k < 7; ++k) {
        QLabel* l = new QLabel(rows[k].caption, Frame1[0]);
        lblInst[rows[k].index] = l;
        // The assay names are long: the list takes the room the short caption leaves.
        place(l, kLabelLeft, row_top(k), k == 0 ? 1100 : kLabelWidth, 255);
    }
    cmbInst = new QComboBox(Frame1[0]);
    cmbInst->setToolTip("Select assay type");
    place(cmbInst, 1440, row_top(0), 3900, 300);
    txtLambda = new QLineEdit("500", Frame1[0]);
    txtLambda->setToolTip("Number from 330 to 1100");
    place(txtLambda, kBoxLeft, row_top(1), kBoxWidth, 285);
    // For txtInst 0 to 3, placed in rows 2 to 5. reload_parameter replaces the last two with the
    // record's replicates.
    const char* const initial[4] = {"0.000", "3.000", "1", "1"};
    const char* const tips[4] = {"Number from -0.300 to 3.000", "Number from -0.300 to 3.000", "Number from 1 to 5",
                                 "Number from 1 to 5"};
    for (int i = 0; i < 4; ++i) {
        txtInst[i] = new QLineEdit(initial[i], Frame1[0]);
        txtInst[i]->setToolTip(tips[i]);
        place(txtInst[i], kBoxLeft, row_top(2 + i), kBoxWidth, 285);
    }
    cmbUnit = make_unit_box(Frame1[0]);
    place(cmbUnit, kBoxLeft, row_top(6), kBoxWidth, 300);
    // The delay time is kept and printed but never shown.
    fra_protein_delay = new QFrame(Frame1[0]);
    fra_protein_delay->setFrameShape(QFrame::NoFrame);
    place(fra_protein_delay, 0, row_top(7), kBoxLeft + kBoxWidth, 300);
    lblInst[7] = new QLabel("Delay time(sec)=", fra_protein_delay);
    place(lblInst[7], kLabelLeft, 0, kLabelWidth, 255);
    // Although its frame is hidden, this box takes part in the round trip: reload_parameter writes
    // the record's delay into it and cmdOk_Click reads it back, so an OK keeps the stored delay
    // within its limits.
    txtInst[4] = new QLineEdit("0", fra_protein_delay);
    txtInst[4]->setToolTip("Number from 0 to 50");
    place(txtInst[4], kBoxLeft, 0, kBoxWidth, 285);

    // Standard page.
    lblStandard[2] = new QLabel("Fit type=", Frame1[1]);
    place(lblStandard[2], 240, 240, 1452, 252);
    tspFit = make_fit_tabs(Frame1[1]);
    place(tspFit, 240, 540, 3132, 492);
    // The tab pictures set the bar's height.
    tspFit->resize(tspFit->width(), std::max(tspFit->height(), tspFit->sizeHint().height()));
    lblStandard[0] = new QLabel("Standard number=", Frame1[1]);
    place(lblStandard[0], 240, 1200, 1800, 252);
    txtStandard[0] = new QLineEdit("1", Frame1[1]);
    txtStandard[0]->setToolTip("Number from 1 to 20");
    place(txtStandard[0], 2160, 1180, kBoxWidth, 285);
    fgdStandard = new StandardsGrid(Frame1[1]);
    fgdStandard->set_table(standards_);
    place(fgdStandard, 240, 1620, 3972, 2520);

    // Report page.
    make_report_boxes(Frame1[2], lblReport, txtReport, true, nullptr);
    // Labels 0 to 3 stand beside their boxes; the fifth has no box and is placed wider, at 1800,
    // above the check boxes that start at 2100.
    for (int i = 0; i < 5; ++i)
        place(lblReport[i], 240, i < 4 ? 240 + 360 * i : 1800, i < 4 ? 1455 : 3012, 255);
    for (int i = 0; i < 4; ++i)
        place(txtReport[i], 1800, 240 + 360 * i, 2895, 285);
    // The order of Check1 is fixed by its use below: date, page number, parameters, standard data.
    // reload_parameter and cmdOk_Click both rely on it.
    make_standard_prints(Frame1[2], Check1);
    for (int i = 0; i < 4; ++i)
        place(Check1[i], 240, 2100 + 300 * i, 3852, 255);

    // No button answers Enter.
    cmdQuickPrint = row_button(this, "Quick print", kButtonWidth, kButtonHeight);
    cmdClear = row_button(this, "Clear data", kButtonWidth, kButtonHeight);
    cmdOk = row_button(this, "OK", kButtonWidth, kButtonHeight);
    cmdCancel = row_button(this, "Cancel", kButtonWidth, kButtonHeight);

    // txtInst[0], txtInst[1] and txtInst[4] are left out: the first two are locked and the last is
    // hidden.
    set_tab_order({tsp1,         cmbInst,        txtLambda,   txtInst[2],   txtInst[3],   cmbUnit,
                   tspFit,       txtStandard[0], fgdStandard, txtReport[0], txtReport[1], txtReport[2],
                   txtReport[3], Check1[0],      Check1[1],   Check1[2],    Check1[3],    cmdQuickPrint,
                   cmdClear,     cmdOk,          cmdCancel});

    // The filter selects a box's text on entry and applies limits on leaving; the standard number
    // is here for the selection, as its limits are applied while typing.
    for (QLineEdit* box : {txtLambda, txtInst[0], txtInst[1], txtInst[2], txtInst[3], txtInst[4], txtStandard[0]})
        box->installEventFilter(this);
    connect(tsp1, &QTabBar::currentChanged, this, [this](int i) { tsp1_Click(i); });
    connect(cmbInst, &QComboBox::currentIndexChanged, this, [this] { cmbInst_Click(); });
    connect(txtStandard[0], &QLineEdit::textChanged, this, [this] { txtStandard_Change(0); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The printout receives the dialog itself besides the state, so it can take what the controls
    // show before OK has stored it.
    connect(cmdQuickPrint, &QPushButton::clicked, this, [this] { protein_quick_print_parameter(state_, *this); });
}

// Hides QWidget::window(), so inside this class a plain window() means the result window and not
// the top-level widget. It can be null, when no callback was given or the callback returns null,
// and callers test for that.
ProteinResultWindow* dlgProtein::window() const
{
    return result_window_ ? result_window_() : nullptr;
}

int16_t dlgProtein::fit_tab() const
{
    // Tabs count from 0 and the record's fit_type from 1, so the first tab gives 1;
    // reload_parameter subtracts the 1 again.
    return int16_t(tspFit->currentIndex() + 1);
}

void dlgProtein::reload_parameter()
{
    ProteinState& p = state_.protein_state;
    // An assay index outside the list (a loaded batch) shows as "General", which keeps the
    // record's wavelength; the next OK stores that index.
    const int assay = p.assay_type >= 0 && p.assay_type < ASSAY_COUNT ? p.assay_type : ASSAY_GENERAL;
    {
        // Selecting the index already shown would send no signal, and another index would send
        // one. With signals blocked and the handler called below, it runs exactly once either way.
        const QSignalBlocker quiet(cmbInst);
        cmbInst->setCurrentIndex(assay);
    }
    // Has to come before the wavelength is filled in, because it writes the assay's own wavelength
    // into the box, for "General" too. The record's wavelength then replaces it below.
    cmbInst_Click();
    // A fixed assay overrules the stored wavelength, in the box and in the record, without waiting
    // for OK.
    if (assay != ASSAY_GENERAL) {
        const QString wavelength = QString::number(assay_wavelength(assay));
        txtLambda->setText(wavelength);
        p.wavelength_text = wavelength;
    }
    txtLambda->setText(format_number(val(p.wavelength_text), "0"));
    txtInst[2]->setText(format_number(p.standard_replicates, "0"));
    txtInst[3]->setText(format_number(p.sample_replicates, "0"));
    txtInst[4]->setText(format_number(p.delay_time, "0"));

    select_unit(cmbUnit, p.unit);
    // A fit type outside 1 to 4 leaves the tab that is already selected.
    if (p.fit_type >= 1 && p.fit_type <= 4)
        tspFit->setCurrentIndex(p.fit_type - 1);

    // A changed text runs txtStandard_Change and rebuilds the table, but setting the same text
    // sends no signal. The direct call of build_standards_table below covers that case.
    txtStandard[0]->setText(QString::number(p.standard_count));
    set_box_usable(txtStandard[0], true);
    build_standards_table();
    // Index 1 checks the number without asking for another rebuild.
    txtStandard_Change(1);
    // Must follow the rebuilds above, since each of them discards the concentrations.
    fill_protein_standards_from_record(p, *standards_);

    for (int i = 0; i < 4; ++i)
        txtReport[i]->setText(p.report_text[i]);
    // Same order as Check1. A stored value other than 1 shows as unchecked, and the next OK then
    // stores 0.
    const int16_t prints[4] = {p.print_date, p.print_page_number, p.print_parameter, p.print_standard_data};
    for (int i = 0; i < 4; ++i)
        Check1[i]->setChecked(prints[i] == 1);

    if (ProteinResultWindow* w = window())
        w->show_data_tab(1);
}

void dlgProtein::tsp1_Click(int index)
{
    switch_page(Frame1, current_page, index);
}

void dlgProtein::cmbInst_Click()
{
    // Locked first and opened again for "General" alone, so the wavelength of a fixed assay cannot
    // be typed over. With no entry selected (index -1) the box stays locked and its text is left
    // as it is.
    set_box_usable(txtLambda, false);
    const int index = cmbInst->currentIndex();
    if (index == ASSAY_GENERAL) {
        txtLambda->setText(QString::number(assay_wavelength(index)));
        set_box_usable(txtLambda, true);
    } else if (index >= 0 && index < ASSAY_COUNT) {
        txtLambda->setText(QString::number(assay_wavelength(index)));
    }
}

// Called when the focus leaves a box and again by OK. Indexes other than the two replicate boxes
// are ignored.
void dlgProtein::txtInst_LostFocus(int index)
{
    if (index == 2 || index == 3)
        txtInst[index]->setText(clamped_whole(txtInst[index]->text(), kProteinReplicatesMin, kProteinReplicatesMax));
}

void dlgProtein::txtLambda_LostFocus()
{
    txtLambda->setText(clamped_whole(txtLambda->text(), kStandardsLowestNm, kStandardsHighestNm));
}

void dlgProtein::txtStandard_Change(int index)
{
    // The number is whole and 1 to 20; anything else is rewritten at once, which runs this again.
    if (rewrite_standard_number(txtStandard[0]) || index != 0)
        return;
    // Reached when the number needed no correction. After a correction the nested call has already
    // built the table for the corrected number, and building it again here would be wasted.
    build_standards_table();
}

void dlgProtein::build_standards_table()
{
    // Every change of the number discards the concentrations keyed so far.
    lay_out_standards_table(*standards_, round_to_long(val(txtStandard[0]->text())), {QStringLiteral("Conc.")});
}

// Checks in a fixed order and returns the first failure: too few standards for the fit, a
// concentration out of range, then no concentration other than zero. It changes nothing, so it can
// be called at any time.
QString dlgProtein::refusal() const
{
    const double n = val(txtStandard[0]->text());
    // Depends on the selected fit tab, so a number accepted for one fit can be refused after
    // switching to another.
    const int minimum = minimum_standards(fit_tab());
    if (n < minimum)
        return QStringLiteral("The standard number must >=%1!").arg(minimum);
    const int rows = round_to_long(n);
    // Both findings are gathered over all rows before either is reported, so a range failure in
    // the last row still goes ahead of the message about zeros.
    bool out_of_range = false;
    int zeros = 0;
    for (int k = 1; k <= rows; ++k) {
        const double c = val(standards_->text(k, 1));
        if (!standard_conc_in_range(c))
            out_of_range = true;
        if (c == 0)
            ++zeros;
    }
    if (out_of_range)
        return conc_range_refusal();
    // Zeros are counted, not forbidden: concentrations 0, 0, 5 pass this check, while 0, 0, 0 make
    // zeros equal to rows and are refused.
    if (zeros == rows)
        return QStringLiteral("There must be one Conc. value >0 at least!") + kAgain;
    return {};
}

void dlgProtein::cmdOk_Click()
{
    // A click moves the focus off the box being typed in, so its limits apply first.
    if (QWidget* f = focusWidget()) {
        if (f == txtLambda)
            txtLambda_LostFocus();
        else if (f == txtInst[2])
            txtInst_LostFocus(2);
        else if (f == txtInst[3])
            txtInst_LostFocus(3);
    }

    // The assay is kept before the checks, so a refused OK keeps it too: the next Setup shows
    // it with its wavelength.
    ProteinState& p = state_.protein_state;
    // No selection gives -1, which is limited to 0, the first assay.
    const int16_t assay = int16_t(std::clamp(cmbInst->currentIndex(), 0, ASSAY_COUNT - 1));
    if (assay != p.assay_type) {
        p.assay_type = assay;
        p.parameter_changed = true;
    }
    // A refusal leaves the dialog open and the rest of the record as it was; the assignments below
    // start after every check has passed.
    const QString refused = refusal();
    if (!refused.isEmpty()) {
        prompts().message(refused, "Warning", PromptIcon::Critical);
        return;
    }

    // An accepted OK counts as a change even when no value differs.
    p.parameter_changed = true;
    // Limited here again, as the boxes may hold text that has not passed through their focus
    // handlers.
    const QString wavelength = clamped_whole(txtLambda->text(), kStandardsLowestNm, kStandardsHighestNm);
    // Compared as numbers, so a stored text that means the same wavelength in another spelling is
    // kept.
    if (val(wavelength) != val(p.wavelength_text))
        p.wavelength_text = wavelength;
    p.standard_replicates = whole_in(txtInst[2]->text(), kProteinReplicatesMin, kProteinReplicatesMax);
    p.sample_replicates = whole_in(txtInst[3]->text(), kProteinReplicatesMin, kProteinReplicatesMax);
    p.delay_time = whole_in(txtInst[4]->text(), kProteinDelayMin, kProteinDelayMax);
    p.standard_count = whole_in(txtStandard[0]->text(), 1, 20);
    p.unit = cmbUnit->currentText();
    p.fit_type = fit_tab();
    p.print_date = Check1[0]->isChecked() ? 1 : 0;
    p.print_page_number = Check1[1]->isChecked() ? 1 : 0;
    p.print_parameter = Check1[2]->isChecked() ? 1 : 0;
    p.print_standard_data = Check1[3]->isChecked() ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        p.report_text[i] = txtReport[i]->text();

    // The window is cleared after the record is filled, because clear_form sets up the new run
    // from the record and this dialog's concentrations.
    ProteinResultWindow* w = window();
    if (w)
        w->clear_form();
    // Closes the dialog but does not end this method: the prompt below appears after the dialog
    // has gone.
    accept();
    // A one-time switch that leaves out the tab change and the prompt, then is reset below. A
    // refused OK returns earlier and so does not use it up.
    if (!p.skip_dialog_once) {
        if (w)
            w->show_data_tab(1);
        prompts().message("Please press RUN to read standards!", "Information", PromptIcon::Information);
    }
    p.skip_dialog_once = false;
}

void dlgProtein::cmdCancel_Click()
{
    reject();
}

// Starts the run afresh without closing the dialog. Edits in the other controls are not copied
// into the record here; they wait for OK.
void dlgProtein::cmdClear_Click()
{
    // The rebuild copies the concentrations without OK's checks: one OK refuses would reach the
    // window, and a batch saved from it would not load back.
    if (const QString refusal = protein_clear_refusal(state_.protein_state, standards_); !refusal.isEmpty()) {
        prompts().message(refusal, "Warning", PromptIcon::Critical);
        return;
    }
    if (ProteinResultWindow* w = window())
        w->clear_form();
}

bool dlgProtein::eventFilter(QObject* watched, QEvent* event)
{
    // The list takes groups of boxes, so the single txtLambda is wrapped as a span of one. When
    // the helper reports that it handled a focus-in, the leaving test is skipped.
    if (!select_on_focus_in(watched, event, {txtInst, std::span(&txtLambda, 1), txtStandard}) &&
        leaves_box(event)) {
        if (watched == txtLambda)
            txtLambda_LostFocus();
        else if (watched == txtInst[2])
            txtInst_LostFocus(2);
        else if (watched == txtInst[3])
            txtInst_LostFocus(3);
    }
    // The box still gets the event after its text was limited, so its own focus handling goes on
    // as usual.
    return QDialog::eventFilter(watched, event);
}

void dlgProtein::keyPressEvent(QKeyEvent* event)
{
    // No button is the cancel button: Escape closes nothing.
    if (!swallow_escape(event))
        QDialog::keyPressEvent(event);
}

void dlgProtein::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The offsets step by 1400 twips, a button's 1200 plus a gap of 200. A change of kButtonWidth
    // needs new offsets too.
    place_button_row(this, {{cmdQuickPrint, 4400, kButtonWidth},
                            {cmdClear, 3000, kButtonWidth},
                            {cmdOk, 1600, kButtonWidth},
                            {cmdCancel, 200, kButtonWidth}});
    lay_out_pages(this, tsp1, Frame1, PagesTop::Fixed);
}

}  // namespace taviro
