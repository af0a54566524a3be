/*
 * Reads the enabled states of a main window into one plain value, so two readings compare with ==
 * and PrintTo spells out a difference in a GoogleTest failure.
 */
#pragma once
// What the operator finds offered: every toolbar button, the menus and the status bar.

#include "main/frmMain.h"

#include <QAction>
#include <array>
#include <ostream>

namespace taviro::test {

struct ToolbarSnapshot {
    std::array<bool, 16> buttons{};
    bool menus = false;
    bool status_bar = false;
    bool operator==(const ToolbarSnapshot&) const = default;
};

inline ToolbarSnapshot toolbar_snapshot(const frmMain& main)
{
    ToolbarSnapshot t;
    for (int i = 0; i < 16; ++i)
        t.buttons[size_t(i)] = main.toolbar_button_enabled(i + 1);
    // One item stands for the menus, so a change in another item does not show.
    t.menus = main.menu_action("mnuFuncSpectrum")->isEnabled();
    t.status_bar = main.status_bar_enabled();
    return t;
}

inline void PrintTo(const ToolbarSnapshot& t, std::ostream* os)
{
    for (bool b : t.buttons)
        *os << (b ? '1' : '0');
    *os << " menus " << t.menus << " status bar " << t.status_bar;
}

}  // namespace taviro::test
