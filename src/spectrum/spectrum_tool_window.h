#pragma once
// The spectrum's small tool windows: one row of buttons sized from the main window's toolbar;
// a click runs the button's action and closes the window.

#include <QDialog>
#include <QString>
#include <initializer_list>

class QToolBar;

namespace taviro {

class SpectrumProcs;
struct SharedState;

// Sizes `window` to n toolbar buttons wide and two high (plus the toolbar's offset and
// 100 twips), from the toolbar "tbToolBar" of `main_window` when it has one; at least
// `min_width` pixels wide.
void size_tool_window(QWidget* window, QWidget* main_window, int n, int min_width = 0);

class SpectrumToolWindow : public QDialog {
    Q_OBJECT
public:
    struct Button {
        const char* caption;
        const char* key;
    };

    // Runs the action of the button with this key, then closes the window.
    virtual void Toolbar1_ButtonClick(const QString& key) = 0;

    QToolBar* Toolbar1 = nullptr;

protected:
    SpectrumToolWindow(SharedState& state, SpectrumProcs& spectrum, QWidget* parent, const QString& title,
                       std::initializer_list<Button> buttons, int width_in_buttons);
    void resizeEvent(QResizeEvent* event) override;
    // False, after a warning box, when there is no active curve to work on.
    bool active_curve_or_warn();

    SharedState& state_;
    SpectrumProcs& spectrum_;

private:
    int width_in_buttons_;
};

}  // namespace taviro
