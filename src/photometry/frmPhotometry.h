#pragma once
// frmPhotometry, "Photometry": the result window with the table of readings fgdData, and the
// procedures that drive a photometry run (zero, read, show_data, check_complete, stop_now).

#include "report/result_form.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPushButton;
class QTimer;

namespace taviro {

class Grid;
class TextTableModel;
class dlgPhotometry;
struct PhotometryState;
struct SharedState;

// No room for a whole row of readings: a Zero or a Read is refused before it begins, and a run
// stops at the last whole row.
bool photometry_table_full(const PhotometryState& p);
// "The number of readings has reached 1000, the run is stopped."
void tell_photometry_table_full();

class frmPhotometry : public ResultForm {
    Q_OBJECT
public:
    // Loads the window: the table hidden (set_form_visible(true) shows it) and laid out by
    // clear_form for the current parameters.
    explicit frmPhotometry(SharedState& state, QWidget* parent = nullptr);
    ~frmPhotometry() override;

    // Toolbar and reply dispatcher.
    void zero() override;
    void read() override;
    void show_data(double value) override;
    // The instrument fell silent or the port closed: the run ends, and the row it left unfinished
    // goes.
    void instrument_silent() override;
    // Ends the run at once: the cycle pause is cancelled, replies go back to the main window.
    void stop_now() override;
    void clear_form() override;

    // Reports and export; their bodies are provided by the report code.
    void print_report() override;
    void report_make(double zoom_factor) override;
    void ExportExcel() override;
    void QuickPrintData() override;
    void QuickPrintGraph() override;

    // The table of readings fgdData shows: what the batches store and the empty rule reads.
    TextTableModel* result_table() override;

    // Converts a raw mean into last_transmittance, absorbance and percent_t. A zero's reading is
    // its own reference (0.000 A), kept until the zero's row is whole; false for one taken
    // without light.
    bool show_now_abs(int32_t SampleData);
    void check_complete();
    void set_form_visible(bool flag_visible);

    // True while the pause between two cycles runs.
    bool waiting_interval() const { return waiting_; }
    // True from zero or read until the run ends or is stopped.
    bool run_active() const { return run_active_; }
    // Length of one second of the cycle interval, in ms (tests shorten it).
    void set_interval_unit_ms(int ms) { interval_unit_ms_ = ms; }

    Grid* fgdData = nullptr;
    QPushButton* cmdQuickPrint = nullptr;

    // The parameter dialog whose report boxes head the report; the main window hands out its
    // registered one. Without it the window loads a hidden dialog of its own.
    std::function<dlgPhotometry*()> parameter_dialog;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void row_clicked(int row);
    void send_next_reading();
    void resume_after_interval();
    void cancel_interval();
    // Ends the run; a row it left unfinished is taken back first.
    void end_run();
    // Ends a zero whose reading had no light: only that wavelength's reference is stored, as
    // taken; its row goes, the operator is told once.
    void zero_without_light();
    // Every row, a zero's or a sample's, is whole or nothing: a run that ends before its row is
    // whole takes that row back (cells, label, flags, reading count, panel 2) and drops the
    // references a zero still holds.
    void take_back_unfinished_row();
    bool table_full();
    void set_row_label(int row);
    void fit_table();

    dlgPhotometry& report_dialog();

    std::unique_ptr<dlgPhotometry> own_dialog_;
    QTimer* interval_timer_ = nullptr;
    bool waiting_ = false;
    bool run_active_ = false;
    int run_first_reading_ = 0;  // reading_count when the run began
    // The references a zero took (nm - 320, raw mean), stored when its row is whole.
    std::vector<std::pair<int, int32_t>> zero_references_;
    int interval_unit_ms_ = 1000;
};

}  // namespace taviro
