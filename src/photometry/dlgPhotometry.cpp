// The photometry parameter dialog.
#include "photometry/dlgPhotometry.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/shared_state.h"
#include "photometry/photometry_calc.h"
#include "photometry/photometry_param_print.h"
#include "platform/param_dialog.h"
#include "platform/prompts.h"
#include "platform/tab_order.h"
#include "platform/window_units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace taviro {

namespace {

// Edits the photometry parameters in a three-page dialog. build creates the controls and connects
// them, then reload_parameter fills them from photometry_state. While the user edits,
// count_changed and measure_changed enable the boxes that apply, and eventFilter rebuilds the
// wavelength lists on entry and clamps number boxes on leaving. Nothing goes back to the shared
// state until ok_clicked has gathered the controls into a PhotometryDialogValues and checked the
// equation; Cancel just rejects. The equation refers to wavelengths by list position, with 0 for
// None.
const QStringList unit_entries{"None", "G/dL", "U/L", "G/L", "ug/dL", "ABS", "mg/dL", "OD",
                               "mABS", "U/mL", "ug/mL", "mEq/L", "mmol/L", "umol/L", "ng/mL"};

}  // namespace

// build has to run first, since reload_parameter writes to the controls it creates. The first page
// is chosen by hand here because the tab signal is connected only after the tabs were added.
dlgPhotometry::dlgPhotometry(SharedState& state, QWidget* parent)
    : QDialog(parent), state_(state)
{
    setObjectName("dlgPhotometry");
    setWindowTitle("Setup Photometry");
    build();
    resize(twips_to_px(this, 6000), twips_to_px(this, 7000));
    current_tab = 0;
    Frame1[0]->show();
    Frame1[1]->hide();
    Frame1[2]->hide();
    reload_parameter();
}

