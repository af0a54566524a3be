#pragma once
// What every window may ask of the main window: the link, the toolbar states, menus, status bar.
// Declared here so lower folders can call upward; the main window implements it.

#include <QString>
#include <cstdint>

class QSize;
class QWidget;

namespace taviro {

// How the start-up sequence the port dialog began came to an end.
enum class StartupEnd {
    OnLine,     // it ran to the live reading at the preset position
    BrokenOff,  // the port did not open, or the instrument fell silent or hung up
    Stopped,    // the instrument failed its zero search or gave a gain table it cannot use
};

class MainForm {
public:
    virtual ~MainForm() = default;

    // Builds the command and queues it (or writes it at once for connect and the ready query).
    virtual void send_message(int16_t command) = 0;
    // The Lambda window's Zero: the go-to-and-zero command for target_wavelength, whose zero is
    // the Lambda window's, not the current function's.
    virtual void send_lambda_zero() = 0;

    // The toolbar states: each sets all sixteen buttons, the status bar, the menus and `measuring`.
    virtual void toolbar_disable_function() = 0;
    virtual void toolbar_enable_stop() = 0;
    virtual void toolbar_enable_function() = 0;
    // The current function's own state at the end of its run, as its registration gives it
    // (end_of_run); a function without one leaves the toolbar as it is.
    virtual void toolbar_enable_end_of_run() = 0;

    virtual void enable_menus() = 0;
    virtual void disable_menus() = 0;
    virtual void set_status_bar_enabled(bool enabled) = 0;

    // Status bar panels 1..6.
    virtual void set_panel_text(int panel, const QString& text) = 0;
    virtual QString panel_text(int panel) const = 0;
    // Sets a panel's text and paints it at once, for progress texts of a step that keeps the
    // event loop from running until it ends.
    virtual void show_panel_text_now(int panel, const QString& text) { set_panel_text(panel, text); }

    // A pending zero ended (stored or not): windows that waited on it offer their buttons again.
    virtual void zero_ended() {}
    // The start-up ended: a function window still open when the port was opened again is the
    // current function again, so its results can still be kept. Nothing by default.
    virtual void startup_ended(StartupEnd how) {}

    // The window that owns modal windows and is input-blocked while a scan waits.
    virtual QWidget* widget() = 0;

    // Every function window and dialog unloaded, Setup, Zero and Read offered; nothing by default.
    virtual void unload_form() {}
    // The result window of a function code shown (not modal), as the function menu shows it.
    virtual void show_result_window(int16_t function_code) {}
    // A shown result window grown to at least `wanted` (its own size, not its frame's) when what
    // it shows needs more room than it opened with, the main window growing first within the
    // screen as when a result window opens; within the client area. Nothing by default.
    virtual void grow_result_window(QWidget* window, const QSize& wanted) {}
    // A parameter dialog (its registry name) shown modally over the main window, as the function
    // menu shows it: OK leaves it loaded and hidden, any other way out unloads it. Nothing by default.
    virtual void run_dialog(const QString& name) {}
};

}  // namespace taviro
