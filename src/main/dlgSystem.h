#pragma once
// dlgSystem, "Property Setup": the default wavelength, the zero-position search, the full-range
// baseline scan and the light-level check; the reply dispatcher calls back through SystemSetupProcs.

#include "core/forms.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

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
    bool request_pending() const override { return request_pending_; }
    void instrument_silent() override;

    // Requests 0..3: save the default wavelength, search the zero position, scan the baseline,
    // check the light intensity. Other indexes do nothing.
    void cmdOption_Click(int index);
    // "Exit": closes (and destroys) the dialog unless closing is refused.
    void cmdOk_Click();
    void txtOption_LostFocus();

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
    // False while Exit is off: the dialog waits for the instrument, or a failed zero search is
    // not repeated on a line still there.
    bool Form_QueryUnload() const;
    void Form_Unload();
    bool try_close();
    void tsp1_Click();

    SharedState& state_;
    double saved_wavelength_ = 0;
    int16_t current_tab_ = 0;
    bool unloaded_ = false;
    // A request waits for the instrument: from its click until its answer ends it, or silence.
    bool request_pending_ = false;
};

}  // namespace taviro
