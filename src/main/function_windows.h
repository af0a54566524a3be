#pragma once
// Wires the measurement functions' windows into the main window's registry and dispatch.

namespace taviro {

class frmMain;
struct SharedState;

// Registers every function window and tool window that exists in this build.
void register_function_windows(frmMain& main, SharedState& state);

}  // namespace taviro
