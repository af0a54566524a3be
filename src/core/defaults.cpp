// Built-in parameters of every measurement function.

#include "defaults.h"

#include "shared_state.h"

namespace taviro {

void set_default_parameters(SharedState& state)
{
    static_cast<FunctionRecords&>(state) = FunctionRecords{};
}

}  // namespace taviro
