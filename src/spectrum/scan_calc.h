#pragma once
// Scan points: conversion of a sample signal against the baseline, storage, status texts.

#include "core/reading_conversion.h"

#include <QString>
#include <optional>

namespace taviro {

struct SharedState;
struct SpectrumState;

// One sample point against the baseline signal of the same nm, both less `dark`, within the
// run limits. A scan against a baseline without light is refused before it starts.
ReadingConversion convert_sample_point(double sample, double dark, double baseline);

// What a scan of the parameters' start..stop reads: 10 nm either side.
NmSpan scan_span(const SpectrumState& s);
// The first and last nm of `span` (on the grid) whose baseline (spectra row 0) was taken without
// light, against each nm's band dark; none: every point there has light.
std::optional<NmSpan> baseline_without_light(const SharedState& state, NmSpan span);

// Grid column (nm - 320) of the next point of the running scan, -1 when it lies off the grid.
int next_point_column(const SpectrumState& s);

// Panel 1 while a baseline scan runs: the wavelength w, limited to the displayed range's
// parameters ("###0nm").
QString baseline_point_panel(const SpectrumState& s, int w);

// Panels 1 and 2 after a sample point, from the chart column the live plot has reached; panel 2
// is empty when it keeps its text.
struct PointPanels {
    QString panel1;
    QString panel2;
};
PointPanels sample_point_panels(const SpectrumState& s);


}  // namespace taviro
