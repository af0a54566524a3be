#pragma once
// The settings rows of table system: default wavelength, COM port, names and the baseline.

namespace taviro {

struct SharedState;

// Reads the settings rows and the baseline, then sets the start values: target wavelength,
// link state, go-to-wavelength window settings, every function's built-in parameters and
// empty spectrum curves.
void load_settings(SharedState& state);

// Reads BL000..BL790 into spectra row 0 and reference_signal. Returns false when the baseline
// is missing or incomplete (baseline_missing is then set) or the query failed (reported).
bool load_baseline(SharedState& state);

// Replaces the 791 baseline rows with spectra row 0 in one transaction. On failure the old
// rows stay, the error is shown in a "System Message" box, and false is returned.
bool save_baseline(SharedState& state);

// Stores com_port as the "ComPort" row; a failure is shown as save_baseline's.
bool save_comport(SharedState& state);

}  // namespace taviro
