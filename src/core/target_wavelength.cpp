// The one writer of the target wavelength.
#include "core/target_wavelength.h"

#include "core/format.h"
#include "core/shared_state.h"

namespace taviro {

void set_target_wavelength(SharedState& state, double nm)
{
    state.target_wavelength.value_ = nm;
    state.target_wavelength_nm.value_ = static_cast<int16_t>(round_to_long(nm));  // ties to even
}

}  // namespace taviro
