#pragma once
// What the quantitation parameter dialog asks of the quantitation result window.

namespace taviro {

class QuantResultWindow {
public:
    virtual ~QuantResultWindow() = default;
    // Rebuilds the run from the parameter dialog as it stands.
    virtual void clear_form() = 0;
    // Selects tab 1 "Standard data" or 2 "Sample data" and shows that page.
    virtual void show_data_tab(int tab) = 0;
};

}  // namespace taviro
