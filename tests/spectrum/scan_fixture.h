#pragma once
// A spectrum scan against the simulated instrument on the in-memory line: the link with its
// timer and wait window stepped by the test, the spectrum registration and window for the
// dispatcher.

#include "../link/sim_link_fixture.h"

#include "chart/chart_picture.h"
#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_module.h"

#include "core/palette_scaling.h"
#include "link/protocol.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <memory>

namespace taviro::test {

// The registry with the real spectrum window.
class SpectrumForms : public Forms {
public:
    ResultWindow* window = nullptr;
    std::function<void()> on_hide_wait_window;
    ResultWindow* result_window(int16_t code, bool) override { return code == FUNC_SPECTRUM ? window : nullptr; }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override
    {
        if (on_hide_wait_window)
            on_hide_wait_window();
    }
};

class ScanFixture : public SimLinkFixture {
protected:
    ScanFixture()
    {
        modules = {&spectrum_module()};
        open();
        start_sim(11);
        init_colors(state);
        state.forms = &spectrum_forms;
        state.comm = &link->serial();
        spectrum_forms.on_hide_wait_window = [this] { link->hide_wait_window(); };
        // Band darks as the start-up sequence leaves them.
        for (int b = 0; b < 5; ++b)
            state.band_dark[b] = int32_t(sim::Optics::dark_by_gain[sim::Optics::gain_of_band[b]]);
        SpectrumState& s = state.spectrum_state;
        s.start_wavelength = 400;
        s.stop_wavelength = 800;
        s.low_value = 0;
        s.high_value = 3;
        s.scan_speed = 1;
        s.overlay_screen = 1;
        state.current_function = FUNC_SPECTRUM;
        state.reply_route = ROUTE_MAIN;
        window = std::make_unique<frmSpectrum>(state);
        spectrum_forms.window = window.get();
    }
    ~ScanFixture() override
    {
        state.forms = nullptr;
        window.reset();
        sim.reset();
    }

    // The toolbar's Zero and Read for the spectrum.
    void zero()
    {
        main_form.set_panel_text(6, "Preparing...");
        main_form.toolbar_disable_function();
        state.reply_route = ROUTE_SPECTRUM;
        window->read_base_line();
    }
    void read()
    {
        main_form.set_panel_text(6, "Preparing...");
        state.reply_route = ROUTE_SPECTRUM;
        window->read();
    }
    // Every point of the running scan is in (a sample scan's last point follows its end).
    bool scan_done() const
    {
        const SpectrumState& s = state.spectrum_state;
        return s.received_points > s.scan_points;
    }

    SpectrumForms spectrum_forms;
    std::unique_ptr<frmSpectrum> window;
};

}  // namespace taviro::test
