#pragma once
// The curve visibility window: which stored curves are drawn, which one is active, and
// "Reset curve". The function that opens it passes its CurveVisibility (the spectrum, the
// fixed-span time scan).

#include "curve_visibility_calc.h"

#include <QDialog>
#include <QRect>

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
    frmColor(SharedState& state, CurveVisibility curves, QWidget* parent = nullptr);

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
    void lay_out();
    void redraw_chart();

    SharedState& state_;
    const CurveVisibility curves_;
    QButtonGroup* options_ = nullptr;
    QRect swatch_[20];  // pixels: the colour of curve i + 1 under the heading's "color"
};

}  // namespace taviro
