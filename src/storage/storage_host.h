#pragma once
// What the batch storage asks of the main window: the function-menu procedures and the function
// windows' controls that the result-window interface does not carry.

#include "core/report_texts.h"

#include <cstdint>

namespace taviro {

class Grid;

class StorageHost {
public:
    virtual ~StorageHost() = default;

    // The function-menu procedure of `function_code` (mnuFuncPhotometry_Click,
    // mnuFuncSpectrum_Click, ..., select_timescan2): unloads the function windows, makes the
    // function current, shows its result window and then its parameter dialog modally, unless
    // the function's skip_dialog_once is set, which it clears instead.
    virtual void select_function(int16_t function_code) = 0;

    // The parameter dialog's reload_parameter (dlgPhotometry, dlgSpectrum, ...); the dialog is
    // loaded hidden when it is not loaded, and stays hidden.
    virtual void reload_parameter(int16_t function_code) = 0;

    // The current texts of the parameter dialog's txtReport(0..3); a dialog that is not loaded
    // is loaded hidden first, which fills the boxes from the function's record.
    virtual ReportTexts report_texts(int16_t function_code) = 0;

    // The result table whose cell texts the function's batches store and "Save data" tests
    // (photometry: frmPhotometry.fgdData); the result window is loaded when needed. nullptr
    // when the function has none.
    virtual Grid* result_grid(int16_t function_code) = 0;
};

}  // namespace taviro
