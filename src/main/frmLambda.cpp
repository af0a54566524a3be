// The go-to-wavelength window.
#include "frmLambda.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/main_form.h"
#include "core/shared_state.h"
#include "lambda_calc.h"
#include "link/protocol.h"
#include "platform/modal.h"
#include "platform/param_dialog.h"
#include "platform/tab_order.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace taviro {

namespace {

void set_factor_box(QLineEdit* box, bool editable)
{
    box->setEnabled(editable);
    // A darker grey text than the style's keeps the factor readable in the grey box.
    box->setStyleSheet(editable ? QStringLiteral("background-color: #FFFFFF;")
                                : QStringLiteral("background-color: #C0C0C0; color: #505050;"));
}

}  // namespace

frmLambda::frmLambda(SharedState& state, MainForm& main, QWidget* parent)
    : QDialog(parent),
      cmbInst(new QComboBox(this)),
      cmbMeasure(new QComboBox(this)),
      txtInst(new QLineEdit(this)),
      state_(state),
      main_(main)
{
    setObjectName(QStringLiteral("frmLambda"));
    setWindowTitle(QStringLiteral("Lambda"));
    lblInst[0] = new QLabel(QStringLiteral("Wavelength(nm)="), this);
    lblInst[2] = new QLabel(QStringLiteral("Measure mode="), this);
    lblInst[7] = new QLabel(QStringLiteral("Factor="), this);
    cmbInst->setEditable(true);
    cmbInst->setInsertPolicy(QComboBox::NoInsert);
    cmbInst->addItem(QStringLiteral("400"));
    cmbInst->setToolTip(QStringLiteral("Number from 330 to 1100"));
    cmbMeasure->addItems({QStringLiteral("ABS"), QStringLiteral("%T"), QStringLiteral("Factor*ABS")});
    txtInst->setText(QStringLiteral("1.000"));
    txtInst->setToolTip(QStringLiteral("Number from 0 to 10000"));

    const char* captions[] = {"Goto lambda", "Zero", "Toggle digits", "Exit"};
    for (int i = 0; i < 4; ++i) {
        cmdLambda[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdLambda[i]->setAutoDefault(false);
        connect(cmdLambda[i], &QPushButton::clicked, this, [this, i] { cmdLambda_Click(i); });
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblInst[0], 0, 0);
    layout->addWidget(cmbInst, 0, 1);
    layout->addWidget(lblInst[2], 1, 0);
    layout->addWidget(cmbMeasure, 1, 1);
    layout->addWidget(lblInst[7], 2, 0);
    layout->addWidget(txtInst, 2, 1);
    for (int i = 0; i < 4; ++i)
        layout->addWidget(cmdLambda[i], 3 + i / 2, i % 2);
    set_tab_order({cmbInst, cmbMeasure, txtInst, cmdLambda[0], cmdLambda[1], cmdLambda[2], cmdLambda[3]});

    // The box's line edit hands the focus to the combo box: its focus events reach the combo box.
    cmbInst->installEventFilter(this);
    txtInst->installEventFilter(this);
    connect(cmbMeasure, &QComboBox::activated, this, [this](int) { cmbMeasure_Click(); });
    // Every change counts, also the limit written back when the box is left: the live reading
    // uses the value the box shows.
    connect(txtInst, &QLineEdit::textChanged, this, [this](const QString&) { txtInst_Change(); });
    // The window shows the instrument's live reading and waits on it: its silence is told while
    // the window is open, not held as the operator's time.
    set_waiting_on_device(this, true);
    Form_Load();
}

void frmLambda::offer_buttons()
{
    const bool free = !state_.pending_zero.pending;
    cmdLambda[0]->setEnabled(free);
    cmdLambda[1]->setEnabled(free);
}

void frmLambda::Form_Load()
{
    offer_buttons();
    set_factor_box(txtInst, false);
    cmbInst->setEditText(format_number(state_.target_wavelength, "0"));
    const int mode = state_.lambda_window_measure_mode;
    cmbMeasure->setCurrentIndex(mode >= 0 && mode <= 2 ? mode : 0);
    cmbMeasure_Click();
}

bool frmLambda::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmbInst) {
        if (!select_on_focus_in(watched, event, {}, {cmbInst}) && leaves_box(event))
            cmbInst_LostFocus();
    } else if (!select_on_focus_in(watched, event, {std::span(&txtInst, 1)}) &&
               event->type() == QEvent::FocusOut && watched == txtInst) {
        txtInst_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmLambda::cmbInst_LostFocus()
{
    QStringList list;
    for (int i = 0; i < cmbInst->count(); ++i)
        list << cmbInst->itemText(i);
    const LambdaWavelengthInput input = lambda_wavelength_left(cmbInst->currentText(), list);
    cmbInst->setEditText(input.text);
    if (input.add_to_list) {
        cmbInst->addItem(input.text);
        cmbInst->setEditText(input.text);
    }
}

void frmLambda::cmbMeasure_Click()
{
    state_.lambda_window_measure_mode = static_cast<int16_t>(cmbMeasure->currentIndex());
    set_factor_box(txtInst, cmbMeasure->currentIndex() == 2);
}

void frmLambda::txtInst_Change()
{
    state_.lambda_window_factor = static_cast<float>(lambda_factor_value(txtInst->text()));
}

void frmLambda::txtInst_LostFocus()
{
    txtInst->setText(lambda_factor_left(txtInst->text()));
}

void frmLambda::cmdLambda_Click(int index)
{
    switch (index) {
    case 0: {
        if (refused_port_closed(state_))
            return;
        // Only a wavelength the instrument can go to is sent, and the box shows it, also when no
        // focus change limited the box first; its list grows only when the box is left.
        const int nm = lambda_wavelength_limited(cmbInst->currentText());
        cmbInst->setEditText(QString::number(nm));
        if (txtInst->hasFocus())
            txtInst_LostFocus();
        state_.lambda_window_factor = static_cast<float>(val(txtInst->text()));
        set_target_wavelength(state_, nm);
        restart_link(state_);
        state_.reply_route = ROUTE_MAIN;
        main_.send_message(CMD_GOTO_READ);
        main_.set_panel_text(6, QStringLiteral("Preparing..."));
        QCoreApplication::processEvents();
        break;
    }
    case 1:
        if (refused_port_closed(state_))
            return;
        // Zeroes at the target, where its reference is stored, wherever the instrument stands
        // (a scan ends past its stop; a Goto not yet sent). The zero reply arms the zero:
        // readings before the instrument zeroed are no reference.
        restart_link(state_);
        state_.reply_route = ROUTE_MAIN;
        main_.send_lambda_zero();
        offer_buttons();
        main_.set_panel_text(6, QStringLiteral("Preparing..."));
        QCoreApplication::processEvents();
        break;
    case 2:
        state_.lambda_window_digits = !state_.lambda_window_digits;
        break;
    case 3:
        done(QDialog::Accepted);
        break;
    default:
        break;
    }
}

}  // namespace taviro
