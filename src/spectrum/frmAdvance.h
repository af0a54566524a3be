#pragma once
// The curve arithmetic window "+-* scan": ((K1 x scan A) op1 (K2 x scan B)) op2 K3 into a new
// curve, with the stored curves' visibility shown beside their colours.

#include "curve_arithmetic.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace taviro {

class SpectrumProcs;
struct SharedState;

class frmAdvance : public QDialog {
    Q_OBJECT
public:
    frmAdvance(SharedState& state, SpectrumProcs& spectrum, QWidget* parent = nullptr);

    // Computes the new curve, copies it to the measured store, redraws with the value range
    // fitted to it and closes. A refused input shows its message; the window stays open.
    void cmdOk_Click();
    void Command1_Click();

    // The boxes as one input.
    ArithmeticInput input() const;

    QComboBox* cmbScan[2]{};
    QLineEdit* txtScan[3]{};
    QComboBox* cmbOperator[2]{};
    QCheckBox* chkActive[20]{};
    QLabel* Label1[6]{};
    QPushButton* cmdOk = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build_controls();
    void load_lists();

    SharedState& state_;
    SpectrumProcs& spectrum_;
};

}  // namespace taviro
