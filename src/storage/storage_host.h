#pragma once
// What the batch storage asks of the main window: the function menu's procedure of a code.

#include <cstdint>

namespace taviro {

class StorageHost {
public:
    virtual ~StorageHost() = default;

    // What the Function menu does for `function_code` (also for a function without an entry):
    // unloads the function windows, makes the function current, shows its result window and
    // then its parameter dialog modally, unless the function's skip_dialog_once is set, which
    // it clears instead.
    virtual void select_function(int16_t function_code) = 0;
};

}  // namespace taviro
