#pragma once
// Scan points: conversion of a sample signal against the baseline, storage, status texts.

#include "core/reading_conversion.h"

#include <QString>

namespace taviro {

struct SharedState;
struct SpectrumState;

// One sample point against the baseline signal of the same nm, both less `dark`, within the
// run limits: a baseline equal to the dark value reads as blocked light (4.5 A, 0 %T).
ReadingConversion convert_sample_point(double sample, double dark, double baseline);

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
