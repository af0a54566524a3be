#pragma once
// The controls a chart result window sets beside its chart: the two Quick print buttons, the tabs
// over its lists, and each list in its own frame.

#include <QStringList>
#include <functional>
#include <span>

class QFrame;
class QPushButton;
class QTabBar;
class QWidget;

namespace taviro {

class Grid;

// Two "Quick print" buttons on `window`, 1200 x 300 twips: [0] calls `graph`, [1] calls `list`.
void make_quick_print_buttons(QWidget* window, std::span<QPushButton*, 2> buttons, std::function<void()> graph,
                              std::function<void()> list);

// The tabs over the lists, in caption order and keeping their own width; a click on a tab calls
// `on_tab` with the tab's number counted from 1.
QTabBar* make_list_tabs(QWidget* window, const QStringList& captions, std::function<void(int)> on_tab);

// A list on `window` in a borderless frame (set into `frame`): `rows` x `cols` cells, the first
// row and column fixed.
Grid* make_framed_list(QWidget* window, QFrame*& frame, int rows, int cols);

}  // namespace taviro
