/*
 * Builds the buttons, tabs and framed grids that stand beside a chart, and wires their clicks to
 * callbacks from the caller. Everything is parented to the window or to a frame on it, so Qt
 * deletes it with the window. Placing the controls is left to the caller.
 */
#include "chart/list_controls.h"

#include "platform/grid.h"
#include "platform/window_units.h"

#include <QFrame>
#include <QPushButton>
#include <QTabBar>

namespace taviro {

// The span refers to the caller's own pointers, which are filled in here. Both callbacks are
// called unchecked, so neither may be empty.
void make_quick_print_buttons(QWidget* window, std::span<QPushButton*, 2> buttons, std::function<void()> graph,
                              std::function<void()> list)
{
    for (QPushButton*& b : buttons) {
        b = new QPushButton("Quick print", window);
        b->resize(twips_to_px(window, 1200), twips_to_px(window, 300));
    }
    QObject::connect(buttons[0], &QPushButton::clicked, window, [graph = std::move(graph)] { graph(); });
    QObject::connect(buttons[1], &QPushButton::clicked, window, [list = std::move(list)] { list(); });
}

QTabBar* make_list_tabs(QWidget* window, const QStringList& captions, std::function<void(int)> on_tab)
{
    auto* tabs = new QTabBar(window);
    for (const QString& c : captions)
        tabs->addTab(c);
    tabs->setExpanding(false);
    // tabBarClicked also fires for the tab already current, and gives -1 for a click beside the
    // tabs, which is skipped.
    QObject::connect(tabs, &QTabBar::tabBarClicked, window, [on_tab = std::move(on_tab)](int index) {
        if (index >= 0)
            on_tab(index + 1);
    });
    return tabs;
}

Grid* make_framed_list(QWidget* window, QFrame*& frame, int rows, int cols)
{
    frame = new QFrame(window);
    frame->setFrameShape(QFrame::NoFrame);
    auto* grid = new Grid(frame);
    grid->set_rows(rows);
    grid->set_cols(cols);
    grid->set_fixed_rows(1);
    grid->set_fixed_cols(1);
    return grid;
}

}  // namespace taviro
