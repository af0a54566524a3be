#pragma once
// A result window's widget: the procedures the toolbar and the reply dispatcher reach, working
// on the shared state the window was loaded with.

#include "core/forms.h"

#include <QWidget>

namespace taviro {

struct SharedState;

class ResultForm : public QWidget, public ResultWindow {
public:
    QWidget* widget() override { return this; }

protected:
    ResultForm(SharedState& state, QWidget* parent) : QWidget(parent), state_(state) {}

    SharedState& state_;
};

}  // namespace taviro
