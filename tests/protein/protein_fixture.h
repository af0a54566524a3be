#pragma once
// Fresh shared state with the protein defaults, scripted prompts that fail the test on a
// surprise box, and a stand-in result window that prepares its table models from the dialog's
// standards table as the real window will.

#include "core/codes.h"
#include "core/shared_state.h"
#include "doubles/scripted_prompts.h"
#include "protein/dlgProtein.h"
#include "protein/protein_setup.h"
#include "protein/protein_window.h"
#include "platform/text_table_model.h"
#include "prompted_state.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <vector>

namespace taviro::test {

class FakeProteinWindow : public ProteinResultWindow {
public:
    explicit FakeProteinWindow(SharedState& state) : state_(state)
    {
        protein_init_data_area(state.protein_state, fgdData, fgdSample);
    }
    void clear_form() override
    {
        ++clear_count;
        protein_clear_form(state_.protein_state, dialog ? &dialog->standards_table() : nullptr, fgdData,
                           fgdSample);
    }
    void show_data_tab(int tab) override { tabs.push_back(tab); }

    dlgProtein* dialog = nullptr;
    TextTableModel fgdData;
    TextTableModel fgdSample;
    int clear_count = 0;
    std::vector<int> tabs;

private:
    SharedState& state_;
};

class ProteinFixture : public PromptedState {
protected:
    ProteinFixture() : PromptedState(FUNC_PROTEIN), window(state) {}

    // A prepared run of n standards of R replicates with these concentrations, Rs sample replicates.
    void prepare(int n, int R, int Rs, const std::vector<double>& conc, int fit_type = 2)
    {
        ProteinState& p = state.protein_state;
        p.standard_count = int16_t(n);
        p.standard_replicates = int16_t(R);
        p.sample_replicates = int16_t(Rs);
        p.fit_type = int16_t(fit_type);
        TextTableModel standards(n + 1, 2);
        for (int s = 1; s <= n && s <= int(conc.size()); ++s)
            standards.set_text(s, 1, QString::number(conc[std::size_t(s - 1)]));
        protein_clear_form(p, &standards, window.fgdData, window.fgdSample);
    }
    QStringList row(const TextTableModel& t, int r) const
    {
        QStringList out;
        for (int c = 0; c < t.cols(); ++c)
            out << t.text(r, c);
        return out;
    }

    FakeProteinWindow window;
};

}  // namespace taviro::test
