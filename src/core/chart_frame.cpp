// The empty chart of the active function, and the pieces the functions' frames share.

#include "chart_frame.h"

#include "format.h"
#include "function_module.h"
#include "shared_state.h"

#include "platform/drawing_surface.h"

namespace taviro {
namespace {

// Edges and rows in the frame's chart units: the Y title and labels end at column 45, left of the
// plot area that starts at column 60, and both X rows lie below its bottom row 300.
constexpr double kTitleRight = 45;
constexpr double kXLabelRow = 310;
constexpr double kXTitleRow = 325;

void put(DrawingSurface& pic, double x, double y, const QString& text)
{
    pic.move_to(x, y);
    pic.print_text(text, PrintSep::Adjacent);
}

// Subtracts the measured width, so texts of different lengths all end at the same column.
void put_right(DrawingSurface& pic, double right, double y, const QString& text)
{
    put(pic, right - pic.text_width(text), y, text);
}

}  // namespace

void frame_y_axis(DrawingSurface& pic, const QString& title, double top, double bottom, const QString& fmt)
{
    put_right(pic, kTitleRight, 30, title);
    // From 1 down to 0 this writes 1, 0.8 and so on to 0, at rows 14 to 294, each 6 above its
    // tick.
    for (int i = 0; i <= 5; ++i)
        put_right(pic, kTitleRight, 56 * i + 14, format_number(top - i * (top - bottom) / 5, fmt));
}

void frame_x_labels(DrawingSurface& pic, const std::function<double(int)>& value, const QString& fmt)
{
    for (int i = 0; i <= 5; ++i)
        frame_x_label(pic, 56 * i + 60, format_number(value(i), fmt));
}

void frame_x_label(DrawingSurface& pic, double column, const QString& text)
{
    put(pic, column - pic.text_width(text) / 2, kXLabelRow, text);
}

void frame_x_title(DrawingSurface& pic, const QString& title)
{
    put_right(pic, 340, kXTitleRow, title);
}

void draw_chart_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    // Without a module or a registered frame the picture stays as it was, not even cleared.
    const FunctionModule* module = function_module(state, state.current_function);
    if (module && module->chart_frame)
        module->chart_frame(state, pic, controls);
}

}  // namespace taviro
