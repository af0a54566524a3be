#pragma once
// A chart result window built around the chart-with-lists block: the block's controls by their
// names, and the handlers its lists, tabs and read-outs call.

#include "chart/chart_lists_block.h"
#include "chart/chart_window.h"

#include <QPointF>

namespace taviro {

struct ZoomBoxState;

class ChartListsWindow : public ChartWindow, public ChartListControls {
public:
    // Handlers, public so the toolbar and tests act as the operator does.
    virtual void list_row_click(int list, int row) {}  // list 0 track, 1 and 2 the others
    virtual void tspData_Click(int tab) {}             // 1..3
    virtual void lblValue_Click(int index) {}

    // The read-outs back in their strip above the chart, the second one empty.
    void reset_value_labels() override;

protected:
    using ChartWindow::ChartWindow;

    // Makes the block on this window, its Quick print buttons calling the window's quick prints;
    // its picture becomes the window's chart.
    void make_block(const ChartListsBlock::Lists& lists);
    // The lists emptied down to their headings, and the counts of their rows in `rows` to 0.
    template <typename Rows>
    void empty_lists(Rows& rows, const QString& x_title)
    {
        rows.track_row_count = 0;
        rows.peak_row_count = 0;
        rows.valley_row_count = 0;
        block_->clear_lists(x_title);
    }
    // The chart follows the mouse over its plot, and not while a measurement runs.
    bool follows_mouse(QPointF pos) const;
    // A left button released on the chart ends the rubber band and zooms into it.
    void release_zoom_band(ZoomBoxState& box, Qt::MouseButton button, QPointF pos);

    ChartListsBlock* block_ = nullptr;
};

}  // namespace taviro
