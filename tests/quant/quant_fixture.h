#pragma once
// Fresh shared state with the quantitation defaults, scripted prompts that fail the test on a
// surprise box, and a stand-in result window that rebuilds its table models and a recording
// picture from the dialog as the real window will.

#include "core/codes.h"
#include "core/shared_state.h"
#include "doubles/recording_surface.h"
#include "doubles/scripted_prompts.h"
#include "quant/dlgQuant.h"
#include "quant/quant_setup.h"
#include "quant/quant_window.h"
#include "platform/text_table_model.h"
#include "prompted_state.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <vector>

namespace taviro::test {

class FakeQuantWindow : public QuantResultWindow {
public:
    explicit FakeQuantWindow(SharedState& state) : state_(state)
    {
        init_data_area(state.quant_state, fgdData, fgdSample);
    }
    void clear_form() override
    {
        ++clear_count;
        pic.clear_ops();
        QuantDialogSource source;
        if (dialog)
            source = dialog->dialog_source();
        quant_clear_form(state_, source, fgdData, fgdSample, pic);
    }
    void show_data_tab(int tab) override { tabs.push_back(tab); }

    dlgQuant* dialog = nullptr;
    TextTableModel fgdData;
    TextTableModel fgdSample;
    RecordingSurface pic{1, 380, 380};
    int clear_count = 0;
    std::vector<int> tabs;

private:
    SharedState& state_;
};

class QuantFixture : public PromptedState {
protected:
    QuantFixture() : PromptedState(FUNC_QUANTITATIVE), window(state) {}

    FakeQuantWindow window;
};

}  // namespace taviro::test
