#pragma once
// Small shared helpers: the scan-speed name, the kinetics trace and the restart question.

#include <QString>
#include <cstdint>

namespace taviro {

struct SharedState;

// 0 "High", 1 "Normal", 2 "Low", anything else "".
QString speed_name(int16_t code);

// KineticState org_data and fit_data back to 0.
void clear_kinetic_data(SharedState& state);

// The question when a list already holds its 100 rows, "Data number >100, restart from 1 ?" with
// OK and Cancel: true for OK.
bool ask_restart_from_one();

}  // namespace taviro
