// Spectrum batch rows: parameters and curves.
#include "spectrum_batch.h"

#include "spectrum_dialog_calc.h"

#include "chart/value_limits.h"
#include "core/batch_values.h"

#include <QVariant>
#include <algorithm>

namespace taviro {

// Turns the spectrum's parameters and shown curves into batch rows and checks such rows on the way
// back. Parameters are matched by position alone, so the writer and the reader must list the same
// fields in the same order, with the report rows between the overlay and print settings. Curve
// rows carry their own set number and wavelength and are checked one at a time.
QStringList spectrum_parameter_rows(const SpectrumState& s, const ReportTexts& report)
{
    QStringList rows;
    rows << double_text(s.start_wavelength) << double_text(s.stop_wavelength)
         << integer_text(s.measure_mode) << double_text(s.low_value) << double_text(s.high_value)
         << integer_text(s.scan_speed) << integer_text(s.auto_zoom) << integer_text(s.auto_peak)
         << integer_text(s.auto_valley) << integer_text(s.overlay_screen);
    append_report_rows(rows, report, s);
    rows << integer_text(s.print_track_data)
         << integer_text(s.print_peak_data) << integer_text(s.print_valley_data)
         << integer_text(s.print_read_data);
    return rows;
}

bool read_spectrum_parameters(const QStringList& rows, SpectrumState* s)
{
    BatchReader r(rows);
    // Reading goes into a copy, so a bad row leaves `s` as it was, and fields that have no row
    // keep their present values.
    SpectrumState q = *s;
    // The scan data run 10 nm beyond both ends and must stay inside the 320..1110 nm grid.
    q.start_wavelength = r.number(kScanLowest, kScanHighest);
    q.stop_wavelength = r.number(kScanLowest, kScanHighest);
    q.measure_mode = r.integer(0, 1);
    q.low_value = r.number();
    q.high_value = r.number();
    q.scan_speed = r.integer(0, 2);
    q.auto_zoom = r.integer();
    q.auto_peak = r.integer();
    q.auto_valley = r.integer();
    q.overlay_screen = r.integer();
    read_report_rows(r, q);
    q.print_track_data = r.integer();
    q.print_peak_data = r.integer();
    q.print_valley_data = r.integer();
    q.print_read_data = r.integer();
    // What the dialog keeps: the range at least 2 nm wide, the limits inside the measure mode's
    // range and far enough apart.
    if (!r.complete() || q.stop_wavelength - q.start_wavelength < kScanMinWidth ||
        !limit_in_range(q.measure_mode, q.low_value) || !limit_in_range(q.measure_mode, q.high_value) ||
        !range_refusal(q.measure_mode, q.low_value, q.high_value).isEmpty())
        return false;
    *s = q;
    return true;
}

std::vector<CurveRow> spectrum_curve_rows(const SharedState& state)
{
    const SpectrumState& s = state.spectrum_state;
    std::vector<CurveRow> rows;
    const int first = std::max<int>(s.scan_start, kGridFirstNm);
    const int last = std::min<int>(s.scan_stop, kGridFirstNm + kGridPoints - 1);
    const int count = std::clamp<int>(s.curve_count, 0, 20);
    // Counts only the shown curves: if curves 2 and 5 are shown, their rows carry sets 1 and 2, so
    // the original curve numbers are not kept.
    int16_t set = 0;
    for (int c = 1; c <= count; ++c) {
        if (s.curve_state[c] != 1 && s.curve_state[c] != 2)
            continue;
        ++set;
        // The scan range includes the 10 nm margins, so a 400..500 nm scan gives 121 rows per
        // curve, from 390 to 510.
        for (int w = first; w <= last; ++w)
            rows.push_back({set, int16_t(w), state.spectra[c][w - kGridFirstNm]});
    }
    return rows;
}

bool read_curve_row(const QString& value, const QVariant& data_set, const QVariant& wavelength, CurveRow* row)
{
    int16_t set = 0;
    int16_t nm = 0;
    double v = 0;
    // All three conversions must succeed before the ranges are tested, and `row` is written only
    // after both checks pass.
    if (!integer_from_stored(data_set, &set) || !integer_from_stored(wavelength, &nm) ||
        !double_from_text(value, &v))
        return false;
    if (set < 1 || set > 20 || nm < kGridFirstNm || nm > kGridFirstNm + kGridPoints - 1)
        return false;
    *row = {set, nm, v};
    return true;
}

}  // namespace taviro
