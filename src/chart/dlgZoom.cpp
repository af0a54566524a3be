// The zoom dialog: the shown X and Y range of a chart typed in.

#include "dlgZoom.h"

#include "core/forms.h"
#include "core/shared_state.h"
#include "platform/param_dialog.h"
#include "platform/prompts.h"
#include "platform/tab_order.h"
#include "platform/window_units.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace taviro {

dlgZoom::dlgZoom(SharedState& state, ZoomAxes axes, QWidget* parent)
    : QDialog(parent), state_(state), axes_(std::move(axes))
{
    setWindowTitle("Setup zoom parameter");
    // Closing deletes the dialog, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // The layout is in twips; the four boxes sit 450 apart, with tops at 200, 650, 1100 and 1550.
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    const ZoomView view = zoom_view(axes_);
    for (int i = 0; i < 4; ++i) {
        lblInst[i] = new QLabel(view.label[i], this);
        lblInst[i]->setGeometry(px(200), px(250 + 450 * i), px(2400), px(300));
        txtInst[i] = new QLineEdit(view.text[i], this);
        txtInst[i]->setGeometry(px(2700), px(200 + 450 * i), px(1500), px(360));
        txtInst[i]->installEventFilter(this);
        // The signal comes when a box loses focus and also on Enter, so both run the same clamp.
        connect(txtInst[i], &QLineEdit::editingFinished, this, [this, i] { txtInst_LostFocus(i); });
    }
    // Only the first two boxes, the X range, can be disabled or grey; the Y boxes stay open to
    // typing.
    for (int i = 0; i < 2; ++i) {
        txtInst[i]->setEnabled(view.x_enabled);
        QPalette p = txtInst[i]->palette();
        p.setColor(QPalette::Base, view.x_grey ? QColor(192, 192, 192) : QColor(Qt::white));
        p.setColor(QPalette::Disabled, QPalette::Base, view.x_grey ? QColor(192, 192, 192) : QColor(Qt::white));
        // The style's disabled text is as light as the grey box: a darker grey keeps it readable.
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x50, 0x50, 0x50));
        txtInst[i]->setPalette(p);
    }
    cmdOk = new QPushButton("OK", this);
    cmdCancel = new QPushButton("Cancel", this);
    cmdOk->setGeometry(px(4500), px(200), px(1100), px(375));
    cmdCancel->setGeometry(px(4500), px(700), px(1100), px(375));
    // Dialog buttons are auto-default in Qt, so Enter in a box would press one of them. Switched
    // off, Enter only finishes the box.
    for (QPushButton* b : {cmdOk, cmdCancel})
        b->setAutoDefault(false);
    set_tab_order({txtInst[0], txtInst[1], txtInst[2], txtInst[3], cmdOk, cmdCancel});
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    resize(px(5800), px(2200));
}

void dlgZoom::txtInst_LostFocus(int index)
{
    if (index < 0 || index > 3 || !txtInst[index]->isEnabled())
        return;
    // The rule gets all four texts along with the index of the box left. No result means the text
    // stands; setText does not emit editingFinished, so a corrected text does not start this
    // again.
    const QString texts[4] = {txtInst[0]->text(), txtInst[1]->text(), txtInst[2]->text(), txtInst[3]->text()};
    if (const std::optional<QString> text =
            zoom_leave_box(axes_, ZoomBox(index), texts))
        txtInst[index]->setText(*text);
}

void dlgZoom::cmdOk_Click()
{
    // The boxes pass their clamps again: OK by the keyboard leaves no box first.
    for (int i = 0; i < 4; ++i)
        txtInst_LostFocus(i);
    // Only the two Y texts are checked here. On an error the dialog stays open with its texts,
    // ready to be corrected.
    const QString error = zoom_span_error(axes_, txtInst[2]->text(), txtInst[3]->text());
    if (!error.isEmpty()) {
        prompts().message(error, "Warning", PromptIcon::Critical, PromptButtons::Ok);
        return;
    }
    // Read after the clamps above, which may have rewritten the boxes.
    const QString texts[4] = {txtInst[0]->text(), txtInst[1]->text(), txtInst[2]->text(), txtInst[3]->text()};
    // When the range is not stored, the dialog stays open and the chart is not redrawn.
    if (!zoom_store(axes_, texts))
        return;
    // Deletion on close is deferred to the event loop, so state_ and axes_ can still be used
    // below.
    close();
    // The range is stored by now, so the window can redraw with it. Without a form registry or a
    // result window for this function, the stored range is the only effect.
    if (state_.forms) {
        if (ResultWindow* w = state_.forms->result_window(axes_.function_code, false))
            w->zoom_data();
    }
}

// Closes without calling zoom_store, so the typed range is dropped.
void dlgZoom::cmdCancel_Click()
{
    close();
}

bool dlgZoom::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on afterwards, so the box still handles its focus change as usual.
    select_on_focus_in(watched, event, {txtInst});
    return QDialog::eventFilter(watched, event);
}

}  // namespace taviro
