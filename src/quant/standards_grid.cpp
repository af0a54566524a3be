// Key strokes into the standards table's current cell.

#include "standards_grid.h"

#include "platform/text_table_model.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace taviro {

StandardsGrid::StandardsGrid(QWidget* parent) : Grid(parent)
{
    // Rows as tall as a line of text: the dialogs' standards boxes are small.
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Tab leaves the table for the dialog's next control.
    setTabKeyNavigation(false);
}

void StandardsGrid::keyPressEvent(QKeyEvent* event)
{
    TextTableModel& model = table();
    const int r = row();
    const int c = col();
    const bool on_cell = r >= 0 && c >= 0 && !model.is_fixed(r, c);
    if (event->key() == Qt::Key_Delete) {
        if (on_cell) {
            QString text = model.text(r, c);
            if (!text.isEmpty()) {
                text.chop(1);
                model.set_text(r, c, text);
            }
        }
        event->accept();
        return;
    }
    // Anything that types a character (Backspace and Enter included) goes to the cell; keys
    // without one (arrows, pages) move the current cell as the grid does.
    const QString typed = event->text();
    if (typed.isEmpty()) {
        Grid::keyPressEvent(event);
        return;
    }
    if (on_cell)
        type_character(typed.front());
    event->accept();
}

void StandardsGrid::type_character(QChar ch)
{
    TextTableModel& model = table();
    const int r = row();
    const int c = col();
    if (first_key_pending_) {
        model.set_text(r, c, QString());
        first_key_pending_ = false;
    }
    const bool accepted = ch == u'-' || ch == u'.' || (ch >= u'0' && ch <= u'9');
    if (accepted)
        model.set_text(r, c, model.text(r, c) + ch);
}

}  // namespace taviro
