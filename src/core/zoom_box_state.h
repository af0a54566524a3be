#pragma once
// ZoomBoxState: the rubber-band rectangle of a chart, in chart units (pixels): first corner where
// the left button went down, second where it came up.

#include <cstdint>

namespace taviro {

struct ZoomBoxState {
    int16_t zoom_x1 = 0;
    int16_t zoom_y1 = 0;
    int16_t zoom_x2 = 0;
    int16_t zoom_y2 = 0;
};

}  // namespace taviro
