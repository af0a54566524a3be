// The curve visibility window: which stored curves are drawn, which one is active, and
// "Reset curve".

#include "frmColor.h"

#include "core/forms.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/window_units.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

namespace taviro {

// All widgets are created and placed first, then loaded from visibility_rows, which reads the
// member curves_ because the parameter has been moved from. Loading uses setChecked, which emits
// no clicked signal, so optActive_Click does not run and the ticks stay as the rows give them.
frmColor::frmColor(SharedState& state, CurveVisibility curves, QWidget* parent)
    : QDialog(parent), state_(state), curves_(std::move(curves))
{
    setWindowTitle("Set Color");
    Label1 = new QLabel("Active  Visible  color", this);
    Label2 = new QLabel("Active  Visible  color", this);
    // Each radio button's id in the group is its row index 0..19, so checkedId() in cmdOk_Click is
    // directly the chosen row, or -1 when none is checked.
    options_ = new QButtonGroup(this);
    options_->setExclusive(true);
    for (int i = 0; i < 20; ++i) {
        optActive[i] = new QRadioButton(this);
        options_->addButton(optActive[i], i);
        chkActive[i] = new QCheckBox(this);
        connect(optActive[i], &QRadioButton::clicked, this, [this, i] { optActive_Click(i); });
    }
    cmdOk = new QPushButton("OK", this);
    cmdReset = new QPushButton("Reset curve", this);
    Command1 = new QPushButton("Cancel", this);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter would
    // press one of them and close the window.
    for (QPushButton* b : {cmdOk, cmdReset, Command1})
        b->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    lay_out();

    const CurveRows rows = visibility_rows(curves_);
    for (int i = 0; i < 20; ++i) {
        optActive[i]->setEnabled(rows.enabled[i]);
        chkActive[i]->setEnabled(rows.enabled[i]);
        chkActive[i]->setChecked(rows.ticked[i]);
    }
    // A negative chosen row leaves every radio button unchecked.
    if (rows.chosen >= 0)
        optActive[rows.chosen]->setChecked(true);
}

// Computes pixel positions from the heading's font metrics and the controls' size hints, with the
// twip sizes as lower limits. It also fills swatch_, which paintEvent needs, so it has to run
// after the controls exist and before the window is shown.
void frmColor::lay_out()
{
    // Each control stands under its word of the heading, so the heading shows whole whatever
    // the font; rows 240 twips apart, the buttons right of the second column.
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    const QFontMetrics fm(Label1->font());
    const int visible_at = fm.horizontalAdvance(QStringLiteral("Active  "));
    const int color_at = fm.horizontalAdvance(QStringLiteral("Active  Visible  "));
    // The middle of a heading word, from the label's left edge; a control is centred there by
    // subtracting half its own width.
    const int active_mid = fm.horizontalAdvance(QStringLiteral("Active")) / 2;
    const int visible_mid = visible_at + fm.horizontalAdvance(QStringLiteral("Visible")) / 2;
    const QSize heading_size = Label1->sizeHint();
    // A column is at least as wide as the whole heading plus a gap, so the second heading cannot
    // overlap the first.
    const int column_w = std::max(px(1800), heading_size.width() + px(240));
    const int row_h = std::max(px(240), std::max(optActive[0]->sizeHint().height(), chkActive[0]->sizeHint().height()));
    const int rows_top = std::max(px(480), px(160) + heading_size.height() + px(60));
    const int swatch_w = std::max(px(400), fm.horizontalAdvance(QStringLiteral("color")));
    for (int column = 0; column < 2; ++column) {
        const int left = px(240) + column * column_w;
        (column == 0 ? Label1 : Label2)->setGeometry(left, px(160), heading_size.width(), heading_size.height());
        for (int r = 0; r < 10; ++r) {
            // Rows run down the first column and then the second: column 1, r 3 is row 13.
            const int i = column * 10 + r;
            const int top = rows_top + r * row_h;
            const QSize opt = optActive[i]->sizeHint();
            const QSize chk = chkActive[i]->sizeHint();
            optActive[i]->setGeometry(left + active_mid - opt.width() / 2, top + (row_h - opt.height()) / 2,
                                      opt.width(), opt.height());
            chkActive[i]->setGeometry(left + visible_mid - chk.width() / 2, top + (row_h - chk.height()) / 2,
                                      chk.width(), chk.height());
            // The swatch fills the middle half of the row: with a 16 pixel row it starts 4 pixels
            // down and is 8 high, leaving a gap between neighbouring colours.
            swatch_[i] = QRect(left + color_at, top + row_h / 4, swatch_w, row_h / 2);
        }
    }
    const int buttons_left = px(240) + 2 * column_w + px(60);
    int button_w = px(1300);
    for (QPushButton* b : {cmdOk, cmdReset, Command1})
        button_w = std::max(button_w, b->sizeHint().width());
    const int button_h = std::max(px(375), cmdOk->sizeHint().height());
    QPushButton* buttons[3] = {cmdOk, cmdReset, Command1};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setGeometry(buttons_left, rows_top + i * (button_h + px(125)), button_w, button_h);
    const int rows_bottom = rows_top + 10 * row_h;
    resize(std::max(px(5200), buttons_left + button_w + px(200)), std::max(px(3000), rows_bottom + px(200)));
}

// Making a curve active also ticks it visible. The radio button is set here as well, since a
// direct call, unlike a click, has not checked it yet. An index outside 0..19 is ignored.
void frmColor::optActive_Click(int index)
{
    if (index < 0 || index >= 20)
        return;
    optActive[index]->setChecked(true);
    chkActive[index]->setChecked(true);
}

// Redraws the result window of the function that opened this dialog; without forms or without such
// a window nothing happens.
void frmColor::redraw_chart()
{
    if (!state_.forms)
        return;
    if (ResultWindow* w = state_.forms->result_window(curves_.function_code, false))
        w->zoom_data();
}

// The ticks live in the check boxes until this point. All 20 are gathered, disabled rows included,
// and handed to apply_visibility with the active row; its result decides whether the chart is
// redrawn. The dialog closes either way.
void frmColor::cmdOk_Click()
{
    std::array<bool, 20> ticked{};
    for (int i = 0; i < 20; ++i)
        ticked[i] = chkActive[i]->isChecked();
    if (apply_visibility(curves_, ticked, options_->checkedId()))
        redraw_chart();
    accept();
}

// reset_curves runs even when there are no forms, since it stands first in the condition. The
// window's own store is cleared before zoom_data, so the redraw works from the cleared state.
// clear_store is a pointer to a ResultWindow member and may be null, in which case the redraw
// alone follows.
void frmColor::cmdReset_Click()
{
    if (reset_curves(curves_) && state_.forms) {
        if (ResultWindow* w = state_.forms->result_window(curves_.function_code, false)) {
            if (curves_.clear_store)
                (w->*curves_.clear_store)();
            w->zoom_data();
        }
    }
    accept();
}

// Ticks and the active choice are dropped with the widgets, as nothing is written back before OK.
void frmColor::Command1_Click()
{
    reject();
}

// The swatches are painted on the dialog itself, after the base class has drawn its part, and the
// colours are read from the shared state at each repaint.
void frmColor::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    for (int i = 0; i < 20; ++i)
        p.fillRect(swatch_[i], color_from_rgb(state_.curve_colors[i]));
}

}  // namespace taviro
