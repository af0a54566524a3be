#pragma once
// The order in which the Tab key walks a window's controls.

#include <QList>

class QAbstractButton;
class QWidget;

namespace taviro {

// Tab walks `controls` in the order given, Shift+Tab back; a hidden or disabled control is passed
// over. Name every control of the window that takes the focus, or the others keep their old place.
void set_tab_order(const QList<QWidget*>& controls);

// Tab enters a group of option buttons at the chosen one, and leaves the group from there (the
// arrow keys move within it); with none chosen, at each.
void tab_to_chosen_option(const QList<QAbstractButton*>& options);

}  // namespace taviro
