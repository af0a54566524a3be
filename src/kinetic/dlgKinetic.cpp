// The kinetics parameter dialog.

#include "kinetic/dlgKinetic.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "kinetic/kinetic_dialog_calc.h"
#include "kinetic/kinetic_window_procs.h"
#include "platform/prompts.h"
#include "platform/window_units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace taviro {

namespace {

// Twips.
constexpr double kDialogSize = 6000;
constexpr double kButtonWidth = 1300;
constexpr double kButtonHeight = 375;

}  // namespace

dlgKinetic::dlgKinetic(SharedState& state, KineticWindowProcs* window, QWidget* parent)
    : QDialog(parent), state_(state), window_(window)
{
    setObjectName("dlgKinetic");
    setWindowTitle("Setup Kinetic");
    build();
    resize(twips_to_px(this, kDialogSize), twips_to_px(this, kDialogSize));
    current_tab = 0;
    Frame1[0]->show();
    Frame1[1]->hide();
    Frame1[2]->hide();
    reload_parameter();
}

void dlgKinetic::build()
{
    tsp1 = new QTabBar(this);
    tsp1->addTab("Instrument");
    tsp1->addTab("Option");
    tsp1->addTab("Report");
    for (QFrame*& f : Frame1) {
        f = new QFrame(this);
        f->setFrameShape(QFrame::NoFrame);
    }

    // Tab "Instrument": one row per setting, the caption left of its box.
    auto* inst = new QGridLayout(Frame1[0]);
    inst->setContentsMargins(twips_to_px(this, 100), twips_to_px(this, 60), 0, 0);
    inst->setVerticalSpacing(twips_to_px(this, 60));
    const char* const captions[8] = {"Wavelength(nm)=",  "Sampling number=", "Lag time(sec)=",
                                     "Rate time(sec)=",  "Delay time(sec)=", "Low value(ABS)=",
                                     "High value(ABS)=", "Factor="};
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
    inst->setRowStretch(9, 1);

    // Tab "Option".
    auto* opt = new QGridLayout(Frame1[1]);
    opt->setContentsMargins(twips_to_px(this, 200), twips_to_px(this, 200), 0, 0);
    chkStandard[0] = new QCheckBox("Auto zoom in/out data", Frame1[1]);
    opt->addWidget(chkStandard[0], 0, 0);
    opt->setRowStretch(1, 1);
    opt->setColumnStretch(1, 1);

    // Tab "Report": the header texts, then the print options in two columns.
    auto* rep = new QGridLayout(Frame1[2]);
    rep->setContentsMargins(twips_to_px(this, 100), twips_to_px(this, 60), 0, 0);
    rep->setVerticalSpacing(twips_to_px(this, 60));
    const char* const report_labels[5] = {"Laboratory=", "Subject=", "Operator=", "Remark=",
                                          "Additional printing:"};
    for (int i = 0; i < 4; ++i) {
        lblReport[i] = new QLabel(report_labels[i], Frame1[2]);
        txtReport[i] = new QLineEdit(Frame1[2]);
        txtReport[i]->setToolTip("Enter text");
        txtReport[i]->installEventFilter(this);
        rep->addWidget(lblReport[i], i, 0);
        rep->addWidget(txtReport[i], i, 1, 1, 2);
    }
    lblReport[4] = new QLabel(report_labels[4], Frame1[2]);
    rep->addWidget(lblReport[4], 4, 0, 1, 3);
    const char* const prints[6] = {"Print present date.", "Print page number.", "Print parameter setup.",
                                   "Print track data.",   "Print sampled data.", "Print output data."};
    for (int i = 0; i < 6; ++i) {
        Check1[i] = new QCheckBox(prints[i], Frame1[2]);
        rep->addWidget(Check1[i], 5 + i % 3, i < 3 ? 0 : 2, 1, i < 3 ? 2 : 1);
    }
    rep->setRowStretch(8, 1);
    rep->setColumnStretch(1, 1);

    cmdClear = new QPushButton("Clear data", this);
    cmdOk = new QPushButton("OK", this);
    cmdCancel = new QPushButton("Cancel", this);
    for (QPushButton* b : {cmdClear, cmdOk, cmdCancel}) {
        b->setAutoDefault(false);
        b->resize(std::max(twips_to_px(this, kButtonWidth), b->sizeHint().width()),
                  std::max(twips_to_px(this, kButtonHeight), b->sizeHint().height()));
    }
    // Enter in a box confirms the dialog.
    cmdOk->setDefault(true);

    connect(tsp1, &QTabBar::tabBarClicked, this, [this](int index) { tsp1_Click(index); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void dlgKinetic::reload_parameter()
{
    const KineticState& k = state_.kinetic_state;
    cmbInst->setEditText(format_number(val(k.wavelength_text), "0"));
    const int16_t whole[4] = {k.sampling_number, k.lag_time, k.rate_time, k.delay_time};
    for (int i = 0; i < 4; ++i)
        txtInst[i]->setText(QString::number(whole[i]));
    txtInst[4]->setText(format_number(k.low_value, "0.000"));
    txtInst[5]->setText(format_number(k.high_value, "0.000"));
    txtInst[6]->setText(format_number(k.factor, "0.000"));
    // A unit that is not in the list leaves the last entry chosen.
    const int unit = cmbUnit->findText(k.unit, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cmbUnit->setCurrentIndex(unit >= 0 ? unit : cmbUnit->count() - 1);
    chkStandard[0]->setChecked(k.auto_zoom != 0);
    for (int i = 0; i < 4; ++i)
        txtReport[i]->setText(k.report_text[i]);
    const int16_t prints[6] = {k.print_date,       k.print_page_number,  k.print_parameter,
                               k.print_track_data, k.print_sampled_data, k.print_output_data};
    for (int i = 0; i < 6; ++i)
        Check1[i]->setChecked(prints[i] != 0);
}

void dlgKinetic::cmbInst_LostFocus()
{
    const QString typed = cmbInst->currentText();
    const double typed_value = val(typed);
    bool listed = false;
    for (int i = 0; i < cmbInst->count() && !listed; ++i)
        listed = val(cmbInst->itemText(i)) == typed_value;
    // The list collects the wavelengths typed while the dialog is loaded.
    const QString text = wavelength_box_text(typed);
    cmbInst->setEditText(text);
    if (!listed) {
        cmbInst->addItem(text);
        cmbInst->setEditText(text);
    }
}

void dlgKinetic::txtInst_LostFocus(int index)
{
    txtInst[index]->setText(inst_box_text(index, txtInst[index]->text()));
}

bool dlgKinetic::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const bool own = edit && (std::find(txtInst.begin(), txtInst.end(), edit) != txtInst.end() ||
                                  std::find(txtReport.begin(), txtReport.end(), edit) != txtReport.end());
        // After the click that gave the focus has placed the cursor, so typing replaces the text.
        if (own)
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    } else if (event->type() == QEvent::FocusOut) {
        // Opening the box's list or a context menu does not leave the box.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            if (watched == cmbInst || watched == cmbInst->lineEdit())
                cmbInst_LostFocus();
            for (int i = 0; i < 7; ++i)
                if (watched == txtInst[i])
                    txtInst_LostFocus(i);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dlgKinetic::tsp1_Click(int index)
{
    if (index < 0 || index > 2 || index == current_tab)
        return;
    Frame1[index]->show();
    Frame1[current_tab]->hide();
    current_tab = int16_t(index);
}

void dlgKinetic::cmdOk_Click()
{
    // Every box passes its rule first: a value confirmed with Enter has left no box.
    cmbInst_LostFocus();
    for (int i = 0; i < 7; ++i)
        txtInst_LostFocus(i);

    if (span_too_narrow(val(txtInst[4]->text()), val(txtInst[5]->text()))) {
        prompts().message("High vaule - low value must >=0.001!", "Warning", PromptIcon::Critical);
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

    if (apply_kinetic_values(state_.kinetic_state, v) && window_)
        window_->clear_form();
    accept();
}

void dlgKinetic::cmdClear_Click()
{
    if (window_)
        window_->clear_form();
}

void dlgKinetic::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    const double W = px_to_twips(this, width());
    const double H = px_to_twips(this, height());
    // Right edges 3000, 1600 and 200 twips in from the dialog's right side.
    const double insets[3] = {3000, 1600, 200};
    QPushButton* buttons[3] = {cmdClear, cmdOk, cmdCancel};
    for (int i = 0; i < 3; ++i)
        buttons[i]->move(px(W - insets[i]) - buttons[i]->width(), px(H - 900));
    const QRect tab(px(100), px(100), std::max(px(W - 300), 1), std::max(px(H - 1200), 1));
    tsp1->setGeometry(tab.left(), tab.top(), tab.width(), tsp1->sizeHint().height());
    // The frames start below the tabs, however tall the style draws them.
    const int frame_top = std::max(tab.top() + px(400), tsp1->geometry().bottom() + 1);
    for (QFrame* f : Frame1)
        f->setGeometry(tab.left() + px(100), frame_top, std::max(tab.width() - px(200), 1),
                       std::max(tab.bottom() - px(100) - frame_top, 1));
}

}  // namespace taviro
