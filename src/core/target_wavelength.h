#pragma once
// The target wavelength and its rounded copy: read anywhere as plain numbers, written only by
// set_target_wavelength, so the copy the conversions index the reference by never lags behind.

#include <cstdint>

namespace taviro {

struct SharedState;

// Sends the instrument's next go-to, zero or read to `nm` and keeps the rounded copy with it.
void set_target_wavelength(SharedState& state, double nm);

// A value of the shared state that only set_target_wavelength writes.
template <typename T>
class TargetValue {
public:
    operator T() const { return value_; }

private:
    friend void set_target_wavelength(SharedState& state, double nm);
    T value_{};
};

}  // namespace taviro
