// The spectrum parameter dialog: scan range, measure mode, chart limits, speed, automatic
// actions after a scan, report header texts and print options.

#include "dlgSpectrum.h"

#include "spectrum/spectrum_quick_print.h"
#include "spectrum_dialog_calc.h"
#include "chart/value_limits.h"
#include "platform/param_dialog.h"
#include "platform/tab_order.h"
#include "platform/window_units.h"

#include "core/codes.h"
#include "core/forms.h"
#include "core/format.h"
#include "core/shared_state.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace taviro {
namespace {

// Edits the spectrum setup on three tabbed pages and writes it back to the shared record on OK.
// The constructor builds the controls and then loads the record into them; from there edits live
// only in the controls, where the leave handlers adjust and format the numbers. OK runs those
// handlers again, refuses an unusable pair of limits, and only then stores everything, clearing
// the result window if a scan setting changed. Cancel stores nothing, while the clear button acts
// at once.
const char* const kLimitTipAbs = "Number from -0.300 to 3.000";
const char* const kLimitTipT = "Number from 0.00 to 120.00";

}  // namespace

// The controls are built before the resize because resizeEvent positions them through their
// pointers. The record is loaded last, when every control it fills exists.
dlgSpectrum::dlgSpectrum(SharedState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setWindowTitle("Setup Spectrum");
    build_controls();
    resize(twips_to_px(this, 6000), twips_to_px(this, 6000));
    current_tab = 0;
    Frame1[0]->show();
    // The other two pages are hidden explicitly, since child widgets otherwise appear with their
    // parent and the three frames share one rectangle.
    Frame1[1]->hide();
    Frame1[2]->hide();
    reload_parameter();
}

