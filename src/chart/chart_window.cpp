// What the chart result windows do alike.
#include "chart/chart_window.h"

#include "chart/chart_picture.h"
#include "chart/crosshair.h"

#include <QLabel>

namespace taviro {

// Must run before the other methods here, which use both pointers without a null check.
void ChartWindow::set_chart(ChartPicture* chart, QLabel* caption)
{
    chart_ = chart;
    caption_ = caption;
}

void ChartWindow::set_track(bool flag_visible)
{
    place_crosshair(*chart_, flag_visible, false);
    chart_->refresh();
}

void ChartWindow::set_value_caption(const QString& caption)
{
    caption_->setText(caption);
}

void ChartWindow::draw_empty_chart()
{
    // The window passes itself as the frame's controls; the refresh then brings the finished
    // drawing to the screen.
    draw_chart_frame(state_, chart_->canvas(), this);
    chart_->refresh();
}

}  // namespace taviro
