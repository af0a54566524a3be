#pragma once
// Result windows that count calls, for tests that hand them to the shared registry (fakes.h).

#include "fakes.h"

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

// The registry of these tests is the shared one; the name stays for the tests that use it so.
using TestForms = FakeForms;

}  // namespace taviro::test
