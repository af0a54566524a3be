#pragma once
// Wires the functions' windows into the main window's registry.

namespace taviro {

class frmMain;
struct SharedState;

// Registers the windows every function shares: the go-to-wavelength window, and the one zoom
// dialog, laid out for the current function by its registration's zoom axes.
void register_shared_windows(frmMain& main, SharedState& state);

// Registers the shared windows, every registered function's windows (through its registration
// in state.modules) and the system setup window.
void register_function_windows(frmMain& main, SharedState& state);

}  // namespace taviro
