#pragma once
// dlgPhotometry, "Setup Photometry": wavelengths, measure mode, factor and unit, cycles, the
// two-term equation, report texts and print options of the photometry function.

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace taviro {

struct SharedState;

class dlgPhotometry : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog (not shown): fills every control from photometry_state. The owner shows
    // it with run_modal; Accepted leaves it loaded and hidden, Rejected means the owner unloads
    // (deletes) it.
    explicit dlgPhotometry(SharedState& state, QWidget* parent = nullptr);

    // Fills every control from photometry_state (also after a batch load).
    void reload_parameter();
    // The parameter page from the controls; its body is provided by the print code.
    void QuickPrintParameter();

    // Controls: the print code and the batch storage read them.
    QTabBar* tsp1 = nullptr;
    std::array<QFrame*, 3> Frame1{};
    std::array<QLabel*, 12> lblInst{};
    std::array<QLineEdit*, 6> txtInst{};
    std::array<QLineEdit*, 10> txtLambda{};
    QComboBox* cmbMeasure = nullptr;
    QComboBox* cmbUnit = nullptr;
    QCheckBox* Check2 = nullptr;
    QFrame* Frame2 = nullptr;
    std::array<QComboBox*, 4> cmbWL{};
    std::array<QComboBox*, 3> cmbEqu{};
    QLabel* Label1 = nullptr;
    std::array<QLabel*, 5> lblReport{};
    std::array<QLineEdit*, 4> txtReport{};
    std::array<QCheckBox*, 4> Check1{};
    QPushButton* cmdQuickPrint = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    int16_t current_tab = 0;

    // The entry chosen in a combo box: the entry whose text the box shows, -1 when none.
    static int chosen_index(const QComboBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void set_tab_order();
    void count_changed(int box);
    void measure_changed();
    void refresh_wl_list(int i);
    void leave_box(QObject* box);
    void tab_clicked(int index);
    void ok_clicked();
    void clear_clicked();

    SharedState& state_;
};

}  // namespace taviro
