#pragma once
// Steps that several function registrations share: the report texts their result windows read
// from the parameter dialog, and the toolbar's Zero and Auto of a function that draws a run.

#include "core/function_module.h"
#include "core/report_texts.h"

#include <QString>
#include <cstdint>
#include <map>

namespace taviro {

struct SharedState;

// The report boxes of the parameter dialog `dialog` (loaded hidden when needed); `stored` when
// there is no such dialog.
ReportTexts dialog_report_texts(SharedState& state, const QString& dialog, const ReportTexts& stored);

// Zero: replies go to `route` and the result window zeroes. Auto: the window zooms to its data.
std::map<ToolbarAction, FunctionStep> zero_and_auto_actions(int16_t code, int16_t route);

// The read_without_light of a function that reads at the one wavelength its parameters' text gives.
std::function<bool(const SharedState&)> one_wavelength_without_light(QString (*wavelength_text)(const SharedState&));

}  // namespace taviro
