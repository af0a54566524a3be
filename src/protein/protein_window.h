#pragma once
// What the protein parameter dialog asks of the protein result window.

namespace taviro {

class ProteinResultWindow {
public:
    virtual ~ProteinResultWindow() = default;
    // clear_form: prepares a new run from the parameter dialog's standards table as it stands.
    virtual void clear_form() = 0;
    // Selects tab 1 "Standard data" or 2 "Sample data" of tspData and runs tspData_Click.
    virtual void show_data_tab(int tab) = 0;
};

}  // namespace taviro
