// The chart result windows' block, wired to their handlers.
#include "chart/chart_lists_window.h"

#include "chart/crosshair.h"
#include "core/shared_state.h"

#include <QLabel>

namespace taviro {

// Joins a chart window to its block: clicks in the block come back as calls to the window's own
// methods, and mouse events on the chart are held off while a measurement runs. make_block has to
// run before the other methods that use block_.
void ChartListsWindow::make_block(const ChartListsBlock::Lists& lists)
{
    ChartListsBlock::Handlers on;
    on.print_graph = [this] { QuickPrintGraph(); };
    on.print_list = [this] { QuickPrintData(); };
    on.row_clicked = [this](int list, int row) { list_row_click(list, row); };
    on.tab_clicked = [this](int tab) { tspData_Click(tab); };
    on.readout_clicked = [this](int index) { lblValue_Click(index); };
    block_ = new ChartListsBlock(this, lists, std::move(on));
    // Copies just the control pointers, so the window's names reach the same widgets; set_chart
    // below already needs lblValue[0].
    static_cast<ChartListControls&>(*this) = *block_;
    set_chart(block_->picture, lblValue[0]);
}

void ChartListsWindow::reset_value_labels()
{
    block_->place_readouts();
    // The first read-out keeps its text.
    lblValue[1]->clear();
}

bool ChartListsWindow::follows_mouse(QPointF pos) const
{
    return !state_.measuring && inside_plot(pos);
}

void ChartListsWindow::release_zoom_band(ZoomBoxState& box, Qt::MouseButton button, QPointF pos)
{
    if (state_.measuring || button != Qt::LeftButton)
        return;
    // The callback sets the cursor before the data is zoomed.
    finish_zoom_band(*block_->picture, box, pos, *lblValue[1], [this] {
        zoom_cursor();
        zoom_data();
    });
}

}  // namespace taviro