void dlgPhotometry::build()
{
    auto* top = new QVBoxLayout(this);
    tsp1 = new QTabBar(this);
    tsp1->addTab("Instrument");
    tsp1->addTab("Option");
    tsp1->addTab("Report");
    top->addWidget(tsp1);
    // The three pages share one place: the dialog keeps its size whichever page shows, also while
    // a tab click shows the new page before it hides the old one.
    auto* pages = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        Frame1[i] = new QFrame(this);
        Frame1[i]->setFrameShape(QFrame::NoFrame);
        pages->addWidget(Frame1[i], 0, 0);
    }
    top->addLayout(pages, 1);
    // All twelve labels start on the Instrument page; those of the equation move into Frame2
    // further down.
    for (int i = 0; i < 12; ++i)
        lblInst[i] = new QLabel(Frame1[0]);

    // Instrument tab.
    auto* inst = new QGridLayout(Frame1[0]);
    for (int i = 0; i < 6; ++i) {
        txtInst[i] = new QLineEdit(Frame1[0]);
        txtInst[i]->installEventFilter(this);
        // textChanged also fires for setText, so filling the boxes from code updates the
        // wavelength boxes just as typing does.
        connect(txtInst[i], &QLineEdit::textChanged, this, [this, i] { count_changed(i); });
    }
    lblInst[0]->setText("Number of lambda=");
    txtInst[0]->setToolTip("Number from 1 to 10");
    inst->addWidget(lblInst[0], 0, 0);
    inst->addWidget(txtInst[0], 0, 1);
    auto* lambdas = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        // reload_parameter writes only the wavelengths in use, so in a new dialog the boxes past
        // the count keep this 500.
        txtLambda[i] = new QLineEdit("500", Frame1[0]);
        txtLambda[i]->setToolTip("Number from 330 to 1100");
        txtLambda[i]->installEventFilter(this);
        // Two rows of five: box 7 goes to row 1, column 2.
        lambdas->addWidget(txtLambda[i], i / 5, i % 5);
    }
    inst->addLayout(lambdas, 1, 0, 1, 2);

    lblInst[1]->setText("Measure mode=");
    cmbMeasure = new QComboBox(Frame1[0]);
    cmbMeasure->setEditable(true);
    // Typed text stays in the edit line without becoming an entry, so the text shown and the
    // current index can differ; chosen_index settles which entry is meant.
    cmbMeasure->setInsertPolicy(QComboBox::NoInsert);
    cmbMeasure->addItems({"ABS", "%T", "Factor*ABS"});
    cmbMeasure->setToolTip("Select measure mode");
    // Connected after the entries are added: filling an empty combo box selects its first entry
    // and signals it, and measure_changed would then use cmbUnit before it exists.
    connect(cmbMeasure, &QComboBox::currentIndexChanged, this, [this] { measure_changed(); });
    inst->addWidget(lblInst[1], 2, 0);
    inst->addWidget(cmbMeasure, 2, 1);

    lblInst[2]->setText("Unit=");
    cmbUnit = new QComboBox(Frame1[0]);
    cmbUnit->setEditable(true);
    cmbUnit->setInsertPolicy(QComboBox::NoInsert);
    cmbUnit->addItems(unit_entries);
    cmbUnit->setToolTip("Select unit");
    inst->addWidget(lblInst[2], 3, 0);
    inst->addWidget(cmbUnit, 3, 1);

    // Label and box numbers do not run in parallel: the factor has label 4 and box 2, the cycle
    // number label 3 and box 1. leave_box finds its limits by the box number.
    lblInst[4]->setText("Factor=");
    txtInst[2]->setToolTip("Number from 0 to 10000");
    inst->addWidget(lblInst[4], 4, 0);
    inst->addWidget(txtInst[2], 4, 1);
    lblInst[3]->setText("Cycle number=");
    txtInst[1]->setToolTip("Number from 1 to 99");
    inst->addWidget(lblInst[3], 5, 0);
    inst->addWidget(txtInst[1], 5, 1);
    lblInst[5]->setText("Cycle interval(sec)=");
    txtInst[3]->setToolTip("Number from 0 to 9999");
    inst->addWidget(lblInst[5], 6, 0);
    inst->addWidget(txtInst[3], 6, 1);

    Check2 = new QCheckBox("Enable advanced equation", Frame1[0]);
    // Frame2 is created just below; the lambda reads the member only when the box is toggled,
    // which does not happen during build.
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { Frame2->setVisible(on); });
    inst->addWidget(Check2, 7, 0, 1, 2);

    Frame2 = new QFrame(Frame1[0]);
    auto* eq = new QVBoxLayout(Frame2);
    lblInst[11]->setParent(Frame2);
    lblInst[11]->setText("R = K1 * ( WL1 +/- WL2 ) +/- K2 * ( WL3 +/- WL4 )");
    eq->addWidget(lblInst[11]);
    for (int i = 0; i < 4; ++i) {
        cmbWL[i] = new QComboBox(Frame2);
        cmbWL[i]->setEditable(true);
        cmbWL[i]->setInsertPolicy(QComboBox::NoInsert);
        cmbWL[i]->setToolTip("Select WL");
        // The focus events of the box's line edit reach the combo box.
        cmbWL[i]->installEventFilter(this);
    }
    for (int i = 0; i < 3; ++i) {
        cmbEqu[i] = new QComboBox(Frame2);
        cmbEqu[i]->setEditable(true);
        cmbEqu[i]->setInsertPolicy(QComboBox::NoInsert);
        // The position is what gets stored: 0 for plus, 1 for minus.
        cmbEqu[i]->addItems({"+", "-"});
        cmbEqu[i]->setToolTip("Select WL");
    }
    txtInst[4]->setToolTip("Number from 0 to 10000");
    txtInst[5]->setToolTip("Number from 0 to 10000");
    lblInst[6]->setText("R =");
    lblInst[7]->setText("* (");
    lblInst[8]->setText(")");
    lblInst[9]->setText("* (");
    lblInst[10]->setText(")");
    auto* row1 = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblInst[6], txtInst[4], lblInst[7], cmbWL[0],
                                                      cmbEqu[0], cmbWL[1], lblInst[8]})
        row1->addWidget(w);
    auto* row2 = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmbEqu[1], txtInst[5], lblInst[9], cmbWL[2],
                                                      cmbEqu[2], cmbWL[3], lblInst[10]})
        row2->addWidget(w);
    // Adding the rows to the layout of Frame2 makes their widgets its children, including the
    // labels and the two K boxes created on the page. Hiding Frame2 therefore hides the whole
    // equation.
    eq->addLayout(row1);
    eq->addLayout(row2);
    inst->addWidget(Frame2, 8, 0, 1, 2);
    inst->setRowStretch(9, 1);

    // Option tab.
    auto* opt = new QVBoxLayout(Frame1[1]);
    Label1 = new QLabel("The option is not available.", Frame1[1]);
    opt->addWidget(Label1);
    opt->addStretch(1);

    // Report tab.
    auto* rep = new QGridLayout(Frame1[2]);
    const char* report_labels[] = {"Laboratory=", "Subject=", "Operator=", "Remark="};
    for (int i = 0; i < 4; ++i) {
        lblReport[i] = new QLabel(report_labels[i], Frame1[2]);
        txtReport[i] = new QLineEdit(Frame1[2]);
        txtReport[i]->setToolTip("Enter text");
        txtReport[i]->installEventFilter(this);
        rep->addWidget(lblReport[i], i, 0);
        rep->addWidget(txtReport[i], i, 1);
    }
    lblReport[4] = new QLabel("Additional printing:", Frame1[2]);
    rep->addWidget(lblReport[4], 4, 0, 1, 2);
    const char* print_labels[] = {"Print present date.", "Print page number.", "Print parameter setup.",
                                  "Print selected data."};
    for (int i = 0; i < 4; ++i) {
        Check1[i] = new QCheckBox(print_labels[i], Frame1[2]);
        rep->addWidget(Check1[i], 5 + i, 0, 1, 2);
    }
    rep->setRowStretch(9, 1);

    auto* buttons = new QHBoxLayout;
    cmdQuickPrint = new QPushButton("Quick print", this);
    cmdClear = new QPushButton("Clear data", this);
    cmdOk = new QPushButton("OK", this);
    cmdCancel = new QPushButton("Cancel", this);
    for (QPushButton* b : {cmdQuickPrint, cmdClear, cmdOk, cmdCancel}) {
        // Without this, Enter in a text box would press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);

    set_tab_order();

    // A tab chosen with the arrow keys shows its page as a clicked one does.
    connect(tsp1, &QTabBar::currentChanged, this, [this](int index) { tab_clicked(index); });
    connect(cmdQuickPrint, &QPushButton::clicked, this, [this] { QuickPrintParameter(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { clear_clicked(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { ok_clicked(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void dlgPhotometry::set_tab_order()
{
    // Tab follows the page as it reads: the count, its wavelengths, then row by row.
    QList<QWidget*> order{tsp1, txtInst[0]};
    for (QLineEdit* box : txtLambda)
        order << box;
    // Box 2 comes before box 1 because the factor's row stands above that of the cycle number.
    order << cmbMeasure << cmbUnit << txtInst[2] << txtInst[1] << txtInst[3] << Check2 << txtInst[4]
          << cmbWL[0] << cmbEqu[0] << cmbWL[1] << cmbEqu[1] << txtInst[5] << cmbWL[2] << cmbEqu[2] << cmbWL[3];
    for (QLineEdit* box : txtReport)
        order << box;
    for (QCheckBox* box : Check1)
        order << box;
    order << cmdQuickPrint << cmdClear << cmdOk << cmdCancel;
    // The namespace must be named, since the member function of the same name hides the free one.
    taviro::set_tab_order(order);
}

// The order matters for the equation lists: they are reset to None, get one entry per wavelength
// in use, and only then is a position selected. With three wavelengths the valid positions are 0
// to 3, and a stored 4 leaves the box without a choice.
void dlgPhotometry::reload_parameter()
{
    const PhotometryState& p = state_.photometry_state;
    for (QComboBox* box : cmbWL) {
        box->clear();
        box->addItem("None");
    }
    txtInst[0]->setText(QString::number(p.wavelength_count));

    cmbMeasure->setCurrentIndex(p.measure_mode >= 0 && p.measure_mode < cmbMeasure->count() ? p.measure_mode : -1);
    // Called directly because setCurrentIndex sends no signal when the index stays the same, as
    // with mode 0 in a new dialog.
    measure_changed();

    // A typed unit stays as typed.
    const int unit_index = cmbUnit->findText(p.unit, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Index -1 empties the edit line, so a unit that is not in the list has to be written after
    // this call.
    cmbUnit->setCurrentIndex(unit_index);
    if (unit_index < 0)
        cmbUnit->setEditText(p.unit);

    txtInst[1]->setText(QString::number(p.cycle_number));
    txtInst[2]->setText(format_number(p.factor, "0.000"));
    txtInst[3]->setText(QString::number(p.cycle_interval));
    for (int i = 0; i < 4; ++i)
        txtReport[i]->setText(p.report_text[i]);
    const std::array<int16_t, 4> prints{p.print_date, p.print_page_number, p.print_parameter,
                                        p.print_selected_data};
    for (int i = 0; i < 4; ++i)
        Check1[i]->setChecked(prints[i] != 0);
    Check2->setChecked(p.advanced_equation != 0);
    // toggled fires only on a change. A new dialog starts unchecked, so with the equation off no
    // signal would come and Frame2 would stay visible.
    Frame2->setVisible(Check2->isChecked());

    // Keeps the loop inside the ten boxes whatever count the state holds.
    const int n = std::clamp<int>(p.wavelength_count, 0, 10);
    for (int i = 0; i < n; ++i) {
        txtLambda[i]->setText(format_number(p.wavelength[i], "0"));
        for (QComboBox* box : cmbWL)
            box->addItem(txtLambda[i]->text() + " nm");
    }
    const std::array<int16_t, 4> wl{p.equation_wl1, p.equation_wl2, p.equation_wl3, p.equation_wl4};
    for (int i = 0; i < 4; ++i)
        cmbWL[i]->setCurrentIndex(wl[i] >= 0 && wl[i] < cmbWL[i]->count() ? wl[i] : -1);
    const std::array<int16_t, 3> ops{p.equation_op1, p.equation_op2, p.equation_op3};
    for (int i = 0; i < 3; ++i)
        cmbEqu[i]->setCurrentIndex(ops[i] >= 0 && ops[i] < 2 ? ops[i] : -1);
    txtInst[4]->setText(format_number(p.equation_k1, "0.000"));
    txtInst[5]->setText(format_number(p.equation_k2, "0.000"));
}

void dlgPhotometry::QuickPrintParameter() { photometry_quick_print_parameter(state_, *this); }

// The current index goes first because entries can repeat: with two wavelengths of 500 nm, picking
// the second gives 2, while a search by text would stop at 1. The search serves text that was
// typed in.
int dlgPhotometry::chosen_index(const QComboBox* box)
{
    const int i = box->currentIndex();
    if (i >= 0 && box->itemText(i) == box->currentText())
        return i;
    return box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Runs for each of the six number boxes but corrects only the count. The nested call ends because
// a corrected text is expected to come back from count_box_text unchanged; otherwise it would
// repeat without end.
void dlgPhotometry::count_changed(int box)
{
    const QString fixed = count_box_text(txtInst[0]->text());
    if (fixed != txtInst[0]->text()) {
        txtInst[0]->setText(fixed);  // runs this again for box 0
        return;
    }
    if (box != 0)
        return;
    const int n = round_to_long(val(txtInst[0]->text()));
    // A count of 3 leaves boxes 0 to 2 usable; the others keep their text.
    for (int i = 0; i < 10; ++i)
        set_box_usable(txtLambda[i], i < n);
}

void dlgPhotometry::measure_changed()
{
    // Index 2 is Factor*ABS, the only mode in which unit and factor can be edited.
    const bool factor_mode = cmbMeasure->currentIndex() == 2;
    set_box_usable(cmbUnit, factor_mode);
    set_box_usable(txtInst[2], factor_mode);
}

void dlgPhotometry::refresh_wl_list(int i)
{
    QComboBox* box = cmbWL[i];
    // Read before clear, which drops the selection. The position is kept, not the text: if
    // wavelength 2 changes from 500 to 600, a box set to it now shows 600 nm.
    const int kept = chosen_index(box);
    box->clear();
    box->addItem("None");
    const int n = round_to_long(val(txtInst[0]->text()));
    for (int k = 0; k < n && k < 10; ++k)
        box->addItem(format_number(val(txtLambda[k]->text()), "0") + " nm");
    // The earlier choice stays while the rebuilt list still has its entry.
    box->setCurrentIndex(kept >= 0 && kept < box->count() ? kept : -1);
}

void dlgPhotometry::leave_box(QObject* box)
{
    // txtInst(0), the count, keeps itself in range at every keystroke.
    static const std::array<const PhotometryBoxLimit*, 6> inst_limits{
        nullptr, &kCycleNumberLimit, &kFactorLimit, &kCycleIntervalLimit, &kEquationKLimit, &kEquationKLimit};
    // Starts at 1 because entry 0 of the limits is null. Widgets that match neither loop, such as
    // the report texts and combo boxes, are left as they are.
    for (int i = 1; i < 6; ++i) {
        if (box == txtInst[i]) {
            const PhotometryBoxLimit& c = *inst_limits[i];
            txtInst[i]->setText(clamped_text(txtInst[i]->text(), c.lo, c.hi, c.pattern));
            return;
        }
    }
    for (QLineEdit* w : txtLambda) {
        if (box == w) {
            const PhotometryBoxLimit& c = kPhotometryWavelengthLimit;
            w->setText(clamped_text(w->text(), c.lo, c.hi, c.pattern));
            return;
        }
    }
}

// Handles focus for the text boxes and equation lists, then passes the event to the base class in
// either case, so the widget still gets its own focus handling.
bool dlgPhotometry::eventFilter(QObject* watched, QEvent* event)
{
    if (select_on_focus_in(watched, event, {txtInst, txtLambda, txtReport})) {
        // The focus comes back to the box when its open list closes: rebuilding the list then
        // would drop the entry just picked from it.
        for (int i = 0; i < 4; ++i)
            if (watched == cmbWL[i] && enters_box(event))
                refresh_wl_list(i);
    } else if (event->type() == QEvent::FocusOut) {
        leave_box(watched);
    }
    return QDialog::eventFilter(watched, event);
}

void dlgPhotometry::tab_clicked(int index)
{
    // The bar reports -1 when no tab is current. The page already shown must be skipped too, as it
    // would be shown and then hidden, leaving the dialog blank.
    if (index < 0 || index > 2 || index == current_tab)
        return;
    Frame1[index]->show();
    Frame1[current_tab]->hide();
    current_tab = static_cast<int16_t>(index);
}

void dlgPhotometry::ok_clicked()
{
    // A click moves the focus, so the box being edited is clamped before anything is compared.
    if (QWidget* w = focusWidget())
        leave_box(w);

    // Everything is gathered here first, so a refused equation leaves photometry_state as it was.
    PhotometryDialogValues v;
    v.wavelength_count = val(txtInst[0]->text());
    for (int i = 0; i < 10; ++i)
        v.wavelength[i] = val(txtLambda[i]->text());
    v.measure_mode = static_cast<int16_t>(chosen_index(cmbMeasure));
    v.unit = cmbUnit->currentText();
    v.factor = static_cast<float>(val(txtInst[2]->text()));
    v.cycle_number = val(txtInst[1]->text());
    v.cycle_interval = val(txtInst[3]->text());
    v.advanced_equation = Check2->isChecked() ? 1 : 0;
    v.equation_k1 = val(txtInst[4]->text());
    v.equation_k2 = val(txtInst[5]->text());
    // Positions in the lists, not wavelengths: 0 is None, 2 the second wavelength, and -1 means
    // the text matches no entry.
    for (int i = 0; i < 4; ++i)
        v.equation_wl[i] = static_cast<int16_t>(chosen_index(cmbWL[i]));
    for (int i = 0; i < 3; ++i)
        v.equation_op[i] = static_cast<int16_t>(chosen_index(cmbEqu[i]));
    for (int i = 0; i < 4; ++i) {
        v.print_flags[i] = Check1[i]->isChecked() ? 1 : 0;
        v.report_text[i] = txtReport[i]->text();
    }

    if (v.advanced_equation != 0 &&
        !equation_columns_in_use(v.equation_wl, round_to_long(v.wavelength_count))) {
        prompts().message("The equation uses a wavelength that is not set!", "Warning",
                          PromptIcon::Exclamation);
        // Returning without accept keeps the dialog open with the entries in place for correction.
        return;
    }

    // The values are applied on the left of the && so that they are stored even when there are no
    // forms; the result only decides whether the photometry window is cleared.
    if (apply_photometry_values(state_.photometry_state, v) && state_.forms) {
        if (ResultWindow* w = state_.forms->result_window(FUNC_PHOTOMETRY, true))
            w->clear_form();
    }
    accept();
}

// Clears the photometry window at once, without storing the boxes or closing the dialog, so a
// later Cancel does not bring the data back.
void dlgPhotometry::clear_clicked()
{
    if (!state_.forms)
        return;
    if (ResultWindow* w = state_.forms->result_window(FUNC_PHOTOMETRY, true))
        w->clear_form();
}

}  // namespace taviro
