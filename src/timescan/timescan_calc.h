#pragma once
// Widget-free arithmetic of both time scans: the reading clock of a run (which reply becomes a
// point, the delay countdown, the end of a fixed-interval run), one reading's conversion, and the
// texts it gives the status bar and the readings table. Times are seconds.

#include "core/reading_conversion.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace taviro {

struct SharedState;
struct TimescanState;
struct Timescan2State;

// A fixed-span curve holds points 0..280.
inline constexpr int kSpanLastPoint = 280;
// A fixed-interval chart page spans 280 intervals (281 readings).
inline constexpr int32_t kPageIntervals = 280;
// The 16-bit reading index bounds a fixed-interval run.
inline constexpr int32_t kReadingCap = 32767;
inline constexpr const char* kReadingCapText = "The number of readings has reached 32767, the run is stopped.";

// ---- The reading clock ----

// When reading `reading` of a fixed-interval run is due: reading x interval + delay.
double interval_reading_due(double delay_time, double sampling_interval, int32_t reading);
// Status panel 1 while the delay runs: "- " and the time left as "###0.0sec" ("- 4.9sec").
QString delay_countdown_text(double delay_time, double t);

enum class TimescanPhase { Zero, Delay, Reading };

// What one counted reading reply of the fixed-interval route is for (the fixed span's route is
// the shared timed run of route_readings.h). The caller counts only replies
// that come while link_ready is set, and acts in this order: show_zero (Zero); panel texts;
// show_data when point_due (it stores point point_index and advances it); stop_now when
// run_ends; the "Warning" box kReadingCapText when cap_reached.
struct TimescanTick {
    TimescanPhase phase = TimescanPhase::Reading;
    double t = 0;             // elapsed time, tick_count x 0.05053 s
    bool point_due = false;   // this reading becomes point point_index
    bool run_ends = false;    // fixed interval: the stop time is reached, or the reading cap
    bool cap_reached = false; // fixed interval: this reading is the 32767th and the stop time is not reached
    QString panel1;           // Delay: the countdown
    QString panel6;           // Reading: "Reading..."
};

// Counts the reply (tick_count + 1) and says what it is for. While zero_done is false the reply
// ends the zero and nothing is timed.
TimescanTick timescan2_tick(Timescan2State& r);

// True once a fixed-span run has stored its last point (point_index past 280).
inline bool span_run_complete(int32_t point_index) { return point_index > kSpanLastPoint; }

// Zero and read of both windows: the wavelength text becomes the target (the previous target
// kept), whole nm rounded as every other window rounds it, halves to even.
void go_to_wavelength(SharedState& state, const QString& wavelength_text);

// ---- One reading ----

// The value a curve or table holds: %T for measure mode 1, ABS otherwise.
double reading_value(int16_t measure_mode, double absorbance, double percent_t);
// That value as the table shows it: "##0.00" (%T) or "#0.000" (ABS).
QString reading_value_text(int16_t measure_mode, double absorbance, double percent_t);
// Status panel 2: the value text and "%T" or "A".
QString reading_panel_text(int16_t measure_mode, double absorbance, double percent_t);
// Status panel 1 during a run: "###0.0sec".
QString run_time_text(double seconds);
// Status panel 1 after a run: the wavelength text as "###0nm".
QString wavelength_panel_text(const QString& wavelength_text);

// ---- Fixed span: one point (the body of show_data without its drawing) ----

struct SpanPoint {
    int32_t point = 0;         // index stored (point_index before the call)
    double value = 0;          // stored in curve_data(curve_count, point) and work_curve(point)
    QString panel1;            // the point's time
    QString panel2;            // the reading
    bool run_complete = false; // the last point is stored: the run ends
};
// Converts the reading into the record's signal, transmittance, absorbance and percent_t,
// stores the value of measure_mode as point point_index of curve curve_count and of work_curve
// (work_columns ending there), sets point_time and advances point_index. Indices outside the
// curve store nothing.
SpanPoint take_span_point(SharedState& state, int32_t raw);

// ---- Fixed interval: one reading (the body of show_data without its drawing) ----

// Cells of the readings table row of reading `number`: "0", Format(number x interval, "###0.0"),
// the value text.
QStringList interval_row_texts(int32_t number, double sampling_interval, int16_t measure_mode,
                               double absorbance, double percent_t);
// Time at the left edge of page `page`: page x interval x 280 + time_start.
double page_start_time(int32_t page, double sampling_interval, double time_start);

struct IntervalReading {
    int32_t number = 0;        // the reading's number (point_index before the call)
    QStringList row;           // its table row
    int32_t column = 0;        // its chart column on the run's page, 0..280
    QString panel1;            // its nominal time
    QString panel2;            // the reading
    bool page_turned = false;  // it was the 281st of its page: page_number and page_start moved on
};
// Converts the reading into the record's signal, transmittance, absorbance and percent_t, sets
// point_time, advances point_index and turns the page after 280 intervals.
IntervalReading take_interval_reading(SharedState& state, int32_t raw);

}  // namespace taviro
