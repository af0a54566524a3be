#pragma once
// The port dialog "COM Port Setting": choose COM1..COM4, ask for a baseline scan at start-up,
// open (starting the instrument's start-up sequence) or close the port.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace taviro {

class MainForm;
struct SharedState;

// What the dialog needs of the main window's serial line and link timer.
class PortControl {
public:
    virtual ~PortControl() = default;
    virtual bool port_open() const = 0;
    virtual void close_port() = 0;
    // Sets the line to "57600,N,8,1" on COM `port` and opens it; false with the system's text.
    virtual bool open_port(int port, QString* error_text) = 0;
    virtual void start_link_timer() = 0;
    // Remembers the current function: the start-up that follows gives its window back, with the
    // window's own toolbar state, when it ends (MainForm::startup_ended).
    virtual void remember_function() = 0;
};

class frmPortSet : public QDialog {
    Q_OBJECT
public:
    frmPortSet(SharedState& state, MainForm& main, PortControl& port, QWidget* parent = nullptr);

    // Ticked: the start-up sequence scans the full-range baseline.
    bool scan_baseline_at_start() const;

    void Form_Activate();
    void Option1_Click(int index);
    void cmdPortOpen_Click();
    void cmdPortClose_Click();
    void cmdCancel_Click();

    QGroupBox* Frame1;
    QRadioButton* Option1[4];
    QCheckBox* Check1;
    QPushButton* cmdPortOpen;
    QPushButton* cmdPortClose;
    QPushButton* cmdCancel;
    QLabel* Label1;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    SharedState& state_;
    MainForm& main_;
    PortControl& port_;
};

}  // namespace taviro
