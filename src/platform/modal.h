#pragma once
// One seam for every modal show and every blocking wait, so tests can drive them.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace taviro {

// Shows a dialog modally (QDialog::exec) unless a test handler is installed; returns the result code.
int run_modal(QDialog* dialog);

// A test handler receives the dialog already set up but not shown, and returns its result code.
using ModalHandler = std::function<int(QDialog*)>;
ModalHandler set_modal_handler(ModalHandler handler);

// The blocking wait window: runs a nested event loop with `blocked` (the main window) input-blocked
// until `done()` is true, checked whenever events were processed and at least every 20 ms,
// or until `idle_timeout_ms` pass with `activity()` unchanged. Returns false on time-out.
struct WaitSpec {
    QWidget* blocked = nullptr;
    std::function<bool()> done;
    std::function<long long()> activity;  // e.g. a received-byte counter; null: no time-out
    int idle_timeout_ms = 10000;
};
bool wait_until(const WaitSpec& wait);

}  // namespace taviro
