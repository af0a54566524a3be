#pragma once
// The settings rows of table system: default wavelength, COM port, names and the baseline.

namespace taviro {

struct SharedState;
struct SqlResult;

// Reads the settings rows and the baseline, then sets the start values: target wavelength,
// link state, go-to-wavelength window settings, every function's built-in parameters and
// empty spectrum curves.
void load_settings(SharedState& state);

// Reads BL000..BL790 into spectra row 0 and reference_signal. Returns false when the baseline
// is missing or incomplete (baseline_missing is then set) or the query failed (reported).
bool load_baseline(SharedState& state);

// Replaces the 791 baseline rows with spectra row 0 in one transaction. On failure the old
// rows stay and false is returned; the error is shown in a "System Message" box, at once or,
// given `untold`, by the caller once what the box would hold up has gone on
// (tell_database_failure with DatabaseTask::StoreBaseline).
bool save_baseline(SharedState& state, SqlResult* untold = nullptr);

// Stores com_port as the "ComPort" row, for the next start; a failure is shown at once.
bool save_comport(SharedState& state);

}  // namespace taviro
