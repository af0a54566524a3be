#pragma once
// Small shared helpers: the scan-speed name and the restart question.

#include <QString>
#include <cstdint>

namespace taviro {

// 0 "High", 1 "Normal", 2 "Low", anything else "".
QString speed_name(int16_t code);

// The question when a list already holds its 100 rows, "Data number >100, restart from 1 ?" with
// OK and Cancel: true for OK.
bool ask_restart_from_one();

}  // namespace taviro
