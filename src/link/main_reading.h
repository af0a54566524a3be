#pragma once
// The main window's live reading: the mean of ten readings, its transmittance and absorbance,
// and the text of status panel 2.

#include <QString>
#include <array>
#include <cstdint>

namespace taviro {

struct SharedState;

// Entries 0..9 are used; entry 10 is never written.
using NowReadings = std::array<double, 11>;

// Mean of entries 0..9, each rounded to a whole number (halves to even), fraction cut off.
int32_t get_now_data(const NowReadings& now_readings);

// Converts a raw reading at target_wavelength into last_signal, last_transmittance,
// last_absorbance and last_percent_t. Returns false, leaving transmittance and what follows
// unchanged, when the reference index falls outside 0..790 or the reference equals the dark
// signal (no light when the reference was taken): the reading's handling ends there.
bool show_now_abs(SharedState& state, int32_t SampleData);

// The box for a Read, run or scan refused before its command (or a reading show_now_abs
// refused) because its reference was taken without light: nothing was recorded.
void warn_no_reference_light();

// Panel 6 after a Zero or baseline scan taken without light, in place of "OK".
inline constexpr const char* kZeroNoLightStatus = "Zero failed, no light!";
// The one box of a Zero taken without light (its reference is kept, so reads against it are
// refused).
void warn_zero_without_light();
// Panel 6 and the one box of a Zero the instrument did not confirm (its reply was lost or
// garbled): nothing was stored.
inline constexpr const char* kZeroNotConfirmedStatus = "Zero not confirmed!";
void warn_zero_not_confirmed();
// Panel 6 says a Zero failed (`status`: one of the two above), and keeps saying it until the
// operator's next step.
void tell_zero_failed(SharedState& state, const char* status);
// Panel 6 while panel 2 shows no number because the reference here was taken without light.
inline constexpr const char* kNoReferenceLightStatus = "Reference without light!";
// The one box of a function's baseline scan with points taken without light, first..last nm.
void warn_baseline_without_light(int first_nm, int last_nm);
// The one box of a full-range baseline with points without light, which was not saved.
void warn_full_baseline_without_light(int first_nm, int last_nm, bool none_stored);

// The panel 2 text for the last reading in the go-to-wavelength window's mode; empty for an
// unknown mode (the panel is then left as it is).
QString now_reading_text(const SharedState& state);

// show_now_abs, then the text into panel 2; a reading refused for a reference without light
// empties panel 2. Returns show_now_abs's result.
bool lambda_show_data(SharedState& state, int32_t SampleData);

// With the instrument in reach (the port open, the start-up not stopped for good), the reading at
// target_wavelength asked for again on the main window's route: a step whose readiness query
// stopped the instrument's own reading ends with it, however the step ends, so panel 2 is live
// again.
void read_again_for_status_bar(SharedState& state);

}  // namespace taviro
