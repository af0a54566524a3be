#pragma once
// PhotometryState: the photometry parameters, with their built-in values, and run counters.

#include "report_state.h"

#include <QString>
#include <array>
#include <cstdint>

namespace taviro {

struct PhotometryState : ReportState {
    bool parameter_changed = true;
    bool zeroing = false;  // the running readings become the reference
    int16_t wavelength_count = 3;
    std::array<double, 21> wavelength{500, 500, 500, 500, 500};  // nm; entries 0..9 editable
    float factor = 1;
    int16_t measure_mode = 0;  // 0 ABS, 1 %T, 2 Factor*ABS
    QString unit = QStringLiteral("None");
    int16_t cycle_number = 1;
    int16_t cycle_interval = 0;  // s
    int16_t reading_count = 0;
    int16_t run_reading_count = 0;
    int16_t print_selected_data = 1;
    int16_t advanced_equation = 0;
    double equation_k1 = 1;
    double equation_k2 = 1;
    int16_t equation_wl1 = 1;  // table column, 0 "None", -1 nothing chosen
    int16_t equation_wl2 = 1;
    int16_t equation_wl3 = 1;
    int16_t equation_wl4 = 1;
    int16_t equation_op1 = 1;  // 0 "+", 1 "-"
    int16_t equation_op2 = 1;
    int16_t equation_op3 = 1;
    double percent_t = 0;
    double absorbance = 0;
    bool skip_dialog_once = false;
};

}  // namespace taviro
