// The kinetics parameter dialog.

#include "kinetic/dlgKinetic.h"

#include "chart/value_limits.h"
#include "core/format.h"
#include "core/shared_state.h"
#include "kinetic/kinetic_dialog_calc.h"
#include "kinetic/kinetic_report.h"
#include "kinetic/kinetic_window_procs.h"
#include "platform/param_dialog.h"
#include "platform/prompts.h"
#include "platform/tab_order.h"
#include "platform/window_units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace taviro {

namespace {

// Twips.
constexpr double kDialogSize = 6000;
constexpr double kButtonWidth = 1300;
constexpr double kButtonHeight = 375;

}  // namespace

// The boxes hold text copies of state_.kinetic_state: reload_parameter fills them and cmdOk_Click
// hands them back. `window` may be null, so the OK and Clear paths test it before use.
dlgKinetic::dlgKinetic(SharedState& state, KineticWindowProcs* window, QWidget* parent)
    : ParameterDialog(parent), state_(state), window_(window)
{
    setObjectName("dlgKinetic");
    setWindowTitle("Setup Kinetic");
    // Must come first: the page switch, reload_parameter and resizeEvent all use the widgets
    // created here.
    build();
    resize(twips_to_px(this, kDialogSize), twips_to_px(this, kDialogSize));
    show_first_page(Frame1, current_tab);
    reload_parameter();
}

