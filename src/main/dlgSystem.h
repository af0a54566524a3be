#pragma once
// dlgSystem, "Property Setup": the default wavelength, the zero-position search, the full-range
// baseline scan and the light-level check; the reply dispatcher calls back through SystemSetupProcs.

#include "core/forms.h"
#include "platform/modal.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace taviro {

struct SharedState;

class dlgSystem : public QDialog, public SystemSetupProcs {
    Q_OBJECT
public:
    // Loads the dialog: remembers target_wavelength and shows the stored default wavelength.
    explicit dlgSystem(SharedState& state, QWidget* parent = nullptr);
    // A dialog destroyed without being closed (registry unload) still sends the instrument back.
    ~dlgSystem() override;

    // SystemSetupProcs
    void enable_function(bool flag_enable) override;
    void enable_ZeroSearch() override;
    void check_light_level(double SampleData) override;
    bool watches_silence() const override { return isVisible(); }

    // Requests 0..3: save the default wavelength, search the zero position, scan the baseline,
    // check the light intensity. Other indexes do nothing.
    void cmdOption_Click(int index);
    // "Exit": closes (and destroys) the dialog unless closing is refused.
    void cmdOk_Click();
    void txtOption_LostFocus();

    // One second of waiting for the instrument (a 1 s timer calls it while the dialog is
    // disabled): after 10 s without a byte the dialog is enabled again and the link is off-line.
    void silence_tick();

    double saved_wavelength() const { return saved_wavelength_; }
    int16_t current_tab() const { return current_tab_; }

    QTabWidget* tsp1 = nullptr;
    std::array<QWidget*, 3> Frame1{};  // 0 the tab's page, 2 the "Hardware" group (1 unused)
    std::array<QLabel*, 1> lblOption{};
    std::array<QLineEdit*, 1> txtOption{};
    std::array<QPushButton*, 4> cmdOption{};
    QPushButton* cmdOk = nullptr;

    // Escape: closes like the close box, unless closing is refused.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void lay_out_page();
    // False while the dialog waits for the instrument or a failed zero search is not repeated.
    bool Form_QueryUnload() const;
    void Form_Unload();
    bool try_close();
    void tsp1_Click();

    SharedState& state_;
    double saved_wavelength_ = 0;
    int16_t current_tab_ = 0;
    bool unloaded_ = false;
    QTimer* silence_timer_ = nullptr;
    long long last_received_ = 0;
    int silent_seconds_ = 0;
    OperatorWatch operator_watch_;  // a box up for the operator stops the silence count
    int pending_request_ = -1;  // the cmdOption index last clicked
};

}  // namespace taviro
