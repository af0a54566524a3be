#pragma once
// The kinetics result window as the parameter dialog reaches it.

namespace taviro {

class KineticWindowProcs {
public:
    virtual ~KineticWindowProcs() = default;
    // Clears every sample, the three tables and the trace, and redraws the empty chart; loads
    // the window first when it is not loaded.
    virtual void clear_form() = 0;
};

}  // namespace taviro
