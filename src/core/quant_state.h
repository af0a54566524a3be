#pragma once
// QuantState: quantitation parameters with their built-in values, standards, calibration curve
// and samples.

#include "report_state.h"

#include <QString>
#include <array>
#include <cstdint>

namespace taviro {

struct QuantState : ReportState {
    bool parameter_changed = true;
    QString wavelength_text = QStringLiteral("500");
    int16_t standard_count = 1;
    std::array<double, 21> standard_conc{1};  // one entry more for the through-zero origin
    std::array<double, 21> standard_abs{1};
    std::array<double, 101> sample_abs{};
    std::array<double, 101> sample_conc{};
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
    int16_t fit_type = 1;       // 1..4
    int16_t standard_type = 0;  // 0..2
    int16_t sample_count = 0;
    int16_t standards_read = 0;
    bool zero_done = true;
    int16_t standard_row_count = 0;
    int16_t sample_row_count = 0;
    int16_t print_standard_data = 1;
    bool skip_dialog_once = false;
    // A standard curve stands for the samples: set by a fit that succeeds and by known factors,
    // cleared when a run is prepared and by a refused fit. Not stored in batches.
    bool curve_valid = false;
};

}  // namespace taviro
