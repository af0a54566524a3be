// The spectrum's peak and valley search on the screen curve.

#include "spectrum_peaks.h"

#include "core/format.h"
#include "core/shared_state.h"

namespace taviro {

// Feeds the chart's general mark search with what is particular to the spectrum: the screen curve,
// a threshold by measure mode, a half window by scan span and the texts of the list cells. Both
// searches take the same threshold and half window. search_marks also fills the peak or valley
// rows in the state.
double mark_threshold(int measure_mode)
{
    return measure_mode == 0 ? 0.005 : measure_mode == 1 ? 0.05 : 0.0;
}

// A scan from 400 to 430 nm spans 30, which misses 40 but reaches 25, so it gets 4.
int mark_half_window(double scan_span)
{
    if (scan_span >= 40)
        return 2;
    if (scan_span >= 25)
        return 4;
    return 6;
}

std::vector<int> mark_columns(const SpectrumState& s, MarkKind kind)
{
    return mark_columns(s.plot_curve, kind, mark_threshold(s.measure_mode),
                        mark_half_window(s.stop_wavelength - s.start_wavelength));
}

std::vector<MarkRowTexts> search_marks(SharedState& state, DrawingSurface& pic, MarkKind kind)
{
    SpectrumState& s = state.spectrum_state;
    MarkSearch search;
    search.curve = s.plot_curve;
    search.threshold = mark_threshold(s.measure_mode);
    search.half_window = mark_half_window(s.stop_wavelength - s.start_wavelength);
    search.display_high = s.display_high;
    search.display_low = s.display_low;
    search.x_text = [&s](int c) {
        // Column 140 of a display from 400 nm spanning 200 nm reads 400 + 140 * 200 / 280 = 500.
        const int wl = round_to_long(s.display_start + c * double(s.display_span) / 280);
        return format_number(wl, "###0.00nm");
    };
    search.value_text = [&s](double v) {
        if (s.measure_mode == 0)
            return format_number(v, "#0.0000");
        if (s.measure_mode == 1)
            return format_number(v, "#0.000");
        return QString();
    };
    const bool peaks = kind == MarkKind::Peak;
    return search_marks(state, pic, kind, search, peaks ? state.peak_rows : state.valley_rows,
                        peaks ? s.peak_row_count : s.valley_row_count);
}

}  // namespace taviro
