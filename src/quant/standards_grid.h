#pragma once
// The standards table editor of the parameter dialogs: a grid without an editor of its own in
// which key strokes edit the current cell. Entering a cell arms a replace: the next character
// typed empties the cell first. Digits, "-" and "." are appended; every other character is
// dropped; Delete removes the last character.

#include "platform/grid.h"

namespace taviro {

class StandardsGrid : public Grid {
    Q_OBJECT
public:
    explicit StandardsGrid(QWidget* parent = nullptr);

    bool first_key_pending() const { return first_key_pending_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void cell_entered() override { first_key_pending_ = true; }

private:
    void type_character(QChar c);

    bool first_key_pending_ = false;
};

}  // namespace taviro
