#pragma once
// The start routine: splash, settings, main window, colours, port dialog.

#include "platform/serial_control.h"

#include <memory>

namespace taviro {

class FormRegistry;
class frmMain;
struct SharedState;

struct StartOptions {
    int splash_pause_ms = 1000;  // the blocking pause while the splash shows
    std::unique_ptr<SerialBackend> backend;  // null: real serial devices
    bool show_port_dialog = true;
};

// Runs the start routine and returns the shown main window; the caller runs the event loop.
// The port dialog is shown modally before it returns (unless options say not to).
std::unique_ptr<frmMain> start_program(SharedState& state, StartOptions options = {});

// A "System Message" box for each window name registered twice (the start shows them).
void report_duplicate_windows(const FormRegistry& forms);

}  // namespace taviro