void dlgKinetic::build()
{
    tsp1 = make_pages(this, {"Instrument", "Option", "Report"}, Frame1);

    // Tab "Instrument": one row per setting, the caption left of its box.
    auto* inst = page_grid(Frame1[0], this);
    // Caption 0 belongs to cmbInst and caption i + 1 to txtInst[i], so "Lag time(sec)=" (2) labels
    // txtInst[1]. The trailing "=" matters because parameter_lines joins caption and value as they
    // stand.
    const char* const captions[8] = {"Wavelength(nm)=",  "Sampling number=", "Lag time(sec)=",
                                     "Rate time(sec)=",  "Delay time(sec)=", "Low value(ABS)=",
                                     "High value(ABS)=", "Factor="};
    // Indexed like txtInst, one less than the caption index: tip 0 is the sampling number's. The
    // wavelength tip is set on cmbInst itself.
    const char* const tips[7] = {"Number from 2 to 99",         "Number from 2 to 9999",
                                 "Number from 15 to 9999",      "Number from 0 to 50",
                                 "Number from -0.300 to 3.000", "Number from -0.300 to 3.000",
                                 "Number from 0 to 10000"};
    for (int i = 0; i < 8; ++i) {
        lblInst[i] = new QLabel(captions[i], Frame1[0]);
        inst->addWidget(lblInst[i], i, 0);
    }
    cmbInst = new QComboBox(Frame1[0]);
    cmbInst->setEditable(true);
    // Keeps Enter from adding the raw text to the list; entries go through keep_in_list in
    // cmbInst_LostFocus instead.
    cmbInst->setInsertPolicy(QComboBox::NoInsert);
    cmbInst->setToolTip("Number from 330 to 1100");
    cmbInst->installEventFilter(this);
    cmbInst->lineEdit()->installEventFilter(this);
    inst->addWidget(cmbInst, 0, 1);
    for (int i = 0; i < 7; ++i) {
        txtInst[i] = new QLineEdit(Frame1[0]);
        txtInst[i]->setToolTip(tips[i]);
        txtInst[i]->installEventFilter(this);
        inst->addWidget(txtInst[i], i + 1, 1);
    }
    lblStandard = new QLabel("Unit=", Frame1[0]);
    cmbUnit = new QComboBox(Frame1[0]);
    cmbUnit->addItems(kinetic_units());
    cmbUnit->setToolTip("Select unit");
    inst->addWidget(lblStandard, 8, 0);
    inst->addWidget(cmbUnit, 8, 1);
    inst->setColumnStretch(2, 1);
    // Rows 0 to 8 are filled; the empty row 9 and column 2 take the spare space and keep the
    // settings together at the top left.
    inst->setRowStretch(9, 1);

    // Tab "Option".
    auto* opt = new QGridLayout(Frame1[1]);
    opt->setContentsMargins(twips_to_px(this, 200), twips_to_px(this, 200), 0, 0);
    chkStandard[0] = new QCheckBox("Auto zoom in/out data", Frame1[1]);
    opt->addWidget(chkStandard[0], 0, 0);
    opt->setRowStretch(1, 1);
    opt->setColumnStretch(1, 1);

    // Tab "Report": the header texts, then the print options in two columns.
    make_report_boxes(Frame1[2], lblReport, txtReport, false, this);
    // This order is repeated in reload_parameter's `prints` and in the print_flags that
    // cmdOk_Click fills; change all three together, or a box would switch another option.
    const char* const prints[6] = {"Print present date.", "Print page number.", "Print parameter setup.",
                                   "Print track data.",   "Print sampled data.", "Print output data."};
    fill_report_grid(page_grid(Frame1[2], this), Frame1[2], lblReport, txtReport, Check1, prints);

    cmdQuickPrint = row_button(this, "Quick print", kButtonWidth, kButtonHeight);
    cmdClear = row_button(this, "Clear data", kButtonWidth, kButtonHeight);
    cmdOk = row_button(this, "OK", kButtonWidth, kButtonHeight);
    cmdCancel = row_button(this, "Cancel", kButtonWidth, kButtonHeight);
    fit_buttons_to_captions({cmdQuickPrint, cmdClear, cmdOk, cmdCancel}, false);
    // Enter in a box confirms the dialog.
    cmdOk->setDefault(true);

    QList<QWidget*> order{tsp1, cmbInst};
    for (QWidget* box : txtInst)
        order << box;
    order << cmbUnit << chkStandard[0];
    order << report_grid_reading_order(txtReport, Check1) << cmdQuickPrint << cmdClear << cmdOk << cmdCancel;
    set_tab_order(order);

    // A tab chosen with the arrow keys shows its page as a clicked one does.
    connect(tsp1, &QTabBar::currentChanged, this, [this](int index) { tsp1_Click(index); });
    connect(cmdQuickPrint, &QPushButton::clicked, this, [this] { QuickPrintParameter(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Copies the record into the widgets and leaves the record unchanged. What the boxes then show,
// not the record's own numbers, is what OK reads back.
void dlgKinetic::reload_parameter()
{
    const KineticState& k = state_.kinetic_state;
    cmbInst->setEditText(format_number(val(k.wavelength_text), "0"));
    // Same order as txtInst[0] to txtInst[3], which cmdOk_Click reads back by index.
    const int16_t whole[4] = {k.sampling_number, k.lag_time, k.rate_time, k.delay_time};
    for (int i = 0; i < 4; ++i)
        txtInst[i]->setText(QString::number(whole[i]));
    txtInst[4]->setText(format_number(k.low_value, "0.000"));
    txtInst[5]->setText(format_number(k.high_value, "0.000"));
    txtInst[6]->setText(format_number(k.factor, "0.000"));
    // A unit that is not in the list leaves the last entry chosen.
    const int unit = cmbUnit->findText(k.unit, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 for no match. With an empty list count() - 1 is -1 too, which simply
    // leaves nothing selected.
    cmbUnit->setCurrentIndex(unit >= 0 ? unit : cmbUnit->count() - 1);
    chkStandard[0]->setChecked(k.auto_zoom != 0);
    for (int i = 0; i < 4; ++i)
        txtReport[i]->setText(k.report_text[i]);
    const int16_t prints[6] = {k.print_date,       k.print_page_number,  k.print_parameter,
                               k.print_track_data, k.print_sampled_data, k.print_output_data};
    for (int i = 0; i < 6; ++i)
        Check1[i]->setChecked(prints[i] != 0);
}

// Runs when the box is left and again from cmdOk_Click, so the same wavelength can pass through
// twice. keep_in_list gets both the typed text and its wavelength_box_text form.
void dlgKinetic::cmbInst_LostFocus()
{
    // The list collects the wavelengths typed while the dialog is loaded.
    const QString typed = cmbInst->currentText();
    keep_in_list(cmbInst, typed, wavelength_box_text(typed), val);
}

// Replaces the box's text with what inst_box_text returns; `index` picks the rule, from 0 for the
// sampling number to 6 for the factor.
void dlgKinetic::txtInst_LostFocus(int index)
{
    txtInst[index]->setText(inst_box_text(index, txtInst[index]->text()));
}

// Applies a box's rule as the operator leaves it. select_on_focus_in is asked first, and an event
// it reports as handled is not tested for leaving. Every event still goes on to the base filter.
bool dlgKinetic::eventFilter(QObject* watched, QEvent* event)
{
    if (!select_on_focus_in(watched, event, {txtInst, txtReport}, {cmbInst}) && leaves_box(event)) {
        // The filter is installed on the combo box and on its inner line edit, so either can be
        // the watched object.
        if (watched == cmbInst || watched == cmbInst->lineEdit())
            cmbInst_LostFocus();
        for (int i = 0; i < 7; ++i)
            if (watched == txtInst[i])
                txtInst_LostFocus(i);
    }
    return QDialog::eventFilter(watched, event);
}

void dlgKinetic::tsp1_Click(int index)
{
    switch_page(Frame1, current_tab, index);
}

// Normalises the boxes, checks the low and high values, gathers everything into `v`, then applies
// it and closes. The order matters: the check and the gathering must read the texts the box rules
// have rewritten.
void dlgKinetic::cmdOk_Click()
{
    // Every box passes its rule first: a value confirmed with Enter has left no box.
    cmbInst_LostFocus();
    for (int i = 0; i < 7; ++i)
        txtInst_LostFocus(i);

    // The chart's values are always ABS here.
    if (const QString refusal = range_refusal(0, val(txtInst[4]->text()), val(txtInst[5]->text()));
        !refusal.isEmpty()) {
        prompts().message(refusal, "Warning", PromptIcon::Critical);
        // Leaves before apply_kinetic_values and accept(), so the record keeps its old values and
        // the dialog stays open for a correction.
        return;
    }

    KineticDialogValues v;
    v.wavelength = val(cmbInst->currentText());
    v.sampling_number = val(txtInst[0]->text());
    v.lag_time = val(txtInst[1]->text());
    v.rate_time = val(txtInst[2]->text());
    v.delay_time = val(txtInst[3]->text());
    v.low_value = val(txtInst[4]->text());
    v.high_value = val(txtInst[5]->text());
    v.factor = val(txtInst[6]->text());
    v.unit = cmbUnit->currentText();
    v.auto_zoom = chkStandard[0]->isChecked() ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        v.report_text[i] = txtReport[i]->text();
    for (int i = 0; i < 6; ++i)
        v.print_flags[i] = Check1[i]->isChecked() ? 1 : 0;

    // The apply call must stay on the left of &&: with no window it still has to store the values.
    // Its result decides only whether the window is cleared; the dialog is accepted either way.
    if (apply_kinetic_values(state_.kinetic_state, v) && window_)
        window_->clear_form();
    accept();
}

// Reads the widgets, not the record, so edits not yet confirmed with OK appear too. A factor box
// showing 2.000 gives the line "Factor=2.000".
QStringList dlgKinetic::parameter_lines() const
{
    QStringList lines{QStringLiteral("Function = KINETIC"), lblInst[0]->text() + cmbInst->currentText()};
    for (int i = 0; i < 7; ++i)
        lines << lblInst[size_t(i) + 1]->text() + txtInst[size_t(i)]->text();
    lines << lblStandard->text() + cmbUnit->currentText();
    return lines;
}

// Prints without running the box rules or storing anything. The lines come from the dialog, while
// the shared state is passed along as it was before OK.
void dlgKinetic::QuickPrintParameter()
{
    kinetic_quick_print_parameter(state_, parameter_lines());
}

// Acts at once instead of waiting for OK, so a later Cancel does not take it back. The dialog
// stays open.
void dlgKinetic::cmdClear_Click()
{
    if (window_)
        window_->clear_form();
}

void dlgKinetic::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The buttons are in no layout, so each resize places them again. Neighbouring offsets differ
    // by 1400, the 1300 of kButtonWidth plus a gap of 100; a wider button needs new offsets.
    place_button_row(this, {{cmdQuickPrint, 4400}, {cmdClear, 3000}, {cmdOk, 1600}, {cmdCancel, 200}});
    lay_out_pages(this, tsp1, Frame1, PagesTop::BelowTabBar);
}

}  // namespace taviro
