// The ten toolbar states as data.
#include "toolbar_states.h"

#include <initializer_list>

namespace taviro {

namespace {

// Every position set to `base`, then the listed positions (1-based) switched to the other value.
ToolbarStateRow make_row(bool base, std::initializer_list<int> switched, std::optional<bool> status_bar,
                         bool menus, bool measuring)
{
    ToolbarStateRow row;
    row.enabled.fill(base);
    for (int position : switched)
        row.enabled[position - 1] = !base;
    row.status_bar = status_bar;
    row.menus = menus;
    row.measuring = measuring;
    return row;
}

}  // namespace

ToolbarStateRow toolbar_state_row(ToolbarState state)
{
    switch (state) {
    case ToolbarState::DisableFunction:
        return make_row(false, {}, false, false, true);
    case ToolbarState::EnableStop:
        return make_row(false, {4}, false, false, true);
    case ToolbarState::EnableFunction:
        return make_row(false, {1, 2, 3}, true, true, false);
    case ToolbarState::EnablePhotometry:
    case ToolbarState::EnableQuant:
        return make_row(true, {4, 6, 7, 8, 9, 10, 11, 12, 13}, true, true, false);
    case ToolbarState::EnableSpectrum:
        return make_row(true, {4}, true, true, false);
    case ToolbarState::EnableTimescan:
        return make_row(true, {4, 11, 12}, true, true, false);
    case ToolbarState::EnableTimescan2:
    case ToolbarState::EnableKinetic:
        return make_row(true, {4, 9, 10, 11, 12, 13}, true, true, false);
    case ToolbarState::Enable656:
        return make_row(true, {1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16}, std::nullopt, true, false);
    }
    return make_row(false, {}, false, false, true);
}

}  // namespace taviro
