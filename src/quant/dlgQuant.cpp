// The quantitation parameter dialog.

#include "dlgQuant.h"
#include "quant_param_print.h"

#include "dialog_controls.h"
#include "quant_calc.h"
#include "quant_setup.h"
#include "quant_window.h"
#include "standard_curve.h"
#include "standards_entry.h"
#include "standards_grid.h"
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
#include <QRadioButton>
#include <QTabBar>
#include <algorithm>
#include <vector>

namespace taviro {

namespace {

// Button sizes in twips: Quick print, Clear data, OK, Cancel.
constexpr int kButtonWidth[4] = {1200, 1215, 1200, 1200};
constexpr int kButtonHeight[4] = {375, 375, 400, 400};

const QString kAgain = QStringLiteral("\r\nPlease key in again.");

// The Known factor equations, by fit tab.
const char* const kEquations[4] = {"Conc.=Ka*ABS", "Conc.=Ka*ABS + Kb", "Conc.=Ka*ABS^2 + Kb*ABS",
                                   "Conc.=Ka*ABS^2 + Kb*ABS + Kc"};

}  // namespace

dlgQuant::dlgQuant(SharedState& state, std::function<QuantResultWindow*()> result_window, QWidget* parent)
    : ParameterDialog(parent), state_(state), result_window_(std::move(result_window))
{
    setObjectName("dlgQuant");
    setWindowTitle("Setup Quantitative");
    fixed_dialog_look(this);
    // The table must exist before build, which hands it to the grid and joins handlers that write
    // to it.
    standards_ = new TextTableModel(2, 2, this);
    build();
    // resizeEvent places the buttons and pages, so build comes first.
    resize(twips_to_px(this, 6000), twips_to_px(this, 6000));
    show_first_page(Frame1, current_page);
    // The two ABS limits are for display: reload_parameter fills them from the record and OK does
    // not store them.
    set_box_usable(txtInst[0], false);
    set_box_usable(txtInst[1], false);
    reload_parameter();
}

dlgQuant::~dlgQuant() = default;

void dlgQuant::build()
{
    // All positions and sizes in build are in twips and pass through this conversion for the
    // dialog.
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    auto place = [&](QWidget* w, int l, int t, int wd, int h) { w->setGeometry(px(l), px(t), px(wd), px(h)); };

    tsp1 = make_pages(this, {"Instrument", "Standard", "Report"}, Frame1);

    // Instrument page.
    const char* const inst_labels[4] = {"Wavelength(nm)=", "Low value(ABS)=", "High value(ABS)=", "Unit="};
    for (int i = 0; i < 4; ++i) {
        lblInst[i] = new QLabel(inst_labels[i], Frame1[0]);
        place(lblInst[i], 240, 240 + 360 * i, 1545, i == 3 ? 252 : 255);
    }
    cmbInst = new QComboBox(Frame1[0]);
    cmbInst->setEditable(true);
    cmbInst->setInsertPolicy(QComboBox::NoInsert);
    cmbInst->setCompleter(nullptr);
    cmbInst->addItem("500");
    cmbInst->setToolTip("Number from 330 to 1100");
    place(cmbInst, 1800, 240, 1335, 300);
    for (int i = 0; i < 2; ++i) {
        txtInst[i] = new QLineEdit(i == 0 ? "0.000" : "3.000", Frame1[0]);
        txtInst[i]->setToolTip("Number from -0.300 to 3.000");
        place(txtInst[i], 1800, 600 + 360 * i, 1335, 285);
    }
    cmbUnit = make_unit_box(Frame1[0]);
    place(cmbUnit, 1800, 1320, 1335, 300);

    // Standard page.
    const char* const options[3] = {"Known Conc. and read ABS", "Known Conc. and keyin ABS", "Known factor"};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(options[i], Frame1[1]);
        place(Option1[i], 240, 240 + 270 * i, 3492, 255);
    }
    lblStandard[2] = new QLabel("Fit type=", Frame1[1]);
    place(lblStandard[2], 240, 1080, 1452, 252);
    tspFit = make_fit_tabs(Frame1[1]);
    place(tspFit, 240, 1440, 3132, 492);
    // Never lower than the style draws its tabs.
    tspFit->resize(tspFit->width(), std::max(tspFit->height(), tspFit->sizeHint().height()));
    lblStandard[0] = new QLabel("Standard number=", Frame1[1]);
    place(lblStandard[0], 240, 2040, 1605, 252);
    txtStandard[0] = new QLineEdit("1", Frame1[1]);
    txtStandard[0]->setToolTip("Number from 1 to 20");
    txtStandard[0]->installEventFilter(this);
    place(txtStandard[0], 1860, 2040, 1335, 285);
    lblStandard[3] = new QLabel("Conc.=Ka*ABS^2+Kb*ABS+Kc", Frame1[1]);
    // It ends where the table begins, and is as wide as its longest equation needs.
    place(lblStandard[3], 240, 2400, 2652, 240);
    int equation = lblStandard[3]->width();
    for (const char* e : kEquations)
        equation = std::max(equation, lblStandard[3]->fontMetrics().size(0, QString::fromLatin1(e)).width());
    lblStandard[3]->resize(equation, lblStandard[3]->height());
    lblStandard[3]->hide();
    fgdStandard = new StandardsGrid(Frame1[1]);
    fgdStandard->set_table(standards_);
    place(fgdStandard, 240, 2640, 3972, 1572);
    fgdStandard->fit_columns_to_width({"No.", "Factor=", standards_row_label(20)});

