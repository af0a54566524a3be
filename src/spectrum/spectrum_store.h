#pragma once
// The spectrum curve store: the measured copy of the curves beside `spectra`, and its operations.

#include "core/shared_state.h"

#include <array>
#include <cstdint>

namespace taviro {

// The curves as measured, loaded or produced by arithmetic, before any smoothing; the layout
// of `spectra` (row = curve 1..20, column = nm - 320). Row 0 is unused.
using OrgData = std::array<std::array<double, kGridPoints>, 21>;

// Zeroes the stored curves (rows 1..20) of `spectra` and `org`, and the screen curve;
// the baseline row 0 stays.
void clear_array(SharedState& state, OrgData& org);
// Restores rows 1..20 of `spectra` from `org` (undoes smoothing).
void copy_org_data(SharedState& state, const OrgData& org);
// Copies row `datacount` (0..20) of `spectra` into `org`; another row is ignored.
void save_org_data(const SharedState& state, OrgData& org, int16_t datacount);
// One point of `org`; a row or column off the table is ignored.
void load_org_data(OrgData& org, int16_t intDataset, int16_t intNum, double dblData);

}  // namespace taviro
