// What the spectrum hands the shared chart windows.

#include "spectrum_chart.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/shared_state.h"

namespace taviro {

ZoomAxes spectrum_zoom_axes(SharedState& state)
{
    SpectrumState& s = state.spectrum_state;
    ZoomAxes a;
    a.function_code = FUNC_SPECTRUM;
    a.x_labels = {QStringLiteral("Start wavelength(nm)="), QStringLiteral("Stop wavelength(nm)=")};
    a.x_texts = {format_number(s.display_start, "0"), format_number(s.display_stop, "0")};
    a.x_first = &s.start_wavelength;
    a.x_last = &s.stop_wavelength;
    a.x_least_span = 2;
    a.x_format = QStringLiteral("0");
    a.measure_mode = &s.measure_mode;
    // The spectrum's value range is free; only the text takes the mode's format.
    a.y_values = ZoomValues::Free;
    a.display_low = &s.display_low;
    a.display_high = &s.display_high;
    a.store_x = [&s](double start, double stop) {
        s.display_start = static_cast<int16_t>(round_to_long(start));
        s.display_stop = static_cast<int16_t>(round_to_long(stop));
    };
    return a;
}

CurveVisibility spectrum_curve_visibility(SharedState& state)
{
    CurveVisibility c;
    c.function_code = FUNC_SPECTRUM;
    c.curves = &state.spectrum_state;
    // The baseline row 0 stays.
    c.clear_curve = [&state](int curve) { state.spectra[curve].fill(0); };
    c.clear_store = &ResultWindow::clear_array;
    return c;
}

}  // namespace taviro