    // Report page.
    make_report_boxes(Frame1[2], lblReport, txtReport, true, this);
    const int report_label_geometry[5][4] = {{240, 240, 1455, 255},
                                             {240, 600, 1455, 345},
                                             {240, 960, 1452, 345},
                                             {240, 1320, 1452, 345},
                                             {240, 1800, 3012, 228}};
    for (int i = 0; i < 5; ++i) {
        const auto& g = report_label_geometry[i];
        place(lblReport[i], g[0], g[1], g[2], g[3]);
    }
    for (int i = 0; i < 4; ++i)
        place(txtReport[i], 1800, 240 + 360 * i, 2895, 285);
    make_standard_prints(Frame1[2], Check1);
    for (int i = 0; i < 4; ++i)
        place(Check1[i], 240, 2040 + 270 * i, 3852, 255);

    // No button answers Enter.
    cmdQuickPrint = row_button(this, "Quick print", kButtonWidth[0], kButtonHeight[0]);
    cmdClear = row_button(this, "Clear data", kButtonWidth[1], kButtonHeight[1]);
    cmdOk = row_button(this, "OK", kButtonWidth[2], kButtonHeight[2]);
    cmdCancel = row_button(this, "Cancel", kButtonWidth[3], kButtonHeight[3]);

    set_tab_order({tsp1,       cmbInst,    txtReport[0], txtReport[1],   txtReport[2], txtReport[3],
                   Check1[0],  Check1[1],  Check1[2],    Check1[3],      Option1[0],   Option1[1],
                   Option1[2], tspFit,     txtStandard[0], fgdStandard,  cmbUnit,      cmdOk,
                   cmdCancel,  cmdClear,   cmdQuickPrint});
    tab_to_chosen_option({Option1[0], Option1[1], Option1[2]});