// Creates every control with the dialog or one of its frames as parent, so Qt deletes them with
// the dialog. Positions are given in twips and converted to pixels. Controls inside the pages get
// fixed places here; the tab bar, the frames and the four buttons are placed by resizeEvent.
void dlgSpectrum::build_controls()
{
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    // The tabs are added before the signal is connected, because adding the first one already
    // makes it current, at a time when the frames do not exist yet.
    tsp1 = new QTabBar(this);
    tsp1->addTab("Instrument");
    tsp1->addTab("Option");
    tsp1->addTab("Report");
    // A tab chosen with the arrow keys shows its page as a clicked one does.
    connect(tsp1, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            tsp1_Click(i);
    });
    for (QFrame*& f : Frame1) {
        f = new QFrame(this);
        f->setFrameShape(QFrame::NoFrame);
    }

    // Tab "Instrument": one row per setting, the label left of its input.
    const char* const captions[6] = {"Start wavelength(nm)=", "Stop wavelength(nm)=", "Measure mode=",
                                     "Low value(ABS)=", "High value(ABS)=", "Scan speed="};
    QWidget* inputs[6] = {};
    for (int i = 0; i < 2; ++i) {
        cmbInst[i] = new QComboBox(Frame1[0]);
        cmbInst[i]->setEditable(true);
        // Pressing Enter must not put raw text in the list; cmbInst_LostFocus adds the adjusted,
        // formatted value itself.
        cmbInst[i]->setInsertPolicy(QComboBox::NoInsert);
        cmbInst[i]->addItem(i == 0 ? "400" : "800");
        cmbInst[i]->setToolTip("Number from 330 to 1100");
        cmbInst[i]->installEventFilter(this);
        // The index is captured by value because the lambda outlives the loop. The signal comes on
        // Enter as well as on leaving the box.
        connect(cmbInst[i]->lineEdit(), &QLineEdit::editingFinished, this, [this, i] { cmbInst_LostFocus(i); });
        inputs[i] = cmbInst[i];
    }
    cmbMeasure = new QComboBox(Frame1[0]);
    cmbMeasure->addItems({"ABS", "%T"});
    cmbMeasure->setToolTip("Select measure mode");
    // This signal reports only the user's choices, not setCurrentIndex, which is why
    // reload_parameter calls the handler itself.
    connect(cmbMeasure, &QComboBox::activated, this, [this] { cmbMeasure_Click(); });
    inputs[2] = cmbMeasure;
    // The index equals the row on the page, so entries 0 to 2 of txtInst stay null and must not be
    // dereferenced.
    for (int i = 3; i <= 4; ++i) {
        txtInst[i] = new QLineEdit(Frame1[0]);
        txtInst[i]->installEventFilter(this);
        connect(txtInst[i], &QLineEdit::editingFinished, this, [this, i] { txtInst_LostFocus(i); });
        inputs[i] = txtInst[i];
    }
    cmbSpeed = new QComboBox(Frame1[0]);
    cmbSpeed->addItems({"High", "Normal", "Low"});
    inputs[5] = cmbSpeed;
    for (int i = 0; i < 6; ++i) {
        lblInst[i] = new QLabel(captions[i], Frame1[0]);
        lblInst[i]->setGeometry(px(200), px(250 + 450 * i), px(2500), px(300));
        inputs[i]->setGeometry(px(2800), px(200 + 450 * i), px(1800), px(360));
    }

    // Tab "Option".
    const char* const options[4] = {"Auto zoom in/out data", "Auto search peak point",
                                    "Auto search valley point", "Overlay screen"};
    for (int i = 0; i < 4; ++i) {
        chkStandard[i] = new QCheckBox(options[i], Frame1[1]);
        chkStandard[i]->setGeometry(px(300), px(300 + 450 * i), px(4500), px(360));
    }

    // Tab "Report".
    const char* const report_labels[5] = {"Laboratory=", "Subject=", "Operator=", "Remark=",
                                          "Additional printing:"};
    // The text boxes start right of the widest label; the check boxes under "Additional printing:".
    int report_label_w = 0;
    // Only the first four labels have a text box beside them, so the fifth does not count towards
    // the width.
    for (int i = 0; i < 5; ++i) {
        lblReport[i] = new QLabel(report_labels[i], Frame1[2]);
        if (i < 4)
            report_label_w = std::max(report_label_w, lblReport[i]->sizeHint().width());
    }
    const int report_left = std::max(px(1600), px(200) + report_label_w + px(100));
    for (int i = 0; i < 4; ++i) {
        lblReport[i]->setGeometry(px(200), px(150 + 400 * i), report_label_w, px(300));
        txtReport[i] = new QLineEdit(Frame1[2]);
        txtReport[i]->setToolTip("Enter text");
        txtReport[i]->setGeometry(report_left, px(100 + 400 * i), px(3600), px(330));
        txtReport[i]->installEventFilter(this);
    }
    lblReport[4]->setGeometry(px(200), px(1750), lblReport[4]->sizeHint().width(), px(300));
    const char* const prints[7] = {"Print present date.", "Print page number.", "Print parameter setup.",
                                   "Print track data.", "Print peak data.", "Print valley data.",
                                   "Print read data."};
    const int check_top = lblReport[4]->geometry().bottom() + px(60);
    for (int i = 0; i < 7; ++i) {
        Check1[i] = new QCheckBox(prints[i], Frame1[2]);
        // Boxes fill two columns row by row: i = 3 goes to the right column, 2800 twips from the
        // left, in the second row.
        Check1[i]->setGeometry(px(300 + 2500 * (i % 2)), check_top + px(330) * (i / 2), px(2400), px(300));
    }

    cmdQuickPrint = new QPushButton("Quick print", this);
    cmdClear = new QPushButton("Clear data", this);
    cmdOk = new QPushButton("OK", this);
    cmdCancel = new QPushButton("Cancel", this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them.
    for (QPushButton* b : {cmdQuickPrint, cmdClear, cmdOk, cmdCancel}) {
        b->setAutoDefault(false);
        b->resize(px(1300), px(375));
    }
    QList<QWidget*> order{tsp1, cmbInst[0], cmbInst[1], cmbMeasure, txtInst[3], txtInst[4], cmbSpeed};
    for (QWidget* w : chkStandard)
        order << w;
    for (QWidget* w : txtReport)
        order << w;
    for (QWidget* w : Check1)
        order << w;
    order << cmdQuickPrint << cmdClear << cmdOk << cmdCancel;
    set_tab_order(order);

    connect(cmdQuickPrint, &QPushButton::clicked, this, [this] { QuickPrintParameter(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

int16_t dlgSpectrum::mode() const
{
    return static_cast<int16_t>(cmbMeasure->currentIndex());
}

void dlgSpectrum::reload_parameter()
{
    const SpectrumState& s = state_.spectrum_state;
    cmbInst[0]->setEditText(format_number(s.start_wavelength, "0"));
    cmbInst[1]->setEditText(format_number(s.stop_wavelength, "0"));
    // The list offers ABS and %T only; any other stored mode shows as ABS.
    cmbMeasure->setCurrentIndex(s.measure_mode == 1 ? 1 : 0);
    // The order matters: the handler fills in the default limits of the mode, and the stored
    // limits then replace them. Called after those lines, it would leave the defaults showing.
    cmbMeasure_Click();
    txtInst[3]->setText(limit_text(mode(), s.low_value));
    txtInst[4]->setText(limit_text(mode(), s.high_value));
    // A stored speed outside 0 to 2 shows as Normal. OK then stores 1, which counts as a change.
    cmbSpeed->setCurrentIndex(s.scan_speed >= 0 && s.scan_speed <= 2 ? s.scan_speed : 1);
    // The order has to match the captions in build_controls and the indexes cmdOk_Click reads; the
    // same holds for the print flags below.
    const int16_t options[4] = {s.auto_zoom, s.auto_peak, s.auto_valley, s.overlay_screen};
    for (int i = 0; i < 4; ++i)
        chkStandard[i]->setChecked(options[i] == 1);
    for (int i = 0; i < 4; ++i)
        txtReport[i]->setText(s.report_text[i]);
    const int16_t prints[7] = {s.print_date, s.print_page_number, s.print_parameter, s.print_track_data,
                               s.print_peak_data, s.print_valley_data, s.print_read_data};
    for (int i = 0; i < 7; ++i)
        Check1[i]->setChecked(prints[i] == 1);
}

void dlgSpectrum::QuickPrintParameter() { spectrum_quick_print_parameter(state_, *this); }

void dlgSpectrum::cmbMeasure_Click()
{
    const bool t = mode() == 1;
    lblInst[3]->setText(t ? "Low value(%T)=" : "Low value(ABS)=");
    lblInst[4]->setText(t ? "High value(%T)=" : "High value(ABS)=");
    txtInst[3]->setText(t ? "0.00" : "0.000");
    txtInst[4]->setText(t ? "100.00" : "3.000");
    txtInst[3]->setToolTip(t ? kLimitTipT : kLimitTipAbs);
    txtInst[4]->setToolTip(t ? kLimitTipT : kLimitTipAbs);
}

// Both boxes are read because leaving one can move the other: the helper for the edited box
// returns a complete start and stop pair, and each changed value is written back.
void dlgSpectrum::cmbInst_LostFocus(int index)
{
    const double start = val(cmbInst[0]->currentText());
    const double stop = val(cmbInst[1]->currentText());
    const ScanRange r = index == 0 ? leave_start_box(start, stop) : leave_stop_box(start, stop);
    const double values[2] = {r.start, r.stop};
    const double before[2] = {start, stop};
    for (int i = 0; i < 2; ++i) {
        // The edited box always takes the format; the other only when it had to follow.
        if (i != index && values[i] == before[i])
            continue;
        QComboBox* box = cmbInst[i];
        const QString text = format_number(values[i], "0");
        // Entries are compared as numbers, so a new value joins the list once. After 450 has been
        // added, entering it again finds the item and adds nothing.
        bool listed = false;
        for (int e = 0; e < box->count(); ++e)
            listed = listed || val(box->itemText(e)) == values[i];
        if (!listed)
            box->addItem(text);
        box->setEditText(text);
    }
}

void dlgSpectrum::txtInst_LostFocus(int index)
{
    if (index != 3 && index != 4)
        return;
    const int16_t m = mode();
    if (m != 0 && m != 1)
        return;
    txtInst[index]->setText(limit_text(m, clamp_limit(m, val(txtInst[index]->text()))));
}

// Selecting the current page again has to return early: the lines below would show the frame and
// then hide the same one, leaving the page blank.
void dlgSpectrum::tsp1_Click(int index)
{
    if (index < 0 || index > 2 || index == current_tab)
        return;
    Frame1[index]->show();
    Frame1[current_tab]->hide();
    current_tab = index;
}

// Every check comes before the first write, so a refusal leaves the record untouched and the
// dialog open.
void dlgSpectrum::cmdOk_Click()
{
    // The boxes pass their clamps again: OK by the keyboard leaves no box first.
    cmbInst_LostFocus(0);
    cmbInst_LostFocus(1);
    txtInst_LostFocus(3);
    txtInst_LostFocus(4);

    const int16_t m = mode();
    // The handlers above clamp each limit on its own; this judges the two together. An empty text
    // means the pair is accepted.
    const QString error = range_refusal(m, val(txtInst[3]->text()), val(txtInst[4]->text()));
    if (!error.isEmpty()) {
        prompts().message(error, "Warning", PromptIcon::Critical, PromptButtons::Ok);
        return;
    }

    SpectrumState& s = state_.spectrum_state;
    // The flag describes this OK alone. It starts false and turns true if any field passed to
    // store differs from its old value.
    s.parameter_changed = false;
    // The comparison is exact and uses the text's value, so a stored wavelength that lost its
    // decimals when it was formatted for the box counts as changed.
    auto store = [&s](auto& field, auto value) {
        if (field != value) {
            field = value;
            s.parameter_changed = true;
        }
    };
    store(s.start_wavelength, val(cmbInst[0]->currentText()));
    store(s.stop_wavelength, val(cmbInst[1]->currentText()));
    store(s.measure_mode, m);
    store(s.low_value, val(txtInst[3]->text()));
    store(s.high_value, val(txtInst[4]->text()));
    store(s.scan_speed, static_cast<int16_t>(cmbSpeed->currentIndex()));
    store(s.overlay_screen, static_cast<int16_t>(chkStandard[3]->isChecked() ? 1 : 0));

    // The remaining options bypass store, so changing only these keeps the measured curves in the
    // result window.
    s.auto_zoom = chkStandard[0]->isChecked() ? 1 : 0;
    s.auto_peak = chkStandard[1]->isChecked() ? 1 : 0;
    s.auto_valley = chkStandard[2]->isChecked() ? 1 : 0;
    int16_t* prints[7] = {&s.print_date, &s.print_page_number, &s.print_parameter, &s.print_track_data,
                          &s.print_peak_data, &s.print_valley_data, &s.print_read_data};
    for (int i = 0; i < 7; ++i)
        *prints[i] = Check1[i]->isChecked() ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        s.report_text[i] = txtReport[i]->text();

    // The window is cleared after all fields are written, so anything it reads from the record
    // while clearing is the new setup.
    if (s.parameter_changed)
        clear_spectrum_window();
    accept();
}

void dlgSpectrum::cmdCancel_Click()
{
    reject();
}

// Takes effect immediately and leaves the dialog open; a later Cancel does not bring the data
// back.
void dlgSpectrum::cmdClear_Click()
{
    clear_spectrum_window();
}

// Does nothing when no forms object is set or when it returns no result window.
void dlgSpectrum::clear_spectrum_window()
{
    if (!state_.forms)
        return;
    if (ResultWindow* w = state_.forms->result_window(FUNC_SPECTRUM, true))
        w->clear_form();
}

void dlgSpectrum::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const double W = px_to_twips(this, width());
    const double H = px_to_twips(this, height());
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    // These are the right edges of the buttons. They lie 1400 twips apart, which leaves 100
    // between buttons 1300 wide; at the initial width of 6000 they are 1600, 3000, 4400 and 5800.
    const double rights[4] = {W - 4400, W - 3000, W - 1600, W - 200};
    QPushButton* buttons[4] = {cmdQuickPrint, cmdClear, cmdOk, cmdCancel};
    for (int i = 0; i < 4; ++i)
        buttons[i]->move(px(rights[i]) - buttons[i]->width(), px(H - 900));
    // The lower bound of 1 keeps the sizes positive when the window is smaller than its margins.
    const QRect tab(px(100), px(100), std::max(px(W - 300), 1), std::max(px(H - 1200), 1));
    tsp1->setGeometry(tab.left(), tab.top(), tab.width(), tsp1->sizeHint().height());
    for (QFrame* f : Frame1)
        f->setGeometry(tab.left() + px(100), tab.top() + px(400), std::max(tab.width() - px(200), 1),
                       std::max(tab.height() - px(500), 1));
}

// Selecting the text on focus is only a side effect; the event still goes to the base class, whose
// answer decides whether it travels on.
bool dlgSpectrum::eventFilter(QObject* watched, QEvent* event)
{
    select_on_focus_in(watched, event, {txtInst, txtReport}, {cmbInst[0], cmbInst[1]});
    return QDialog::eventFilter(watched, event);
}

}  // namespace taviro
