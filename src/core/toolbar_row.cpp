// Toolbar states as data.
#include "toolbar_row.h"

namespace taviro {

// Turns a few arguments into a complete toolbar state: all sixteen positions take `base`, then the
// listed ones get the opposite. end_of_run_row reuses this with `base` true, so its list names the
// disabled positions.
ToolbarStateRow make_toolbar_row(bool base, std::initializer_list<int> switched, std::optional<bool> status_bar,
                                 bool menus, bool measuring)
{
    ToolbarStateRow row;
    row.enabled.fill(base);
    // Positions count from 1, so 5 lands on index 4; the list must stay within 1..16.
    for (int position : switched)
        row.enabled[position - 1] = !base;
    row.status_bar = status_bar;
    row.menus = menus;
    row.measuring = measuring;
    return row;
}

ToolbarStateRow end_of_run_row(std::initializer_list<int> disabled)
{
    return make_toolbar_row(true, disabled, true, true, false);
}

}  // namespace taviro