    // The box and its inner line edit are both watched, since eventFilter treats either of them as
    // the wavelength box.
    cmbInst->installEventFilter(this);
    cmbInst->lineEdit()->installEventFilter(this);
    // The signals are joined after the controls have their first values, so filling them runs no
    // handler on a half-built dialog.
    connect(tsp1, &QTabBar::currentChanged, this, [this](int i) { tsp1_Click(i); });
    // A change of option toggles two buttons, one off and one on; acting on the one that goes on
    // lays the table out once.
    for (int i = 0; i < 3; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    connect(tspFit, &QTabBar::currentChanged, this, [this] { tspFit_Click(); });
    connect(txtStandard[0], &QLineEdit::textChanged, this, [this] { txtStandard_Change(0); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdQuickPrint, &QPushButton::clicked, this, [this] { quant_quick_print_parameter(state_, *this); });
}

// Asks for the window at each call instead of keeping a pointer. The result is null when no
// function was given or the function returns none, so callers test it.
QuantResultWindow* dlgQuant::window() const
{
    return result_window_ ? result_window_() : nullptr;
}

// Tab indexes count from 0 and fit types from 1; with no tab selected the result is 0.
int16_t dlgQuant::fit_tab() const
{
    return int16_t(tspFit->currentIndex() + 1);
}

// Passes on the dialog's own table, not a copy, together with whether "Known factor" is chosen.
QuantDialogSource dlgQuant::dialog_source() const
{
    return QuantDialogSource{standards_, Option1[2]->isChecked()};
}

// Brings the controls in line with the record. Setting a control to a new value runs its handler,
// which may lay the table out again, so the cells are filled only after all of these changes.
void dlgQuant::reload_parameter()
{
    QuantState& q = state_.quant_state;
    cmbInst->setEditText(format_number(val(q.wavelength_text), "0"));
    txtInst[0]->setText(format_number(q.low_value, "0.000"));
    txtInst[1]->setText(format_number(q.high_value, "0.000"));

    // A unit typed by the operator that is not in the list stays as typed.
    select_unit(cmbUnit, q.unit);

    // A stored type or fit outside its range leaves the present choice as it is, since it would
    // index past the buttons or name no tab.
    if (q.standard_type >= 0 && q.standard_type <= 2)
        Option1[q.standard_type]->setChecked(true);
    if (q.fit_type >= 1 && q.fit_type <= 4)
        tspFit->setCurrentIndex(q.fit_type - 1);
    txtStandard[0]->setText(QString::number(q.standard_count));

    // The explicit calls come last, so the table ends in the stored type's layout.
    if (q.standard_type >= 0 && q.standard_type <= 2)
        Option1_Click(q.standard_type);
    txtStandard_Change(q.standard_count);

    // The bound keeps a stored number above 20 or below 0 from running past the rows to be
    // selected.
    const int n = std::clamp<int>(q.standard_count, 0, 20);
    if (q.standard_type == 0 || q.standard_type == 1) {
        for (int k = 0; k < n; ++k)
            state_.peak_rows[k].selected = true;
    }
    // Keyed-in absorbances need no reading, so their rows count as present at once.
    if (q.standard_type == 1)
        q.standard_row_count = q.standard_count;
    // Option1_Click empties the table, so the stored values can only go in after it.
    fill_standards_from_record(q, *standards_);

    for (int i = 0; i < 4; ++i)
        txtReport[i]->setText(q.report_text[i]);
    const int16_t prints[4] = {q.print_date, q.print_page_number, q.print_parameter, q.print_standard_data};
    for (int i = 0; i < 4; ++i)
        Check1[i]->setChecked(prints[i] == 1);

    // Reloading leaves the dialog hidden, also when the constructor has called it. Type 0 still
    // has standards to read and gets tab 1; the other types go on to samples on tab 2.
    hide();
    if (QuantResultWindow* w = window())
        w->show_data_tab(q.standard_type == 0 ? 1 : 2);
}

void dlgQuant::tsp1_Click(int index)
{
    switch_page(Frame1, current_page, index);
}

// Lays the table out for the chosen standard type. All texts are cleared first, so values typed
// for another type do not survive the change.
void dlgQuant::Option1_Click(int index)
{
    TextTableModel& t = *standards_;
    t.clear_texts();
    if (index == 0 || index == 1) {
        set_box_usable(txtStandard[0], true);
        t.set_text(0, 0, "No.");
        lblStandard[3]->hide();
        // The label column, the concentrations and, for keyed-in standards, the absorbances.
        t.set_cols(index == 0 ? 2 : 3);
        const double v = val(txtStandard[0]->text());
        // One row more than the standards, for the heading: the number 3 gives 4 rows with labels
        // in rows 1 to 3.
        t.set_rows(round_to_long(v + 1));
        for (int i = 1; i <= round_to_long(v); ++i)
            t.set_text(i, 0, standards_row_label(i));
        t.set_text(0, 1, "Conc.");
        if (index == 1)
            t.set_text(0, 2, "ABS");
    } else if (index == 2) {
        // Known factors come in a single row, so the standard number has no say and its box is
        // locked.
        set_box_usable(txtStandard[0], false);
        t.set_text(1, 0, "Factor=");
        factor_layout();
        lblStandard[3]->show();
    }
}

// The Known factor row for the selected fit tab: its columns, headings and equation label.
void dlgQuant::factor_layout()
{
    // The counts include the label column: the third equation has Ka and Kb and so takes 3
    // columns, the fourth takes 4.
    static const int columns[4] = {2, 3, 3, 4};
    static const char* const headings[3] = {"Ka", "Kb", "Kc"};
    // The tab bar reports -1 when nothing is selected, which would index before the arrays.
    const int tab = tspFit->currentIndex();
    if (tab < 0 || tab > 3)
        return;
    TextTableModel& t = *standards_;
    t.set_cols(columns[tab]);
    t.set_rows(2);
    for (int c = 1; c < columns[tab]; ++c)
        t.set_text(0, c, headings[c - 1]);
    lblStandard[3]->setText(kEquations[tab]);
}

// For the other types a new fit leaves the table alone, since the standards do not depend on it.
// For known factors the number of columns changes with the equation, so the row is cleared and
// laid out again.
void dlgQuant::tspFit_Click()
{
    if (!Option1[2]->isChecked())
        return;
    standards_->clear_texts();
    standards_->set_text(1, 0, "Factor=");
    factor_layout();
    lblStandard[3]->show();
}

void dlgQuant::txtStandard_Change(int index)
{
    const QString text = txtStandard[0]->text();
    // This value belongs to the text before any rewrite. It is used only if nothing was rewritten;
    // otherwise the nested run has already worked with the corrected text.
    const double v = val(text);
    // The number is whole and 1 to 20; anything else is rewritten at once, which runs this again.
    if (rewrite_standard_number(txtStandard[0]) || index != 0)
        return;
    // With "Known factor" chosen the list stays empty.
    QStringList headings;
    if (Option1[0]->isChecked())
        headings = {"Conc."};
    else if (Option1[1]->isChecked())
        headings = {"Conc.", "ABS"};
    lay_out_standards_table(*standards_, round_to_long(v), headings);
}

// Pulls the typed wavelength to the nearer limit when it lies outside the range and rounds it to
// whole nanometres. It runs when the box is left and also from cmdOk_Click, which may come while
// the box still has the focus.
void dlgQuant::cmbInst_LostFocus()
{
    const QString typed = cmbInst->currentText();
    const double nm = std::clamp(val(typed), kStandardsLowestNm, kStandardsHighestNm);
    keep_in_list(cmbInst, typed, format_number(nm, "0"), val);
}

// Gives -1 when no option is chosen; table_refusal then skips its checks by type, and cmdOk_Click
// stores 0.
int dlgQuant::selected_type() const
{
    for (int i = 0; i < int(Option1.size()); ++i)
        if (Option1[i]->isChecked())
            return i;
    return -1;
}

// Returns the message for the first reason to refuse the table, or an empty text. Too few
// standards for the fit end it at once; otherwise the rows are gone through completely and the
// findings reported in a fixed order, ranges before missing values.
QString dlgQuant::table_refusal() const
{
    const TextTableModel& t = *standards_;
    const bool known_factor = Option1[2]->isChecked();
    const double n = val(txtStandard[0]->text());
    const int tab = fit_tab();
    if (!known_factor) {
        const int minimum = minimum_standards(tab);
        if (n < minimum)
            return QStringLiteral("The standard number must >=%1!").arg(minimum);
    }

    // For the whole numbers the box keeps, this is n itself: 5 gives 4 + 1.
    const int m = round_to_long(n - 1) + 1;
    const int type = selected_type();
    bool conc_out = false;
    bool abs_out = false;
    int zero_abs = 0;
    int zero_conc = 0;
    for (int k = 1; k <= m; ++k) {
        const double c = val(t.text(k, 1));
        const double a = val(t.text(k, 2));
        if ((type == 0 || type == 1) && !standard_conc_in_range(c))
            conc_out = true;
        if (type == 1 && !keyed_abs_in_range(a))
            abs_out = true;
        // Each comparison adds 1 or 0, so a count equal to n means that every row is zero.
        // Concentrations 0, 0 and 5 give 2 of 3 and pass.
        zero_abs += a == 0;
        zero_conc += c == 0;
    }
    const bool no_abs = type == 1 && zero_abs == n;
    bool no_factor = false;
    if (type == 2) {
        const double ka = val(t.text(1, 1));
        const double kb = val(t.text(1, 2));
        // On the first two tabs Ka must not be 0, because Kb alone gives the same concentration
        // for every absorbance: Ka = 0 with Kb = 5 always reads 5. On the other two, Ka or Kb is
        // enough, but Kc alone is refused for the same reason.
        no_factor = (tab == 1 || tab == 2) ? ka == 0 : ka == 0 && kb == 0;
    }
    if (conc_out)
        return conc_range_refusal();
    if (abs_out)
        return abs_range_refusal();
    if (no_factor)
        return QStringLiteral("There must be one Factor value <>0 at least!") + kAgain;
    if (no_abs)
        return QStringLiteral("There must be one ABS value >0 at least!") + kAgain;
    if (!known_factor && zero_conc == n)
        return QStringLiteral("There must be one Conc. value >0 at least!") + kAgain;
    return {};
}

// Checks everything before it writes anything: a refusal returns with the record untouched and the
// dialog open. Once the record is stored, the window is rebuilt from it, the dialog closes and the
// operator is told what to run next.
void dlgQuant::cmdOk_Click()
{
    // A click moves the focus away from the wavelength box, so its limits apply first.
    if (QWidget* f = focusWidget(); f && (f == cmbInst || f == cmbInst->lineEdit()))
        cmbInst_LostFocus();

    const QString refusal = table_refusal();
    if (!refusal.isEmpty()) {
        prompts().message(refusal, "Warning", PromptIcon::Critical);
        return;
    }
    const int16_t tab = fit_tab();
    const int n = round_to_long(val(txtStandard[0]->text()));
    // Keyed-in absorbances must give a curve before anything is stored.
    if (Option1[1]->isChecked()) {
        // The lists are filled in step, so entry k - 1 of both comes from table row k.
        std::vector<double> conc;
        std::vector<double> abs;
        for (int k = 1; k <= n; ++k) {
            conc.push_back(val(standards_->text(k, 1)));
            abs.push_back(val(standards_->text(k, 2)));
        }
        // Only the success of the fit matters here; its coefficients are not kept. Absorbance goes
        // in as the variable and concentration as the result, as in the equations shown.
        if (!fit_standard_curve(tab, abs, conc)) {
            show_invalid_input();
            return;
        }
    }
    // Known factors too large would give samples no number, or the plot and a batch load no
    // concentration axis.
    if (Option1[2]->isChecked() && !known_factors_kept(state_.quant_state, tab, known_factors(*standards_, tab))) {
        show_invalid_input();
        return;
    }

    QuantState& q = state_.quant_state;
    // From here on the record changes, and no later step turns back.
    q.parameter_changed = true;
    // Passing the text through val keeps only its number, so stray characters do not reach the
    // record.
    q.wavelength_text = number_text(val(cmbInst->currentText()));
    q.standard_count = int16_t(n);
    q.unit = cmbUnit->currentText();
    q.fit_type = tab;
    q.print_date = Check1[0]->isChecked() ? 1 : 0;
    q.print_page_number = Check1[1]->isChecked() ? 1 : 0;
    q.print_parameter = Check1[2]->isChecked() ? 1 : 0;
    q.print_standard_data = Check1[3]->isChecked() ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        q.report_text[i] = txtReport[i]->text();
    // No chosen option, -1, is stored as type 0.
    q.standard_type = int16_t(std::max(0, selected_type()));

    QuantResultWindow* w = window();
    // The record must be complete by now, because the window rebuilds itself by the stored type
    // and number.
    if (w)
        w->clear_form();
    accept();

    // When set, the flag leaves out the messages, the change of tab and the marking of keyed-in
    // rows for this one OK; it is cleared below in either case.
    if (!q.skip_dialog_once) {
        if (q.standard_type == 0) {
            prompts().message("Please press RUN to read standards!", "Information", PromptIcon::Information);
            if (w)
                w->show_data_tab(1);
        } else {
            prompts().message("Please press RUN to read samples!", "Information", PromptIcon::Information);
            if (w)
                w->show_data_tab(2);
            // Keyed-in standards are selected and counted right away, as reload_parameter does,
            // since no run will read them.
            if (q.standard_type == 1) {
                for (int k = 0; k < std::clamp<int>(q.standard_count, 0, 20); ++k)
                    state_.peak_rows[k].selected = true;
                q.standard_row_count = q.standard_count;
            }
        }
    }
    q.skip_dialog_once = false;
}

void dlgQuant::cmdCancel_Click()
{
    // Closes without writing to the record; of the controls' values only OK stores any.
    reject();
}

void dlgQuant::cmdClear_Click()
{
    // The rebuild reads the table by the stored standard type and number, without OK's checks: a
    // table laid out for another type or for fewer standards would be misread; a value OK refuses
    // would reach the window, and a batch saved from it would not load back.
    QString refusal = quant_clear_layout_refusal(state_.quant_state, selected_type(), val(txtStandard[0]->text()));
    // The range check comes second because it reads the cells by the stored layout, which the
    // first check has just confirmed.
    if (refusal.isEmpty())
        refusal = quant_clear_refusal(state_.quant_state, dialog_source());
    if (!refusal.isEmpty()) {
        prompts().message(refusal, "Warning", PromptIcon::Critical);
        return;
    }
    // Unlike OK, this stores no parameters and leaves the dialog open.
    if (QuantResultWindow* w = window())
        w->clear_form();
}

bool dlgQuant::eventFilter(QObject* watched, QEvent* event)
{
    // Selecting the text on focus-in is tried first; only an event not used for that can count as
    // leaving the wavelength box and apply its limits.
    if (!select_on_focus_in(watched, event, {txtStandard, txtReport}, {cmbInst}) && leaves_box(event) &&
        (watched == cmbInst || watched == cmbInst->lineEdit())) {
        cmbInst_LostFocus();
    }
    // The event goes on to the base class even after the wavelength was corrected, so the box
    // still handles it itself.
    return QDialog::eventFilter(watched, event);
}

void dlgQuant::keyPressEvent(QKeyEvent* event)
{
    // No button is the cancel button: Escape closes nothing.
    if (!swallow_escape(event))
        QDialog::keyPressEvent(event);
}

void dlgQuant::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The "Quick print" button's left edge counts the width of "Clear data".
    place_button_row(this, {{cmdQuickPrint, 4400, kButtonWidth[1]},
                            {cmdClear, 3000, kButtonWidth[1]},
                            {cmdOk, 1600, kButtonWidth[2]},
                            {cmdCancel, 200, kButtonWidth[3]}});
    lay_out_pages(this, tsp1, Frame1, PagesTop::Fixed);
}

}  // namespace taviro
