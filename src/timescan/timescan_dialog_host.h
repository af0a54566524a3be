#pragma once
// The time scan result windows and the main window as the time scan parameter dialog reaches
// them; the function registration implements it, tests fake it.

#include <cstdint>

namespace taviro {

class TimescanDialogHost {
public:
    virtual ~TimescanDialogHost() = default;
    // clear_form of the result window of FUNC_TIMESCAN or FUNC_TIMESCAN2, which is loaded first
    // when it is not loaded.
    virtual void clear_form(int16_t function_code) = 0;
    // The main window's unload_form: every function window and dialog is unloaded. The time scan
    // dialog calls it from inside its OK, so the dialog itself goes once that has returned.
    virtual void unload_form() = 0;
    // Shows the result window of the function code (not modal) and calls its set_form_visible(true).
    virtual void show_result_window(int16_t function_code) = 0;
};

}  // namespace taviro
