#pragma once
// The ten toolbar states: which of the sixteen toolbar positions are enabled, the status bar,
// the menus and the measuring flag. Widget-free so the table can be checked on its own.

#include <array>
#include <optional>

namespace taviro {

enum class ToolbarState {
    DisableFunction,
    EnableStop,
    EnableFunction,
    EnablePhotometry,
    EnableQuant,
    EnableSpectrum,
    EnableTimescan,
    EnableTimescan2,
    EnableKinetic,
    Enable656,
};

constexpr int toolbar_button_count = 16;

struct ToolbarStateRow {
    // Index 0 is position 1 ("Setup"); positions 5 and 14 are the separators.
    std::array<bool, toolbar_button_count> enabled{};
    // Whether the status bar takes clicks; nullopt leaves it as it is.
    std::optional<bool> status_bar;
    bool menus = false;
    bool measuring = false;
};

ToolbarStateRow toolbar_state_row(ToolbarState state);

}  // namespace taviro
