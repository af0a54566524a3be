// The chart-with-lists block of the chart result windows.
#include "chart/chart_lists_block.h"

#include "chart/chart_picture.h"
#include "chart/list_controls.h"
#include "chart/mark_lists.h"
#include "platform/grid.h"
#include "platform/window_units.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>

namespace taviro {

// Builds the controls of a chart window as children of one widget laid over it, and passes their
// clicks on through the handlers, which are called without a test for an empty one. The window
// places the buttons, picture and picScroll first; place_readouts and place_scroll_bars then
// derive their positions from those. An event filter keeps the block as large as the window, and
// both scroll bars end in scrolled(), which moves the picture.
ChartListsBlock::ChartListsBlock(QWidget* window, const Lists& lists, Handlers handlers)
    : QWidget(window), handlers_(std::move(handlers))
{
    setGeometry(window->rect());
    // The window lays the controls out in its own resize handler; by then the block fills it.
    window->installEventFilter(this);

    make_quick_print_buttons(this, cmdQuickPrint, [this] { handlers_.print_graph(); }, [this] { handlers_.print_list(); });

    if (lists.scrolled) {
        VScroll1 = new QScrollBar(Qt::Vertical, this);
        HScroll1 = new QScrollBar(Qt::Horizontal, this);
        connect(VScroll1, &QScrollBar::valueChanged, this, [this] { this->scrolled(); });
        connect(HScroll1, &QScrollBar::valueChanged, this, [this] { this->scrolled(); });
        picScroll = new QWidget(this);
        // Where the box is larger than the picture it shows paper, as a picture that follows its
        // window does.
        QPalette paper = picScroll->palette();
        paper.setColor(QPalette::Window, Qt::white);
        picScroll->setPalette(paper);
        picScroll->setAutoFillBackground(true);
    }
    // As a child of picScroll the picture is clipped to the box and can slide beneath its edges.
    picture = new ChartPicture(lists.scrolled ? picScroll : this);

    // The tabs keep their own width: the right end of the tab row may hold the list's Quick print.
    tspData = make_list_tabs(this, lists.tabs, [this](int tab) { handlers_.tab_clicked(tab); });

    Grid** grids[3] = {&fgdTrack, &fgdPeak, &fgdValley};
    for (int i = 0; i < 3; ++i) {
        Grid* g = make_framed_list(this, Frame1[size_t(i)], lists.rows[size_t(i)], lists.cols[size_t(i)]);
        // The list index is captured by value, so each grid reports its own place: 0 track, 1
        // peak, 2 valley.
        connect(g, &Grid::cell_clicked, this, [this, i](int row, int) { handlers_.row_clicked(i, row); });
        *grids[i] = g;
    }

    for (QLabel*& label : lblValue) {
        label = new QLabel(this);
        // Without this filter a click on a read-out never reaches eventFilter, and readout_clicked
        // may stay empty.
        if (lists.readout_clicks)
            label->installEventFilter(this);
    }
}

int ChartListsBlock::readout_height() const
{
    return lblValue[0]->fontMetrics().height() + 2;
}

int ChartListsBlock::chart_top() const
{
    const int margin = twips_to_px(this, 30);
    // With margins of 2 px and read-outs of 18 px the text needs 2 + 36 + 2 = 40 px, which wins
    // over a minimum of 20 px.
    return std::max(twips_to_px(this, 300), margin + 2 * readout_height() + margin);
}

void ChartListsBlock::place_readouts()
{
    const int left = twips_to_px(this, 75);
    // The graph's button must already be in place, since its x sets the right end. The lower bound
    // keeps the labels at least 1 px wide in a very narrow window.
    const int right = std::max(cmdQuickPrint[0]->x() - twips_to_px(this, 75), left + 1);
    const int h = readout_height();
    for (int i = 0; i < 2; ++i)
        lblValue[size_t(i)]->setGeometry(left, twips_to_px(this, 30) + i * h, right - left, h);
}

void ChartListsBlock::clear_lists(const QString& x_title)
{
    for (Grid* g : {fgdTrack, fgdPeak, fgdValley}) {
        for (int c = 0; c <= 2; ++c)
            g->set_col_width(c, 1500);
        clear_mark_list(*g, x_title);
    }
}

void ChartListsBlock::scrolled()
{
    // The picture moves against the bars: a horizontal value of 40 puts its left edge at -40, so
    // column 40 of the picture shows at the box's edge.
    picture->move(-HScroll1->value(), -VScroll1->value());
}

void ChartListsBlock::place_scroll_bars()
{
    // Needs the scrolled layout, with picScroll and the picture already sized. The bars lie
    // outside the box, below and to the right, so the window has to leave room for them.
    const QRect v = picScroll->geometry();
    HScroll1->setGeometry(v.left(), v.top() + v.height(), v.width(), HScroll1->sizeHint().height());
    VScroll1->setGeometry(v.left() + v.width(), v.top(), VScroll1->sizeHint().width(), v.height());
    const int hmax = picture->width() - v.width();
    const int vmax = picture->height() - v.height();
    // A picture 500 px wide in a box of 400 px scrolls over 0 to 100; one that fits gets a maximum
    // of 0, which also brings an old offset back to 0.
    HScroll1->setMaximum(std::max(hmax, 0));
    VScroll1->setMaximum(std::max(vmax, 0));
    HScroll1->setVisible(hmax > 0);
    VScroll1->setVisible(vmax > 0);
    // A bar whose value did not change sends no signal, so the picture is placed here in any case.
    scrolled();
}

bool ChartListsBlock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // The resize is only observed: returning false lets the window's own handler run next,
        // with the block already at its new size.
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 2; ++i) {
            if (watched == lblValue[size_t(i)]) {
                handlers_.readout_clicked(i);
                // The release is consumed here, whichever mouse button it came from.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace taviro
