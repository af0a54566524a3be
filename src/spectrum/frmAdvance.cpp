// The curve arithmetic window.

#include "frmAdvance.h"

#include "spectrum_procs.h"
#include "platform/window_units.h"

#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace taviro {

// Lets the user combine two stored scans, using typed factors and operators, into another curve.
// The constructor creates the controls and then fills them from the spectrum state, an order the
// loading depends on. OK gathers the texts as they stand and passes them to combine_curves, which
// does the arithmetic and returns a curve number or a message. A refusal keeps the window open for
// another try, while a result is saved and zoomed through the spectrum object before the window
// closes.
frmAdvance::frmAdvance(SharedState& state, SpectrumProcs& spectrum, QWidget* parent)
    : QDialog(parent), state_(state), spectrum_(spectrum)
{
    setWindowTitle("+-* scan");
    build_controls();
    load_lists();
}

void frmAdvance::build_controls()
{
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    resize(px(5400), px(4800));
    for (int i = 0; i < 20; ++i) {
        chkActive[i] = new QCheckBox(this);
        // Two columns of ten: box 13 falls in column 1, row 3, at x 2800 and centred on y 1320
        // twips.
        const int col = i / 10;
        const int row = i % 10;
        // At least as large as the box's indicator, centred on its row's colour swatch.
        const QSize box = chkActive[i]->sizeHint().expandedTo(QSize(px(300), px(200)));
        // The centre line, 600 + 240 * row, is also the middle of the swatch paintEvent draws from
        // 540 to 660, so both formulas have to change together.
        chkActive[i]->setGeometry(px(1000 + 1800 * col), px(600 + 240 * row) - box.height() / 2, box.width(),
                                  box.height());
    }
    const char* labels[6] = {"Available  scan", "Available  scan", "Scan", "*", "Scan", "*"};
    for (int i = 0; i < 6; ++i)
        Label1[i] = new QLabel(labels[i], this);
    Label1[0]->setGeometry(px(700), px(200), px(1500), px(250));
    Label1[1]->setGeometry(px(2500), px(200), px(1500), px(250));

    // The first row reads scan * factor operator, and the second continues with scan * factor
    // operator factor. Labels 2 and 3 belong to the first row, 4 and 5 to the second, hence the 2
    // + 2 * i and 3 + 2 * i below.
    const int row_y[2] = {3100, 3600};
    for (int i = 0; i < 2; ++i) {
        cmbScan[i] = new QComboBox(this);
        cmbScan[i]->setEditable(true);
        cmbScan[i]->setToolTip("Select a number");
        cmbOperator[i] = new QComboBox(this);
        cmbOperator[i]->setEditable(true);
        cmbOperator[i]->addItems({"+", "-", "*"});
        cmbOperator[i]->setEditText("+");
        cmbOperator[i]->setToolTip("Select a symbol");
        Label1[2 + 2 * i]->setGeometry(px(200), px(row_y[i]), px(500), px(300));
        cmbScan[i]->setGeometry(px(700), px(row_y[i]), px(800), px(300));
        Label1[3 + 2 * i]->setGeometry(px(1600), px(row_y[i]), px(200), px(300));
        cmbOperator[i]->setGeometry(px(3000), px(row_y[i]), px(700), px(300));
    }
    for (int i = 0; i < 3; ++i) {
        txtScan[i] = new QLineEdit("1.000", this);
        txtScan[i]->setToolTip("Number from 0 to 9999");
    }
    txtScan[0]->setGeometry(px(1850), px(row_y[0]), px(1000), px(300));
    txtScan[1]->setGeometry(px(1850), px(row_y[1]), px(1000), px(300));
    txtScan[2]->setGeometry(px(3850), px(row_y[1]), px(1000), px(300));

    cmdOk = new QPushButton("OK", this);
    Command1 = new QPushButton("Cancel", this);
    cmdOk->setGeometry(px(1200), px(4200), px(1200), px(400));
    Command1->setGeometry(px(2800), px(4200), px(1200), px(400));
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// Fills both scan lists with the numbers of the stored curves. The check boxes are disabled, so
// they only show which curves are visible and cannot change that.
void frmAdvance::load_lists()
{
    const SpectrumState& s = state_.spectrum_state;
    for (QComboBox* box : cmbScan) {
        box->clear();
        box->setEditText("1");
    }
    for (QCheckBox* box : chkActive)
        box->setEnabled(false);
    // The second condition keeps i inside the 20 boxes if the stored count is larger; a count of 0
    // or less leaves the lists empty.
    for (int i = 0; i < s.curve_count && i < 20; ++i) {
        const int st = s.curve_state[i + 1];
        chkActive[i]->setChecked(st == 1 || st == 2);
        for (QComboBox* box : cmbScan)
            box->addItem(QString::number(i + 1));
    }
    // Adding the first item to an empty combo box makes it current and rewrites the edit text, so
    // the text is set again once the lists are full.
    for (QComboBox* box : cmbScan)
        box->setEditText("1");
}

// Paints all 20 colour swatches, including those of curves not stored. Colours are numbered from
// 1: the left column uses 1 to 10 and the right 11 to 20.
void frmAdvance::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    for (int r = 0; r < 10; ++r) {
        p.fillRect(QRect(QPoint(px(1400), px(540 + 240 * r)), QPoint(px(1800), px(660 + 240 * r))),
                   curve_color(state_, r + 1));
        p.fillRect(QRect(QPoint(px(3200), px(540 + 240 * r)), QPoint(px(3600), px(660 + 240 * r))),
                   curve_color(state_, r + 11));
    }
    p.setPen(Qt::black);
    for (int i = 0; i < 20; ++i) {
        // The number is placed from the box's own geometry and follows it if the layout changes.
        // drawText takes a baseline, so half of ascent minus descent is added to centre the
        // digits: 12 and 4 put it 4 pixels below the middle.
        const QRect g = chkActive[i]->geometry();
        const QFontMetrics fm = p.fontMetrics();
        p.drawText(g.left() - px(300), g.center().y() + (fm.ascent() - fm.descent()) / 2, QString::number(i + 1));
    }
}

// The texts are passed on unparsed. The combo boxes are editable, so they may hold something that
// is not in their lists.
ArithmeticInput frmAdvance::input() const
{
    ArithmeticInput in;
    in.curve_a = cmbScan[0]->currentText();
    in.curve_b = cmbScan[1]->currentText();
    in.k1 = txtScan[0]->text();
    in.k2 = txtScan[1]->text();
    in.k3 = txtScan[2]->text();
    in.op1 = cmbOperator[0]->currentText();
    in.op2 = cmbOperator[1]->currentText();
    return in;
}

void frmAdvance::cmdOk_Click()
{
    const ArithmeticOutcome out = combine_curves(state_, input());
    // Curve 0 stands for a refusal and comes with the message to show; returning here keeps the
    // typed values.
    if (out.curve == 0) {
        prompts().message(out.message, "Warning", PromptIcon::Exclamation);
        return;
    }
    // Only an accepted combination gets this far. Saving and zooming finish before done, so a
    // caller that receives Accepted finds them complete.
    spectrum_.save_org_data(out.curve);
    spectrum_.zoom_data();
    spectrum_.zoom_auto();
    spectrum_.zoom_data();
    done(QDialog::Accepted);
}

void frmAdvance::Command1_Click()
{
    done(QDialog::Rejected);
}

}  // namespace taviro
