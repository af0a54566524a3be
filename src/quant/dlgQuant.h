#pragma once
// dlgQuant, "Setup Quantitative": wavelength and unit, standard type, fit type, the standards
// table, report texts and print options of the quantitation function.

#include "quant_setup.h"

#include "platform/param_dialog.h"

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace taviro {

class QuantResultWindow;
class StandardsGrid;
class TextTableModel;
struct SharedState;

class dlgQuant : public ParameterDialog {
    Q_OBJECT
public:
    // Loads the dialog (not shown) and fills it from quant_state. `result_window` gives the
    // result window, loading it when needed. The owner shows the dialog with run_modal; OK
    // leaves it loaded and hidden, Cancel (Rejected) means the owner unloads it.
    dlgQuant(SharedState& state, std::function<QuantResultWindow*()> result_window,
             QWidget* parent = nullptr);
    ~dlgQuant() override;

    // Fills every control from quant_state, hides the dialog and shows the result window's
    // matching page.
    void reload_parameter();

    // What the result window's rebuild reads: the standards table and "Known factor".
    QuantDialogSource dialog_source() const;
    // The selected fit tab, 1..4.
    int16_t fit_tab() const;

    // Controls (and ParameterDialog's); the print code and the batch storage read them.
    std::array<QLabel*, 4> lblInst{};
    QComboBox* cmbInst = nullptr;
    std::array<QLineEdit*, 2> txtInst{};
    QComboBox* cmbUnit = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    std::array<QLabel*, 4> lblStandard{};  // 0, 2 and 3 exist
    QTabBar* tspFit = nullptr;
    std::array<QLineEdit*, 1> txtStandard{};
    StandardsGrid* fgdStandard = nullptr;
    std::array<QCheckBox*, 4> Check1{};
    QPushButton* cmdQuickPrint = nullptr;

    int16_t current_page = 0;

    // The standards table behind fgdStandard.
    TextTableModel& standards_table() { return *standards_; }
    const TextTableModel& standards_table() const { return *standards_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void tsp1_Click(int index);
    void Option1_Click(int index);
    void tspFit_Click();
    void txtStandard_Change(int index);
    void cmbInst_LostFocus();
    void factor_layout();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdClear_Click();
    // The selected standard type option, 0..2; -1 when none is.
    int selected_type() const;
    // The first failed check's message, empty when the table passes.
    QString table_refusal() const;
    QuantResultWindow* window() const;

    SharedState& state_;
    std::function<QuantResultWindow*()> result_window_;
    TextTableModel* standards_ = nullptr;
};

}  // namespace taviro
