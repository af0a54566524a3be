#pragma once
// System setup without widgets: the default wavelength's limits, the light-level check, and the
// way back to the wavelength in use before a system function.

#include <QString>
#include <cstdint>

namespace taviro {

struct SharedState;

inline constexpr double kDefaultWavelengthMin = 330;  // nm
inline constexpr double kDefaultWavelengthMax = 1100;

// A default wavelength limited to 330..1100 nm.
double limit_default_wavelength(double nm);
// What the wavelength box shows after losing the focus: the typed number, limited, as a whole
// number ("250" gives "330", "500.6" gives "501").
QString normalised_wavelength_text(const QString& typed);

// Light level in volts of a mean reading over the band's dark signal (16777215 counts: 4.8 V).
double light_level_volts(int32_t sample_data, int32_t band_dark);
// The check passes above 0.1 V.
bool light_level_ok(double volts);
// "Light intensity level OK." or "Light intensity level too low.".
QString light_level_message(int32_t sample_data, int32_t band_dark);

// Ends a system function: no function, the target back to `wavelength`, replies to the main
// window, and a reading there queued after the link's readiness query.
void run_to_previous_position(SharedState& state, double wavelength);

}  // namespace taviro
