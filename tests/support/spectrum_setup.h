#pragma once
// The spectrum record the tests start from: 400 to 800 nm, 0 to 3 ABS; and the fixture of the
// chart dialogs' tests, which adds a registry of counting result windows and scripted prompts.

#include "counting_forms.h"

#include "core/codes.h"
#include "core/shared_state.h"
#include "doubles/scripted_prompts.h"

#include <gtest/gtest.h>
#include <map>

namespace taviro::test {

inline void set_spectrum_400_800(SpectrumState& s)
{
    s.start_wavelength = 400;
    s.stop_wavelength = 800;
    s.low_value = 0;
    s.high_value = 3;
}

// An ABS chart of the 400-800 nm record, shown whole (a 400 nm span); the Y range is the test's.
inline void show_400_800_abs(SpectrumState& s)
{
    s.measure_mode = 0;
    s.start_wavelength = 400;
    s.stop_wavelength = 800;
    s.display_start = 400;
    s.display_stop = 800;
    s.display_span = 400;
}

// The 400-800 nm record shown whole (3 ABS high), scanned at speed 1 with overlay, and a counting
// window registered for each function that draws a chart.
class ChartWindowsFixture : public ::testing::Test {
protected:
    ChartWindowsFixture()
    {
        state.forms = &forms;
        for (int16_t code : {FUNC_SPECTRUM, FUNC_TIMESCAN, FUNC_KINETIC, FUNC_TIMESCAN2})
            forms.windows[code] = &windows[code];
        SpectrumState& s = state.spectrum_state;
        set_spectrum_400_800(s);
        s.scan_speed = 1;
        s.overlay_screen = 1;
        s.display_start = 400;
        s.display_stop = 800;
        s.display_high = 3;
        s.report_text = {"My laboratory", "Sample", "Operator", ""};
    }

    SharedState state;
    FakeForms forms;
    std::map<int16_t, CountingWindow> windows;
    ScriptedPrompts prompts;
};

}  // namespace taviro::test
