// The derivative tool window.

#include "frmDerv.h"

#include "spectrum_filters.h"
#include "spectrum_procs.h"
#include "tool_window_size.h"

#include "core/shared_state.h"
#include "platform/prompts.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace taviro {

frmDerv::frmDerv(SharedState& state, SpectrumProcs& spectrum, QWidget* parent)
    : QDialog(parent), state_(state), spectrum_(spectrum)
{
    setWindowTitle("Form1");
    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const std::pair<const char*, const char*> buttons[] = {
        {"1st derivative", "17 point 1st"}, {"2nd derivative", "17 point 2nd"},
        {"3rd derivative", "17 point 3rd"}, {"4th derivative", "17 point 4th"}, {"Exit", "Exit"},
    };
    for (const auto& [caption, key] : buttons) {
        QAction* a = Toolbar1->addAction(caption);
        a->setData(QString(key));
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a->data().toString()); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
    size_tool_window(this, parent, 9);
}

void frmDerv::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    size_tool_window(this, parentWidget(), 9);
}

void frmDerv::Toolbar1_ButtonClick(const QString& key)
{
    int order = 0;
    if (key == "17 point 1st")
        order = 1;
    else if (key == "17 point 2nd")
        order = 2;
    else if (key == "17 point 3rd")
        order = 3;
    else if (key == "17 point 4th")
        order = 4;
    if (order != 0 && !has_active_curve(state_.spectrum_state)) {
        prompts().message("There is no active curve!", "Warning", PromptIcon::Exclamation);
        order = 0;
    }
    if (order != 0) {
        // The redraw removes any earlier pane; the new one is drawn for the new order.
        spectrum_.zoom_data();
        state_.spectrum_state.derivative_order = static_cast<int16_t>(order);
        switch (order) {
        case 1: spectrum_.Derivate17Point1st(); break;
        case 2: spectrum_.Derivate17Point2nd(); break;
        case 3: spectrum_.Derivate17Point3rd(); break;
        default: spectrum_.Derivate17Point4th(); break;
        }
    }
    done(QDialog::Accepted);
}

}  // namespace taviro
