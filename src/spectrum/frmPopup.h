#pragma once
// The smoothing tool window: "Smooth low", "Smooth high", "Exit"; any click closes it.

#include <QDialog>

class QToolBar;

namespace taviro {

class SpectrumProcs;
struct SharedState;

class frmPopup : public QDialog {
    Q_OBJECT
public:
    frmPopup(SharedState& state, SpectrumProcs& spectrum, QWidget* parent = nullptr);

    // Runs the button's action by its key (compared in lower case) and closes the window.
    // Without an active curve a smoothing is refused with a message and nothing changes.
    void Toolbar1_ButtonClick(const QString& key);

    QToolBar* Toolbar1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SharedState& state_;
    SpectrumProcs& spectrum_;
};

}  // namespace taviro
