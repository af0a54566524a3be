#pragma once
// A spectrum scan against the simulated instrument on the in-memory line: the link with its
// timer and wait window stepped by the test, the spectrum registration and window for the
// dispatcher.

#include "sim_link_fixture.h"
#include "spectrum_setup.h"

#include "chart/chart_picture.h"
#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_module.h"

#include "core/palette_scaling.h"
#include "link/protocol.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <memory>

namespace taviro::test {

class ScanFixture : public SimLinkFixture {
protected:
    ScanFixture()
    {
        modules = {&spectrum_module()};
        open();
        start_sim(11);
        init_colors(state);
        state.comm = &link->serial();
        set_band_darks();
        SpectrumState& s = state.spectrum_state;
        set_spectrum_400_800(s);
        s.scan_speed = 1;
        s.overlay_screen = 1;
        state.current_function = FUNC_SPECTRUM;
        state.reply_route = ROUTE_MAIN;
        window = std::make_unique<frmSpectrum>(state);
        // The registry hands out the real spectrum window.
        forms.windows[FUNC_SPECTRUM] = window.get();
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

    std::unique_ptr<frmSpectrum> window;
};

}  // namespace taviro::test
