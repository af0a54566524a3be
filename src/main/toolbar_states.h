#pragma once
// The main window's common toolbar states as data; each function's end-of-run state comes from
// its registration. Widget-free so the table can be checked on its own.

#include "core/toolbar_row.h"

namespace taviro {

enum class ToolbarState {
    DisableFunction,
    EnableStop,
    EnableFunction,
};

ToolbarStateRow toolbar_state_row(ToolbarState state);

}  // namespace taviro
