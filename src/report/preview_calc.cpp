// The report preview's arithmetic: zoom steps and page scrolling.
#include "preview_calc.h"

#include <algorithm>

namespace taviro {

// Works out the preview's zoom steps and scroll positions from plain numbers, each result held at
// its limit; frmReport applies them to its widgets.
float preview_zoom_in(float zoom)
{
    zoom += 0.25f;
    return zoom >= 1.0f ? 1.0f : zoom;
}

float preview_zoom_out(float zoom)
{
    zoom -= 0.25f;
    return zoom <= 0.25f ? 0.25f : zoom;
}

double preview_page_down(double top, double view_height, double picture_height)
{
    top -= view_height;
    // With a view of 500 and a picture of 1200, the top goes 0, -500, then -700 instead of -1000.
    if (view_height - picture_height >= top)
        top = view_height - picture_height;
    return top;
}

double preview_page_up(double top, double view_height)
{
    top += view_height;
    return top >= 0 ? 0 : top;
}

double preview_hscroll_max(double picture_width, double view_width)
{
    return std::max(0.0, picture_width - view_width);
}

bool preview_hscroll_visible(double picture_width, double view_width)
{
    return picture_width > view_width;
}

}  // namespace taviro
