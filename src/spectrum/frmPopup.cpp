// The smoothing tool window.

#include "frmPopup.h"

#include "spectrum_filters.h"
#include "spectrum_procs.h"
#include "tool_window_size.h"

#include "core/shared_state.h"
#include "platform/prompts.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace taviro {

namespace {
const char* const kNoActiveCurve = "There is no active curve!";
}  // namespace

frmPopup::frmPopup(SharedState& state, SpectrumProcs& spectrum, QWidget* parent)
    : QDialog(parent), state_(state), spectrum_(spectrum)
{
    setWindowTitle(QString());
    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const char* caption : {"Smooth low", "Smooth high", "Exit"}) {
        QAction* a = Toolbar1->addAction(caption);
        a->setData(QString(caption));
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a->data().toString()); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
    size_tool_window(this, parent, 8);
}

void frmPopup::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    size_tool_window(this, parentWidget(), 8);
}

void frmPopup::Toolbar1_ButtonClick(const QString& key)
{
    const QString k = key.toLower();
    const bool smoothing = k == "smooth low" || k == "smooth high";
    if (smoothing && !has_active_curve(state_.spectrum_state)) {
        prompts().message(kNoActiveCurve, "Warning", PromptIcon::Exclamation);
    } else if (k == "smooth low") {
        spectrum_.Smooth9Point();
    } else if (k == "smooth high") {
        spectrum_.Smooth17Point();
    }
    done(QDialog::Accepted);
}

}  // namespace taviro
