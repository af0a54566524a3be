// Scan points: conversion, storage column, status texts.

#include "scan_calc.h"

#include "core/format.h"
#include "core/shared_state.h"


namespace taviro {

// Holds the arithmetic around a running scan: the nm it covers, the grid column its next point
// goes to, and the status texts. The position follows from scan_start and received_points, while
// the sample texts follow plot_column, so they show how far the plot has come rather than the last
// point read.
ReadingConversion convert_sample_point(double sample, double dark, double baseline)
{
    return convert_reading(sample, dark, baseline, kRunLimits);
}

NmSpan scan_span(const SpectrumState& s)
{
    return {int(round_to_long(s.start_wavelength - 10)), int(round_to_long(s.stop_wavelength + 10))};
}

std::optional<NmSpan> baseline_without_light(const SharedState& state, NmSpan span)
{
    return span_without_light(state, state.spectra[0], span.first, span.last);
}

int next_point_column(const SpectrumState& s)
{
    // With scan_start 390 and no points received the column is 70; received_points must not yet
    // count the point being stored.
    const int col = s.scan_start + s.received_points - kGridFirstNm;
    return col >= 0 && col < kGridPoints ? col : -1;
}

QString baseline_point_panel(const SpectrumState& s, int w)
{
    double shown = w;
    if (w < s.display_start)
        shown = s.start_wavelength;
    else if (w > s.display_stop)
        shown = s.stop_wavelength;
    return format_number(shown, "###0nm");
}

PointPanels sample_point_panels(const SpectrumState& s)
{
    const double x = s.plot_column * double(s.display_stop - s.display_start) / 280 + s.display_start;
    if (x <= s.display_start)
        return {format_number(s.start_wavelength, "###0nm"), {}};
    if (x < s.display_stop) {
        // Any measure mode other than 1 is shown as absorbance.
        const QString value = s.measure_mode == 1 ? format_number(s.point_trans, QStringLiteral("##0.000")) + QStringLiteral("%T")
                                                  : format_number(s.point_abs, QStringLiteral("#0.0000")) + u'A';
        return {QString::number(round_to_long(x)) + QStringLiteral("nm"), value};
    }
    return {format_number(s.stop_wavelength, "###0nm"), {}};
}

}  // namespace taviro
