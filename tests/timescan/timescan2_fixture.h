#pragma once
// The fixed-interval window on the link over the in-memory line, with the simulated instrument
// when a test puts it there; the registration takes the readings of its route.

#include "sim_link_fixture.h"

#include "timescan/frmTimescan2.h"
#include "timescan/timescan2_module.h"

#include "core/palette_scaling.h"
#include "platform/grid.h"

#include <memory>

namespace taviro::test {

// The registry with the real fixed-interval window; `window` may be reset to unload it.
class Timescan2Forms : public Forms {
public:
    std::unique_ptr<frmTimescan2> window;
    ResultWindow* result_window(int16_t code, bool) override
    {
        return code == FUNC_TIMESCAN2 ? window.get() : nullptr;
    }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}
};

class Timescan2Fixture : public SimLinkFixture {
protected:
    Timescan2Fixture()
    {
        modules = {&timescan2_module()};
        open();
        init_colors(state);
        state.forms = &ts_forms;
        state.comm = &link->serial();
        set_band_darks();
        Timescan2State& r = state.timescan2_state;
        r.measure_mode = 0;
        r.wavelength_text = "500";
        r.low_value = 0;
        r.high_value = 3;
        r.stop_time = 60;
        r.sampling_interval = 1;
        r.delay_time = 0;
        r.zero_done = true;
        r.overlay_screen = 1;
        state.current_function = FUNC_TIMESCAN2;
        state.reply_route = ROUTE_MAIN;
        state.reference_signal.fill(20000);
        ts_forms.window = std::make_unique<frmTimescan2>(state);
        win().set_form_visible(true);
    }
    ~Timescan2Fixture() override
    {
        state.forms = nullptr;
        ts_forms.window.reset();
        sim.reset();
    }

    frmTimescan2& win() { return *ts_forms.window; }
    TextTableModel& table() { return win().fgdTrack->table(); }

    // The toolbar's buttons as the main window runs them for function 13.
    void toolbar(ToolbarAction action)
    {
        if (action == ToolbarAction::Zero) {
            main_form.set_panel_text(6, "Preparing...");
            main_form.toolbar_disable_function();
        } else if (action == ToolbarAction::Read) {
            main_form.set_panel_text(6, "Preparing...");
            state.reply_route = ROUTE_TIMESCAN2;
        }
        timescan2_module().actions.at(action)(state);
    }

    // The reference at every nm as the blank gives it, so a blank reads 0 A.
    void reference_from_sim()
    {
        for (int i = 0; i < 791; ++i)
            state.reference_signal[size_t(i)] = sim->instrument().optics().blank_signal(320 + i);
    }

    // `n` readings handed to the window as the reply handler hands them.
    void feed(int n, double value)
    {
        for (int i = 0; i < n; ++i)
            win().show_data(value);
    }

    Timescan2Forms ts_forms;
};

}  // namespace taviro::test
