// The common toolbar states as data.
#include "toolbar_states.h"

namespace taviro {

// Turns a toolbar state into the row make_toolbar_row builds for it. A value outside the three
// enumerators falls past the switch and gets the DisableFunction row.
ToolbarStateRow toolbar_state_row(ToolbarState state)
{
    switch (state) {
    case ToolbarState::DisableFunction:
        return make_toolbar_row(false, {}, false, false, true);
    case ToolbarState::EnableStop:
        return make_toolbar_row(false, {4}, false, false, true);
    case ToolbarState::EnableFunction:
        return make_toolbar_row(false, {1, 2, 3}, true, true, false);
    }
    return make_toolbar_row(false, {}, false, false, true);
}

}  // namespace taviro
