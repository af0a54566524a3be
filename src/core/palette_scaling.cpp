// init_colors, GetPixelY, PrtGetPixelY, draw_plot_box, print_greek.

#include "palette_scaling.h"

#include "format.h"
#include "shared_state.h"

#include "platform/drawing_surface.h"
#include "platform/prompts.h"

namespace taviro {

namespace {

// Supplies the curve colours and the geometry of a plot. Colours are packed with red in the lowest
// byte, copied into the shared state by init_colors and unpacked again by color_from_rgb, so
// init_colors must run before curve_color can return the palette. Both value-to-row functions use
// pixel_row and differ only in their top row and in the warning flag they hand it. The box drawn
// by draw_plot_box has the same rows 20 to 300 that GetPixelY returns.
constexpr int32_t rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

constexpr int32_t kPalette[20] = {
    rgb(255, 0, 0),   rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(128, 0, 255), rgb(0, 128, 128),
    rgb(255, 0, 255), rgb(0, 192, 192), rgb(192, 0, 192), rgb(0, 0, 192),   rgb(255, 128, 0),
    rgb(0, 0, 128),   rgb(0, 192, 0),   rgb(255, 192, 0), rgb(0, 128, 0),   rgb(192, 0, 0),
    rgb(128, 128, 0), rgb(255, 0, 128), rgb(128, 0, 0),   rgb(0, 255, 255), rgb(128, 0, 128),
};

// Shared by both mappings: rows top..top + 280.
int32_t pixel_row(bool& warned, double now_value, double hi_v, double lo_v, int32_t top)
{
    const int32_t bottom = top + 280;
    double v = now_value;
    // With a reversed range (lo_v above hi_v) these two limits leave every ordinary value at lo_v,
    // which lands on the bottom row.
    if (v > hi_v)
        v = hi_v;
    if (v < lo_v)
        v = lo_v;
    float r = float((v - lo_v) * 280);  // single precision, as the charts always scaled
    // This test must come before the division below. The flag keeps a redraw with many points from
    // raising one message box per point.
    if (hi_v - lo_v == 0) {
        if (!warned) {
            prompts().message(QStringLiteral("Divide by zero. The data may be wrong!"),
                              QStringLiteral("Warning"), PromptIcon::Critical);
            warned = true;
        }
        return bottom;
    }
    // A usable range re-arms the warning, so the next empty range is reported again.
    warned = false;
    r = float(r / (hi_v - lo_v));
    // Rows grow downwards, so the scaled height is subtracted from the bottom. For value 1 in the
    // range 0 to 4 with top 20, r is 280 / 4 = 70 and the row is 300 - 70 = 230.
    int32_t row = bottom - round_to_long(r);
    if (row < top)
        row = top;
    if (row > bottom)
        row = bottom;
    return row;
}

}  // namespace

void init_colors(SharedState& state)
{
    for (int i = 0; i < 20; ++i)
        state.curve_colors[i] = kPalette[i];
}

QColor color_from_rgb(int32_t value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

QColor curve_color(const SharedState& state, int k)
{
    // Curves count from 1 and the array from 0, so k = 20 reads entry 19.
    if (k < 1 || k > 20)
        return QColor(0, 0, 0);
    return color_from_rgb(state.curve_colors[k - 1]);
}

int32_t GetPixelY(SharedState& state, double now_value, double hi_v, double lo_v)
{
    return pixel_row(state.pixel_y_warned, now_value, hi_v, lo_v, 20);
}

// The result is a whole row number, merely returned as a double.
double PrtGetPixelY(SharedState& state, double now_value, double hi_v, double lo_v)
{
    return pixel_row(state.prt_pixel_y_warned, now_value, hi_v, lo_v, 240);
}

void draw_plot_box(DrawingSurface& pic)
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    pic.clear();
    pic.line(59, 20, 341, 20, black);
    pic.line(59, 20, 59, 300, black);
    pic.line(59, 300, 341, 300, white);
    pic.line(341, 20, 341, 300, white);
    pic.filled_box(60, 21, 340, 299, QColor(255, 255, 224));
    for (int i = 0; i <= 40; ++i) {
        // Ticks stand 7 pixels apart and each eighth is long, so long ones fall 56 pixels apart,
        // at 0, 8, 16, 24, 32 and 40. The last tick reaches row 300 and column 340, the ends of
        // the plot area.
        const bool long_tick = i % 8 == 0;
        const int y = 20 + 7 * i;
        const int x_from = long_tick ? 50 : 55;
        pic.line(x_from, y, 59, y, black);
        pic.line(x_from, y - 1, 59, y - 1, white);
        const int x = 60 + 7 * i;
        const int y_to = long_tick ? 310 : 305;
        pic.line(x - 1, 301, x - 1, y_to, white);
        pic.line(x, 301, x, y_to, black);
    }
}

// Any other kind prints nothing.
void print_greek(DrawingSurface& pic, int16_t kind)
{
    // The letters exist in the current font; no symbol font is needed.
    if (kind == 3)
        pic.print_text(QString(QChar(0x03BB)));
    else if (kind == 4)
        pic.print_text(QString(QChar(0x0394)));
}

}  // namespace taviro
