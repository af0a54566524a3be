#pragma once
// Wires the functions' windows into the main window's registry.

namespace taviro {

class frmMain;
struct SharedState;

// Registers the go-to-wavelength window, every registered function's windows (through its
// registration in state.modules) and the system setup window.
void register_function_windows(frmMain& main, SharedState& state);

}  // namespace taviro
