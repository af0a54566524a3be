#pragma once
// Small shared helpers: conversions, the scan-speed name, fixed-width text, and switching the main
// window's menus.

#include <QString>
#include <cstdint>

namespace taviro {

struct SharedState;

double to_double(int16_t value);

// 0 "High", 1 "Normal", 2 "Low", anything else "".
QString speed_name(int16_t code);

// Fixed-width text for the batch rows. kind: 0 blank fill, 1 "0" fill, 2 full-width blank fill
// (U+3000) between shift-out and shift-in, other kinds no fill. align 0 pads right, else left.
// Kind 2 halves the width (it counts double-width characters) and, when the text is exactly
// that long, drops its last character in the caller's variable too. Never cuts a longer text.
QString pad_text(QString& text, int16_t width, int16_t align, int16_t kind);

// Fills the nm between scanned points of a curve when a scan steps more than 1 nm. Every scan
// steps 1 nm, so there is never anything to fill.
void interpolate_curve(SharedState& state, int16_t curve);

// The question when a list already holds its 100 rows, "Data number >100, restart from 1 ?" with
// OK and Cancel: true for OK.
bool ask_restart_from_one();

}  // namespace taviro
