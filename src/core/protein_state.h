#pragma once
// ProteinState: protein assay parameters with their built-in values, standards, curve fit and run
// counters.

#include "report_state.h"

#include <QString>
#include <array>
#include <cstdint>

namespace taviro {

struct ProteinState : ReportState {
    int16_t assay_type = 0;  // 0..6
    int16_t standard_replicates = 1;
    int16_t sample_replicates = 1;
    int16_t delay_time = 0;  // s
    bool parameter_changed = true;
    QString wavelength_text = QStringLiteral("500");
    int16_t standard_count = 1;
    std::array<double, 21> standard_conc{1};
    std::array<double, 21> standard_abs{1};
    double diff_axis_max = 1;
    double diff_axis_min = -1;
    double conc_axis_max = 1;
    double conc_axis_min = 0;
    double ka = 1;
    double kb = 1;
    double kc = 1;
    double r_squared = 0;
    QString unit = QStringLiteral("None");
    double low_value = 0;
    double high_value = 3;
    bool reading_standards = false;
    int16_t fit_type = 1;
    int16_t sample_row_count = 0;
    int16_t standard_row_count = 0;
    int16_t standards_read = 0;
    bool zero_done = true;
    int16_t print_standard_data = 1;
    bool skip_dialog_once = false;
    // True from a successful fit of the run's standards until the next clear_form; sample
    // readings need it.
    bool curve_valid = false;
};

}  // namespace taviro
