#pragma once
// The time scan parameter dialog in the window registry, reaching the result windows and the
// main window through a TimescanDialogHost. Both time scans use it; the fixed-span scan's
// registration registers it.

namespace taviro {

class Forms;
struct SharedState;

// Registers "dlgTimescan"; its host lives as long as the registration.
void register_timescan_dialog(SharedState& state, Forms& forms);

}  // namespace taviro
