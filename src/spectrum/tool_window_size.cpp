// Size of the spectrum's small tool windows.

#include "tool_window_size.h"

#include "platform/window_units.h"

#include <QToolBar>
#include <QToolButton>

namespace taviro {

void size_tool_window(QWidget* window, QWidget* main_window, int n)
{
    // Without a main toolbar: a button of 600 by 570 twips.
    int button_w = twips_to_px(window, 600);
    int button_h = twips_to_px(window, 570);
    int left = 0;
    int top = 0;
    if (main_window) {
        if (auto* bar = main_window->findChild<QToolBar*>("tbToolBar")) {
            if (auto* button = bar->findChild<QToolButton*>()) {
                button_w = button->width();
                button_h = button->height();
            }
            left = bar->x();
            top = bar->y();
        }
    }
    const int pad = twips_to_px(window, 100);
    window->setFixedSize(n * button_w + left + pad, 2 * button_h + top + pad);
}

}  // namespace taviro
