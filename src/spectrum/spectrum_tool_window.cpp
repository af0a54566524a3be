// The spectrum's small tool windows.

#include "spectrum_tool_window.h"

#include "spectrum_filters.h"

#include "core/shared_state.h"
#include "platform/prompts.h"
#include "platform/window_units.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace taviro {

// Builds small tool dialogs from a list of captioned buttons and sizes them by the main window's
// toolbar. The constructor makes one action per button and passes the key of a clicked one to
// Toolbar1_ButtonClick; size_tool_window fixes the size there and again on each resize. The width
// is n main toolbar buttons plus the bar's x offset and a margin, but at least min_width; the
// height is two buttons plus the bar's y offset and the margin.
void size_tool_window(QWidget* window, QWidget* main_window, int n, int min_width)
{
    // Without a main toolbar: a button of 600 by 570 twips.
    int button_w = twips_to_px(window, 600);
    int button_h = twips_to_px(window, 570);
    int left = 0;
    int top = 0;
    if (main_window) {
        if (auto* bar = main_window->findChild<QToolBar*>("tbToolBar")) {
            // The button of the first action (the bar's first child button is its extension button).
            for (QAction* action : bar->actions()) {
                if (action->isSeparator())
                    continue;
                // If the action has no widget, the size from the twips stays in use, as the loop
                // stops at the first action that is no separator either way.
                if (QWidget* button = bar->widgetForAction(action)) {
                    button_w = button->width();
                    button_h = button->height();
                }
                break;
            }
            left = bar->x();
            top = bar->y();
        }
    }
    const int pad = twips_to_px(window, 100);
    window->setFixedSize(std::max(n * button_w + left + pad, min_width), 2 * button_h + top + pad);
}

SpectrumToolWindow::SpectrumToolWindow(SharedState& state, SpectrumProcs& spectrum, QWidget* parent,
                                       const QString& title, std::initializer_list<Button> buttons,
                                       int width_in_buttons)
    : QDialog(parent), state_(state), spectrum_(spectrum), width_in_buttons_(width_in_buttons)
{
    setWindowTitle(title);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const Button& b : buttons) {
        QAction* a = Toolbar1->addAction(b.caption);
        // The key travels with the action, so the click handler need not rely on the caption.
        a->setData(QString(b.key));
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a->data().toString()); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
    size_tool_window(this, parent, width_in_buttons_, Toolbar1->sizeHint().width());
}

void SpectrumToolWindow::resizeEvent(QResizeEvent* event)
{
    // Fixing the size inside a resize event settles, because Qt sends no further resize for an
    // unchanged size.
    QDialog::resizeEvent(event);
    // The captions are wider than the main toolbar's icons: never narrower than they need.
    size_tool_window(this, parentWidget(), width_in_buttons_, Toolbar1->sizeHint().width());
}

// Shows the warning itself, so a caller that gets false has only to stop.
bool SpectrumToolWindow::active_curve_or_warn()
{
    if (has_active_curve(state_.spectrum_state))
        return true;
    prompts().message(QStringLiteral("There is no active curve!"), QStringLiteral("Warning"), PromptIcon::Exclamation);
    return false;
}

}  // namespace taviro
