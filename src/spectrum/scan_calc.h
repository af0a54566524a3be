#pragma once
// Scan points: conversion of a sample signal against the baseline, storage, status texts.

#include <QString>

namespace taviro {

struct SharedState;
struct SpectrumState;

struct PointValues {
    double signal = 0;      // sample signal less the band's dark value
    double absorbance = 0;  // -0.3 .. 4.5
    double percent_t = 0;   // 0 .. 120
};

// One sample point against the baseline signal of the same nm, both less `dark`. A
// transmittance of 0 or below (also a baseline equal to the dark value) gives 4.5 A and 0 %T.
PointValues convert_sample_point(double sample, double dark, double baseline);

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
