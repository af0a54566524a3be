#pragma once
// PhotometryState: the photometry parameters and run counters.

#include "report_state.h"

#include <QString>
#include <array>
#include <cstdint>

namespace taviro {

struct PhotometryState : ReportState {
    bool parameter_changed = false;
    bool zeroing = false;  // the running readings become the reference
    int16_t wavelength_count = 0;
    std::array<double, 21> wavelength{};  // nm; entries 0..9 editable
    float factor = 0;
    int16_t measure_mode = 0;  // 0 ABS, 1 %T, 2 Factor*ABS
    QString unit;
    int16_t cycle_number = 0;
    int16_t cycle_interval = 0;  // s
    int16_t reading_count = 0;
    int16_t run_reading_count = 0;
    int16_t print_selected_data = 0;
    int16_t advanced_equation = 0;
    double equation_k1 = 0;
    double equation_k2 = 0;
    int16_t equation_wl1 = 0;  // table column, 0 "None", -1 nothing chosen
    int16_t equation_wl2 = 0;
    int16_t equation_wl3 = 0;
    int16_t equation_wl4 = 0;
    int16_t equation_op1 = 0;  // 0 "+", 1 "-"
    int16_t equation_op2 = 0;
    int16_t equation_op3 = 0;
    double percent_t = 0;
    double absorbance = 0;
    bool skip_dialog_once = false;
};

}  // namespace taviro
