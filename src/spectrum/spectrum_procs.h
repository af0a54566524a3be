#pragma once
// What the scan run and the analysis tool windows ask of the spectrum window. The window
// implements it; its display procedures carry the same names as in the result-window set.

#include <cstdint>

namespace taviro {

class SpectrumProcs {
public:
    virtual ~SpectrumProcs() = default;

    // Display and store (see the spectrum window).
    virtual void init() = 0;
    virtual void zoom_cursor() = 0;
    virtual void zoom_data() = 0;
    virtual void zoom_auto() = 0;
    virtual void set_track(bool flag_visible) = 0;
    virtual void clear_array() = 0;
    virtual void save_org_data(int16_t datacount) = 0;
    virtual void load_org_data(int16_t intDataset, int16_t intNum, double dblData) = 0;
    virtual void init_data_area() = 0;
    // Extends the live plot of the curve being scanned.
    virtual void draw_data() = 0;
    // The empty chart frame (the chart is cleared).
    virtual void draw_empty_chart() = 0;
    // Cross-hair lines 0 and 1 hidden while a scan runs.
    virtual void hide_track() = 0;
    virtual void search_peak() = 0;
    virtual void search_valley() = 0;

    // Filters of the active curve.
    virtual void Smooth9Point() = 0;
    virtual void Smooth17Point() = 0;
    virtual void Derivate17Point1st() = 0;
    virtual void Derivate17Point2nd() = 0;
    virtual void Derivate17Point3rd() = 0;
    virtual void Derivate17Point4th() = 0;
};

}  // namespace taviro
