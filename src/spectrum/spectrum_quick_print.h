#pragma once
// The spectrum quick prints: the graph alone, the selected tab's mark table, and the parameter
// dialog's page.

#include "spectrum_report.h"

#include <QStringList>

namespace taviro {

class DrawingSurface;
class dlgSpectrum;
class frmSpectrum;
struct SharedState;

// The report's graph frame, curves, marks and derivative graph alone on one page.
void draw_spectrum_graph_quick_print(DrawingSurface& surface, SharedState& state,
                                     const std::array<double, 281>& derivative_plot);
// The mark table of tab 1 (track), 2 (peak) or 3 (valley) without title, rules or footers;
// another tab prints nothing.
void draw_spectrum_data_quick_print(DrawingSurface& surface, const SharedState& state, int tab,
                                    const GridCellText& cell);

// The dialog's page lines as its controls stand, stored or not.
QStringList spectrum_parameter_lines(const dlgSpectrum& dialog);

// frmSpectrum::QuickPrintGraph, frmSpectrum::QuickPrintData (the selected tab of tspData) and
// dlgSpectrum::QuickPrintParameter on the printer; a failure is reported like a print.
void spectrum_quick_print_graph(SharedState& state, const frmSpectrum& window);
void spectrum_quick_print_data(const SharedState& state, const frmSpectrum& window);
void spectrum_quick_print_parameter(const SharedState& state, const dlgSpectrum& dialog);

}  // namespace taviro
