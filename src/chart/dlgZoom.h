#pragma once
// The zoom dialog: the shown X and Y range of a chart typed in. One dialog serves every chart
// function; it is built with the current function's ZoomAxes (the spectrum, the two time scans,
// kinetics).

#include "zoom_dialog_calc.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace taviro {

struct SharedState;

// Shown modeless; it deletes itself when OK or Cancel unloads it (hold it in a QPointer).
// The boxes show the record as it is when the dialog is created.
class dlgZoom : public QDialog {
    Q_OBJECT
public:
    dlgZoom(SharedState& state, ZoomAxes axes, QWidget* parent = nullptr);

    // Handlers, public so tests act as the operator does.
    void txtInst_LostFocus(int index);  // 0 X start, 1 X stop, 2 Y low, 3 Y high
    void cmdOk_Click();
    void cmdCancel_Click();

    QLabel* lblInst[4]{};
    QLineEdit* txtInst[4]{};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SharedState& state_;
    const ZoomAxes axes_;
};

}  // namespace taviro
