// The curve visibility window: which stored curves are drawn, which one is active, and
// "Reset curve", for the spectrum and the fixed-span time scan.

#include "frmColor.h"

#include "curve_visibility_calc.h"
#include "platform/window_units.h"

#include "core/forms.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace taviro {

// Offers twenty curve slots in two columns of ten, each with a radio button for the active curve
// and a check box for drawing it. The constructor fills them from visibility_rows for the function
// current at that moment. Clicks change the widgets alone; the shared state changes when OK hands
// the boxes to apply_visibility or when Reset calls reset_curves. A result window is looked up for
// a redraw after one of these reports success, and both buttons then close the dialog.
frmColor::frmColor(SharedState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setWindowTitle("Set Color");
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    Label1 = new QLabel("Active  Visible  color", this);
    Label2 = new QLabel("Active  Visible  color", this);
    Label1->setGeometry(px(240), px(160), px(1600), px(260));
    Label2->setGeometry(px(2040), px(160), px(1600), px(260));
    // Each button's id is its curve index, so checkedId() in cmdOk_Click gives the curve directly,
    // or -1 when no button is checked.
    options_ = new QButtonGroup(this);
    options_->setExclusive(true);
    for (int i = 0; i < 20; ++i) {
        const int column = i / 10;
        const int r = i % 10;
        // Curve 13 falls in column 1, row 3: its top is 480 + 720 = 1200 twips and its radio
        // button's left is 360 + 1800 = 2160.
        const int top = 480 + 240 * r;
        optActive[i] = new QRadioButton(this);
        optActive[i]->setGeometry(px(360 + 1800 * column), px(top), px(300), px(240));
        options_->addButton(optActive[i], i);
        chkActive[i] = new QCheckBox(this);
        chkActive[i]->setGeometry(px(840 + 1800 * column), px(top), px(300), px(240));
        connect(optActive[i], &QRadioButton::clicked, this, [this, i] { optActive_Click(i); });
    }
    cmdOk = new QPushButton("OK", this);
    cmdReset = new QPushButton("Reset curve", this);
    Command1 = new QPushButton("Cancel", this);
    QPushButton* buttons[3] = {cmdOk, cmdReset, Command1};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setAutoDefault(false);
        buttons[i]->setGeometry(px(3700), px(480 + 500 * i), px(1300), px(375));
    }
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    resize(px(5200), px(3000));

    const CurveRows rows = visibility_rows(state_, state_.current_function);
    for (int i = 0; i < 20; ++i) {
        optActive[i]->setEnabled(rows.enabled[i]);
        chkActive[i]->setEnabled(rows.enabled[i]);
        chkActive[i]->setChecked(rows.ticked[i]);
    }
    // A negative choice leaves every radio button unchecked, and OK then passes -1 on.
    if (rows.chosen >= 0)
        optActive[rows.chosen]->setChecked(true);
}

void frmColor::optActive_Click(int index)
{
    if (index < 0 || index >= 20)
        return;
    // setChecked emits toggled but not clicked, so this does not run the handler again. The second
    // line makes a newly chosen active curve visible too.
    optActive[index]->setChecked(true);
    chkActive[index]->setChecked(true);
}

void frmColor::redraw_chart()
{
    if (!state_.forms)
        return;
    if (ResultWindow* w = state_.forms->result_window(state_.current_function, false))
        w->zoom_data();
}

void frmColor::cmdOk_Click()
{
    std::array<bool, 20> ticked{};
    for (int i = 0; i < 20; ++i)
        ticked[i] = chkActive[i]->isChecked();
    if (apply_visibility(state_, state_.current_function, ticked, options_->checkedId()))
        redraw_chart();
    accept();
}

void frmColor::cmdReset_Click()
{
    const int16_t code = state_.current_function;
    if (reset_curves(state_, code) && state_.forms) {
        if (ResultWindow* w = state_.forms->result_window(code, false)) {
            // Each function has its own store to empty; any code but FUNC_SPECTRUM takes the time
            // scan's. Emptying comes before zoom_data, so the redraw no longer finds the old
            // points.
            if (code == FUNC_SPECTRUM)
                w->clear_array();
            else
                w->clear_tscan_array();
            w->zoom_data();
        }
    }
    accept();
}

void frmColor::Command1_Click()
{
    reject();
}

void frmColor::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    for (int r = 0; r < 10; ++r) {
        const int top = px(540 + 240 * r);
        const int bottom = px(660 + 240 * r);
        // Row 3 shows colours 3 and 13. The swatch starts 60 twips below the top of its 240 twip
        // row and is 120 high, which centres it beside the buttons.
        p.fillRect(QRect(QPoint(px(1200), top), QPoint(px(1600), bottom)),
                   color_from_rgb(state_.curve_colors[r]));
        p.fillRect(QRect(QPoint(px(3000), top), QPoint(px(3400), bottom)),
                   color_from_rgb(state_.curve_colors[r + 10]));
    }
}

}  // namespace taviro
