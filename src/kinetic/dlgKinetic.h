#pragma once
// dlgKinetic, "Setup Kinetic": wavelength, fit points, lag, rate and delay times, chart range,
// factor and unit, automatic zoom, report texts and print options of the kinetics function.

#include "platform/param_dialog.h"

#include <QStringList>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace taviro {

struct SharedState;
class KineticWindowProcs;

class dlgKinetic : public ParameterDialog {
    Q_OBJECT
public:
    // Loads the dialog (not shown) and fills every control from kinetic_state. `window` is the
    // result window that a changed parameter or "Clear data" clears; null clears nothing.
    // The owner shows it with run_modal; Accepted leaves it loaded and hidden (its wavelength
    // list kept), Rejected means the owner unloads (deletes) it.
    dlgKinetic(SharedState& state, KineticWindowProcs* window, QWidget* parent = nullptr);

    // Fills every control from kinetic_state (also after a batch load).
    void reload_parameter();

    // The ten parameter lines as the boxes read now ("Lag time(sec)=30"), and their print.
    QStringList parameter_lines() const;
    void QuickPrintParameter();

    // Controls (and ParameterDialog's): the parameter print and the batch storage read them.
    std::array<QLabel*, 8> lblInst{};
    QComboBox* cmbInst = nullptr;
    std::array<QLineEdit*, 7> txtInst{};
    QLabel* lblStandard = nullptr;  // "Unit="
    QComboBox* cmbUnit = nullptr;
    std::array<QCheckBox*, 1> chkStandard{};
    std::array<QCheckBox*, 6> Check1{};
    QPushButton* cmdQuickPrint = nullptr;

    int16_t current_tab = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void cmbInst_LostFocus();
    void txtInst_LostFocus(int index);
    void tsp1_Click(int index);
    void cmdOk_Click();
    void cmdClear_Click();

    SharedState& state_;
    KineticWindowProcs* window_;
};

}  // namespace taviro
