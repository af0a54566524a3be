#pragma once
// The set of result-window procedures and the window registry. The toolbar and the reply
// dispatcher call windows only through these; a procedure a window lacks does nothing.

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace taviro {

class TextTableModel;

class ResultWindow {
public:
    virtual ~ResultWindow() = default;

    // Toolbar and File menu.
    virtual void zero() {}
    virtual void read() {}
    virtual void read_base_line() {}
    virtual void read_standard() {}
    virtual void read_sample() {}
    virtual void stop_now() {}
    virtual void zoom_auto() {}
    virtual void zoom_data() {}
    virtual void search_peak() {}
    virtual void search_valley() {}
    virtual void smooth_data() {}
    virtual void clear_form() {}
    virtual void print_report() {}
    virtual void report_make(double zoom_factor) {}
    virtual void ExportExcel() {}
    virtual void QuickPrintGraph() {}
    virtual void QuickPrintData() {}

    // Chart and curve store of the spectrum and time-scan windows (toolbar "Original", batch
    // load, curve visibility window).
    virtual void init() {}
    virtual void zoom_cursor() {}
    virtual void set_track(bool flag_visible) {}
    virtual void copy_org_data() {}
    virtual void clear_array() {}
    virtual void clear_tscan_array() {}
    virtual void save_org_data(int16_t datacount) {}
    virtual void load_org_data(int16_t intDataset, int16_t intNum, double dblData) {}

    // Reply dispatcher.
    virtual void show_zero() {}
    virtual void show_data(double value) {}
    virtual void show_base_line(double value) {}
    // The instrument reported the end of a scan (however many points came).
    virtual void scan_completed() {}
    // The instrument fell silent, or the line went, while this window's run waited for it: the
    // run ends. What the run took stays, except a part the window keeps only whole (a short
    // photometry row), which goes.
    virtual void instrument_silent() {}

    // The window's result table (photometry: fgdData's cell texts), which its batches store and
    // its "data is empty" rule reads; nullptr when it has none.
    virtual TextTableModel* result_table() { return nullptr; }

    virtual QWidget* widget() = 0;
};

// What a window factory hands the registry: the new hidden window and, for a result window, its
// procedures.
struct CreatedWindow {
    QWidget* widget = nullptr;
    ResultWindow* result = nullptr;
};
using WindowFactory = std::function<CreatedWindow()>;

// A window's place in the order a function switch closes windows (lower first; equal places in
// the order they were registered): the go-to-wavelength window 0, result windows 100..199, the
// report preview 200, the zoom dialog 210, parameter dialogs 300..399, system setup 400. A
// window registered without a place closes after all of these.
struct UnloadPlace {
    int rank = 1000;
};

// System setup's procedures that the reply dispatcher calls.
class SystemSetupProcs {
public:
    virtual ~SystemSetupProcs() = default;
    virtual void enable_function(bool enabled) = 0;
    virtual void enable_ZeroSearch() = 0;
    virtual void check_light_level(double mean) = 0;
    // A request of the dialog waits for the instrument: replies are taken for it only meanwhile.
    virtual bool request_pending() const = 0;
    // The instrument fell silent, or the line went: a request that waited ends unanswered, and
    // the dialog offers what it offered before the request, and its Exit.
    virtual void instrument_silent() = 0;
};

// Window registry: windows other code touches before they are shown live here.
class Forms {
public:
    virtual ~Forms() = default;
    // The result window of a function code (a function's, FUNC_VERIFY's):
    // `load` creates it hidden when it is not loaded; without it a window that is gone gives nullptr.
    virtual ResultWindow* result_window(int16_t function_code, bool load) = 0;
    // System setup when it is loaded, else nullptr.
    virtual SystemSetupProcs* system_setup() = 0;
    // Hides the blocking wait window (scan end, last bandwidth point).
    virtual void hide_wait_window() = 0;

    // Windows by registry name (a function's "frm..." and "dlg...", "dlgZoom", ...), as the
    // function modules register and reach them. A registry without names answers nullptr.
    // Registers the factory of `name`; a result window also gives its function code. Each name
    // is registered once: a second registration is an error the registry reports. Every
    // registered window closes on a function switch, at `place`.
    virtual void register_window(const QString& name, WindowFactory make, int16_t function_code = 0,
                                 UnloadPlace place = {}) {}
    // The window, created hidden when it is not loaded; nullptr when the name is not registered.
    virtual QWidget* ensure_loaded(const QString& name) { return nullptr; }
    // The window when it is loaded, else nullptr.
    virtual QWidget* loaded(const QString& name) const { return nullptr; }
};

}  // namespace taviro
