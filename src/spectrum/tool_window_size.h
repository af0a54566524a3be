#pragma once
// Size of the spectrum's small tool windows, taken from the main window's toolbar.

class QWidget;

namespace taviro {

// Sizes `window` to n toolbar buttons wide and two high (plus the toolbar's offset and
// 100 twips), from the toolbar "tbToolBar" of `main_window` when it has one.
void size_tool_window(QWidget* window, QWidget* main_window, int n);

}  // namespace taviro
