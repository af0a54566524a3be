#pragma once
// Test doubles: a window registry by function code and result windows that count calls.

#include "core/forms.h"

#include <map>

namespace taviro::test {

struct CountingWindow : ResultWindow {
    int zoom_data_calls = 0;
    int clear_form_calls = 0;
    int clear_array_calls = 0;
    int clear_tscan_calls = 0;
    void zoom_data() override { ++zoom_data_calls; }
    void clear_form() override { ++clear_form_calls; }
    void clear_array() override { ++clear_array_calls; }
    void clear_tscan_array() override { ++clear_tscan_calls; }
    QWidget* widget() override { return nullptr; }
};

class TestForms : public Forms {
public:
    std::map<int16_t, ResultWindow*> windows;
    ResultWindow* result_window(int16_t code, bool) override
    {
        const auto it = windows.find(code);
        return it == windows.end() ? nullptr : it->second;
    }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}
};

}  // namespace taviro::test
