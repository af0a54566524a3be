#pragma once
// The empty calibration chart over concentration, which the quantitation and the protein assay
// share: absorbance axis, concentration axis and its unit.

#include <QString>

namespace taviro {

class ChartFrameControls;
class DrawingSurface;
struct SharedState;

void draw_concentration_frame(double high, double low, double conc_min, double conc_max, const QString& unit,
                              DrawingSurface& pic);
// The quantitation's, over its record's ranges; it touches no control of the window.
void draw_quant_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls);

}  // namespace taviro
