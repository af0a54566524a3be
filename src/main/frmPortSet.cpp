// The port dialog.
#include "frmPortSet.h"

#include "core/codes.h"
#include "core/main_form.h"
#include "core/shared_state.h"
#include "link/protocol.h"
#include "platform/prompts.h"
#include "platform/tab_order.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace taviro {

// Lets the user pick one of four COM ports and connect to or drop the instrument, working through
// the port and main-window interfaces handed to the constructor. Each show event reloads the
// controls from the shared state, and a choice of port is written back to that state at once.
// Opening then reads the port from there, so no separate copy of the choice is kept. A successful
// open sends the connect command and accepts the dialog, a failed one leaves it up for another
// try, and closing or cancelling ends it as rejected.
frmPortSet::frmPortSet(SharedState& state, MainForm& main, PortControl& port, QWidget* parent)
    : QDialog(parent),
      Frame1(new QGroupBox(QStringLiteral("Com Port"), this)),
      Check1(new QCheckBox(QStringLiteral("Scan baseline at the start"), this)),
      cmdPortOpen(new QPushButton(QStringLiteral("Port open"), this)),
      cmdPortClose(new QPushButton(QStringLiteral("Port close"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      Label1(new QLabel(
          QStringLiteral("Please turn off other application programs before proceeding com port setting."), this)),
      state_(state),
      main_(main),
      port_(port)
{
    setObjectName(QStringLiteral("frmPortSet"));
    setWindowTitle(QStringLiteral("COM Port Setting"));
    auto* options = new QVBoxLayout(Frame1);
    for (int k = 0; k < 4; ++k) {
        Option1[k] = new QRadioButton(QStringLiteral("Com %1").arg(k + 1), Frame1);
        options->addWidget(Option1[k]);
        connect(Option1[k], &QRadioButton::clicked, this, [this, k] { Option1_Click(k); });
    }
    Label1->setWordWrap(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdPortOpen);
    buttons->addWidget(cmdPortClose);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Frame1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Check1);
    layout->addWidget(Label1);
    // The wrapped note needs its height at the dialog's width: the dialog keeps the size its
    // controls ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The port first, then the box under it, then the buttons beside them.
    set_tab_order({Option1[0], Option1[1], Option1[2], Option1[3], Check1, cmdPortOpen, cmdPortClose, cmdCancel});
    tab_to_chosen_option({Option1[0], Option1[1], Option1[2], Option1[3]});

    // Enter opens the port.
    cmdPortOpen->setDefault(true);
    cmdPortOpen->setAutoDefault(true);
    // An auto-default button takes Enter while it has the focus, so these two give that up to keep
    // Enter on the open button.
    cmdPortClose->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdPortOpen, &QPushButton::clicked, this, &frmPortSet::cmdPortOpen_Click);
    connect(cmdPortClose, &QPushButton::clicked, this, &frmPortSet::cmdPortClose_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPortSet::cmdCancel_Click);
}

bool frmPortSet::scan_baseline_at_start() const
{
    // Form_Activate resets the box at each show; with the baseline missing it is ticked and
    // locked, so the answer is then true.
    return Check1->isChecked();
}

void frmPortSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
    cmdPortOpen->setFocus();
}

void frmPortSet::Form_Activate()
{
    // A stored port outside COM1..COM4 falls back to COM1.
    const int index = (state_.com_port >= 1 && state_.com_port <= 4) ? state_.com_port - 1 : 0;
    Option1[index]->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand. A stored port 3 gives
    // index 2 and stays 3; a stored 7 gives index 0, and 1 is written back.
    Option1_Click(index);
    if (state_.baseline_missing) {
        Check1->setChecked(true);
        Check1->setEnabled(false);
    } else {
        Check1->setChecked(false);
        Check1->setEnabled(true);
    }
}

void frmPortSet::Option1_Click(int index)
{
    // Takes effect before any button is pressed, and Cancel does not restore the earlier port.
    state_.com_port = static_cast<int16_t>(index + 1);
}

void frmPortSet::cmdPortOpen_Click()
{
    // Must come before the next line, which overwrites the current function that is to be
    // remembered.
    port_.remember_function();
    state_.current_function = FUNC_STARTUP;
    if (port_.port_open())
        port_.close_port();
    QString error_text;
    if (!port_.open_port(state_.com_port, &error_text)) {
        // The working port is closed by now, so the link is off-line.
        main_.set_panel_text(4, QStringLiteral("Off-line"));
        prompts().message(error_text, QStringLiteral("System Message"), PromptIcon::Critical);
        main_.enable_menus();
        main_.startup_ended(StartupEnd::BrokenOff);
        return;
    }
    // Reached only with the port open. Unlike the other outcomes, this one does not enable the
    // menus here.
    main_.toolbar_disable_function();
    main_.send_message(CMD_CONNECT);
    state_.reply_route = ROUTE_MAIN;
    port_.start_link_timer();
    accept();
}

void frmPortSet::cmdPortClose_Click()
{
    hide();
    if (port_.port_open())
        port_.close_port();
    main_.set_panel_text(4, QStringLiteral("Off-line"));
    main_.enable_menus();
    done(QDialog::Rejected);
}

void frmPortSet::cmdCancel_Click()
{
    hide();
    main_.enable_menus();
    done(QDialog::Rejected);
}

void frmPortSet::reject()
{
    // Escape and the window's close box arrive here, so they enable the menus just as Cancel does.
    // The handler ends through done(), which does not call reject() again.
    cmdCancel_Click();
}

}  // namespace taviro
