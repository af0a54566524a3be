#pragma once
// A toolbar state as data: which of the sixteen toolbar positions are enabled, the status bar,
// the menus and the measuring flag. The common states are the main window's; each function
// registers the state its runs end in.

#include <array>
#include <initializer_list>
#include <optional>

namespace taviro {

constexpr int toolbar_button_count = 16;

struct ToolbarStateRow {
    // Index 0 is position 1 ("Setup"); positions 5 and 14 are the separators.
    std::array<bool, toolbar_button_count> enabled{};
    // Whether the status bar takes clicks; nullopt leaves it as it is.
    std::optional<bool> status_bar;
    bool menus = false;
    bool measuring = false;

    bool operator==(const ToolbarStateRow&) const = default;
};

// Every position set to `base`, then the listed positions (1-based) switched to the other value.
ToolbarStateRow make_toolbar_row(bool base, std::initializer_list<int> switched, std::optional<bool> status_bar,
                                 bool menus, bool measuring);

// A function's state at the end of its run: every position enabled but `disabled` (1-based),
// the status bar taking clicks, the menus on, not measuring.
ToolbarStateRow end_of_run_row(std::initializer_list<int> disabled);

}  // namespace taviro
