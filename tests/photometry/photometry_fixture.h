#pragma once
// Fresh shared state with the photometry defaults and registration, a recording main window, a
// registry that loads the real result window, and scripted prompts that fail the test on a
// surprise box.

#include "fakes.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "photometry/frmPhotometry.h"
#include "photometry/photometry_module.h"
#include "doubles/scripted_prompts.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace taviro::test {

class PhotometryForms : public Forms {
public:
    explicit PhotometryForms(SharedState& state) : state_(state) {}
    ResultWindow* result_window(int16_t function_code, bool load) override
    {
        if (function_code != FUNC_PHOTOMETRY)
            return nullptr;
        if (!window && load)
            window = std::make_unique<frmPhotometry>(state_);
        return window.get();
    }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}

    std::unique_ptr<frmPhotometry> window;

private:
    SharedState& state_;
};

class PhotometryFixture : public ::testing::Test {
protected:
    PhotometryFixture() : main_form(&state), forms(state)
    {
        state.main_form = &main_form;
        state.forms = &forms;
        state.modules = &modules;
        state.current_function = FUNC_PHOTOMETRY;
        state.reply_route = ROUTE_MAIN;
        state.link_ready = true;
    }

    void TearDown() override
    {
        expect_prompts_settled(prompts);
    }

    frmPhotometry& win()
    {
        return *static_cast<frmPhotometry*>(forms.result_window(FUNC_PHOTOMETRY, true));
    }

    // What the toolbar's Zero and Read do for photometry before they call the window.
    void toolbar_zero()
    {
        main_form.set_panel_text(6, "Preparing...");
        main_form.toolbar_disable_function();
        state.photometry_state.zeroing = true;
        state.reply_route = ROUTE_PHOTOMETRY;
        win().zero();
    }
    void toolbar_read()
    {
        main_form.set_panel_text(6, "Preparing...");
        state.photometry_state.zeroing = false;
        state.reply_route = ROUTE_PHOTOMETRY;
        win().read();
    }

    ScriptedPrompts prompts;
    FunctionModules modules{&photometry_module()};
    SharedState state;
    FakeMainForm main_form;
    PhotometryForms forms;
};

}  // namespace taviro::test
