#pragma once
// Wires the system menu's windows (property setup, bandwidth verification) into the main window.

namespace taviro {

class frmMain;
struct SharedState;

// Registers "dlgSystem" (and the registry's system_setup() lookup) and "frmVerify" as the
// result window of FUNC_VERIFY, shown with its picture visible.
void register_system_windows(frmMain& main, SharedState& state);

}  // namespace taviro
