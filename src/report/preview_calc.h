#pragma once
// The report preview's arithmetic: zoom steps and page scrolling (positions in any one unit).

namespace taviro {

// Zoom in and out by 0.25 within 0.25..1.0.
float preview_zoom_in(float zoom);
float preview_zoom_out(float zoom);

// The picture's top (0 or negative, relative to the viewport) after "PageDn" and "PageUp".
// PageDn stops where the bottom of the last page meets the bottom of the viewport; a picture
// shorter than the viewport is moved down until its bottom meets the viewport's.
double preview_page_down(double top, double view_height, double picture_height);
double preview_page_up(double top, double view_height);

// The horizontal scroll bar's range: shown only when the picture is wider than the viewport.
double preview_hscroll_max(double picture_width, double view_width);
bool preview_hscroll_visible(double picture_width, double view_width);

}  // namespace taviro
