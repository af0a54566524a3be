#pragma once
// Widget-free rules of the time scan parameter dialog: the boxes' limits, the measure mode's
// labels and design texts, and the change test and store of each mode.

#include "core/report_texts.h"

#include <QString>
#include <array>
#include <cstdint>

namespace taviro {

struct TimescanState;
struct Timescan2State;

// The wavelength box's limits, nm.
inline constexpr double kTimescanLowestNm = 330;
inline constexpr double kTimescanHighestNm = 1100;

// txtInst indices.
inline constexpr int kSpanBox = 0;
inline constexpr int kDelayBox = 1;
inline constexpr int kLowBox = 2;
inline constexpr int kHighBox = 3;
inline constexpr int kStopBox = 4;
inline constexpr int kIntervalBox = 5;

// The wavelength box's text after the focus left it: limited to 330..1100, whole nm.
QString timescan_wavelength_text(const QString& typed);
// txtInst(index)'s text after the focus left it: its value in single precision, limited to the
// field's range and written in its pattern: span 15..9999, delay 0..50, stop 1..999999 as "0",
// interval 0.1..9999 as "0.0", low and high by measure mode (0 ABS -0.3..3 as "0.000",
// 1 %T 0..120 as "0.00"). Low and high under another mode, and another index, stay as typed.
QString timescan_box_text(int index, const QString& typed, int measure_mode);
// True when leaving txtInst(index) would keep `value` (in single precision, as the box holds it)
// within the field's range; any value where the field has none.
bool timescan_box_accepts(int index, double value, int measure_mode);

// What a measure mode shows: labels of the low and high boxes, their design texts and tooltip.
struct MeasureModeTexts {
    QString low_label;
    QString high_label;
    QString low_text;
    QString high_text;
    QString tooltip;
};
// Mode 0 ABS, 1 %T; false for any other mode (nothing changes).
bool measure_mode_texts(int measure_mode, MeasureModeTexts* texts);

// Everything OK compares or stores, read from the controls.
struct TimescanDialogValues {
    double wavelength = 0;  // nm
    double span_time = 0;
    double sampling_interval = 0;
    double stop_time = 0;
    double delay_time = 0;
    int16_t measure_mode = 0;
    double low_value = 0;
    double high_value = 0;
    int16_t auto_zoom = 0;
    int16_t overlay_screen = 0;
    ReportTexts report_text;
    // date, page number, parameter, track/read data, peak data, valley data
    std::array<int16_t, 6> print_flags{};
};

// OK's store for the fixed span: parameter_changed := False, then wavelength, span, delay,
// measure mode, low, high and overlay screen each stored and setting parameter_changed when it
// differs; auto zoom, the six print options and the report texts stored without comparing.
// Returns parameter_changed.
bool apply_timescan_values(TimescanState& r, const TimescanDialogValues& v);
// OK's store for the fixed interval: compared wavelength, interval, delay, measure mode, low, high
// and stop time; the first four print options and the report texts stored. The Option page's
// boxes are not stored in this mode. Returns parameter_changed.
bool apply_timescan2_values(Timescan2State& r, const TimescanDialogValues& v);

}  // namespace taviro
