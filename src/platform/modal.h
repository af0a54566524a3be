#pragma once
// One seam for every modal show and every blocking wait, so tests can drive them.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace taviro {

// Shows a dialog modally (QDialog::exec) unless a test handler is installed; returns the result code.
// While it is shown and enabled it waits for the operator (see OperatorWait).
int run_modal(QDialog* dialog);

// One of the program's own modal windows (message box, input box, dialog) waiting for the
// operator, for as long as this object lives. While any waits, no silence clock counts: the
// time the operator takes is not the instrument's. A dialog that is disabled (it waits for the
// instrument itself) does not count meanwhile; without a window the wait always counts.
class OperatorWait {
public:
    explicit OperatorWait(QWidget* window = nullptr);
    ~OperatorWait();
    OperatorWait(const OperatorWait&) = delete;
    OperatorWait& operator=(const OperatorWait&) = delete;
};

// True while a modal window waits for the operator.
bool operator_waiting();

// A shown modal window that waits for the device, not the operator, while `waiting` holds (a
// window that shows the instrument's live reading): it counts as no operator's wait meanwhile,
// and its closing restarts no silence clock.
void set_waiting_on_device(QWidget* window, bool waiting);

// For a silence clock: interrupted() is true while a modal window waits for the operator and
// once more after such waits ended, so the clock starts again from 0 when the window closes.
class OperatorWatch {
public:
    OperatorWatch();
    bool interrupted();

private:
    long long seen_ended_;
};

// A test handler receives the dialog already set up but not shown, and returns its result code.
using ModalHandler = std::function<int(QDialog*)>;
ModalHandler set_modal_handler(ModalHandler handler);

// The blocking wait window: runs a nested event loop with `blocked` (the main window) input-blocked
// until `done()` is true, checked after every round of events (`done` must change only through
// events), or until `idle_timeout_ms` pass with `activity()` unchanged and no modal window waiting
// for the operator (the idle time starts again from 0 when it closes). Returns false on time-out.
struct WaitSpec {
    QWidget* blocked = nullptr;
    std::function<bool()> done;
    std::function<long long()> activity;  // e.g. a received-byte counter; null: no time-out
    int idle_timeout_ms = 10000;
};
bool wait_until(const WaitSpec& wait);

}  // namespace taviro
