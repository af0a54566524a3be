#pragma once
// Wires the system menu's property setup window into the main window. Bandwidth verification is
// a function of its own (verify_module.h).

namespace taviro {

class frmMain;
struct SharedState;

// Registers "dlgSystem" and the registry's system_setup() lookup.
void register_system_windows(frmMain& main, SharedState& state);

}  // namespace taviro
