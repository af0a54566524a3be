// The spectrum curve store: the measured copy of the curves beside `spectra`, and its operations.

#include "spectrum_store.h"

namespace taviro {

void clear_array(SharedState& state, OrgData& org)
{
    for (int k = 1; k <= 20; ++k) {
        state.spectra[k].fill(0);
        org[k].fill(0);
    }
    state.spectrum_state.plot_curve.fill(0);
}

void copy_org_data(SharedState& state, const OrgData& org)
{
    for (int k = 1; k <= 20; ++k)
        state.spectra[k] = org[k];
}

void save_org_data(const SharedState& state, OrgData& org, int16_t datacount)
{
    if (datacount < 0 || datacount > 20)
        return;
    org[datacount] = state.spectra[datacount];
}

void load_org_data(OrgData& org, int16_t intDataset, int16_t intNum, double dblData)
{
    if (intDataset < 0 || intDataset > 20 || intNum < 0 || intNum >= kGridPoints)
        return;
    org[intDataset][intNum] = dblData;
}

}  // namespace taviro
