#pragma once
// The curve visibility window: which stored curves are drawn, which one is active, and
// "Reset curve", for the spectrum and the fixed-span time scan.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace taviro {

struct SharedState;

// Shown modal through run_modal; every button closes it, and the caller discards it.
class frmColor : public QDialog {
    Q_OBJECT
public:
    explicit frmColor(SharedState& state, QWidget* parent = nullptr);

    // Handlers, public so tests act as the operator does.
    void optActive_Click(int index);
    void cmdOk_Click();
    void cmdReset_Click();
    void Command1_Click();

    QRadioButton* optActive[20]{};
    QCheckBox* chkActive[20]{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw_chart();

    SharedState& state_;
    QButtonGroup* options_ = nullptr;
};

}  // namespace taviro
