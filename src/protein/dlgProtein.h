#pragma once
// dlgProtein, "Setup Protein Analysis": assay and wavelength, replicates, unit, fit type, the
// standards table, report texts and print options of the protein assays.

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
class QTabBar;

namespace taviro {

class ProteinResultWindow;
class StandardsGrid;
class TextTableModel;
struct SharedState;

class dlgProtein : public ParameterDialog {
    Q_OBJECT
public:
    // Loads the dialog (not shown) and fills it from protein_state. `result_window` gives the
    // result window, loading it when needed. The owner shows the dialog modally; OK leaves it
    // loaded and hidden, Cancel (Rejected) means the owner unloads it.
    dlgProtein(SharedState& state, std::function<ProteinResultWindow*()> result_window,
               QWidget* parent = nullptr);
    ~dlgProtein() override;

    // Fills every control from protein_state; for assays 0 to 5 the record's wavelength becomes
    // the assay's. Ends with the result window on its first tab.
    void reload_parameter();

    // The selected fit tab, 1..4.
    int16_t fit_tab() const;
    // The standards table behind fgdStandard; the result window's clear_form reads it.
    const TextTableModel& standards_table() const { return *standards_; }
    TextTableModel& standards_table() { return *standards_; }

    // Controls (and ParameterDialog's); the printout, the reports and the batch storage read them.
    std::array<QLabel*, 8> lblInst{};
    QComboBox* cmbInst = nullptr;
    QLineEdit* txtLambda = nullptr;
    std::array<QLineEdit*, 5> txtInst{};
    QComboBox* cmbUnit = nullptr;
    QFrame* fra_protein_delay = nullptr;
    std::array<QLabel*, 3> lblStandard{};  // 0 and 2 exist
    QTabBar* tspFit = nullptr;
    std::array<QLineEdit*, 1> txtStandard{};
    StandardsGrid* fgdStandard = nullptr;
    std::array<QCheckBox*, 4> Check1{};
    QPushButton* cmdQuickPrint = nullptr;

    int16_t current_page = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void tsp1_Click(int index);
    void cmbInst_Click();
    void txtInst_LostFocus(int index);
    void txtLambda_LostFocus();
    void txtStandard_Change(int index);
    void build_standards_table();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdClear_Click();
    // The first failed check of OK, empty when the standards pass.
    QString refusal() const;
    ProteinResultWindow* window() const;

    SharedState& state_;
    std::function<ProteinResultWindow*()> result_window_;
    TextTableModel* standards_ = nullptr;
};

}  // namespace taviro
