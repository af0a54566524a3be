#pragma once
// One measurement function's registration: what the main window, the link, the storage frame
// and the chart frame need of it. Each function folder hands the program one FunctionModule;
// main/function_modules.cpp lists them, and state.modules reaches the list.

#include "toolbar_row.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace taviro {

class ChartFrameControls;
class DrawingSurface;
class Forms;
class FunctionBatches;
class ResultWindow;
// Declared in link/route_readings.h: what the link does with the readings routed to a function.
class RouteReadings;
struct SharedState;
// Declared in chart/zoom_dialog_calc.h: a function's chart ranges as the zoom dialog shows them.
struct ZoomAxes;

// The toolbar's buttons as the functions see them.
enum class ToolbarAction { Setup, Zero, Read, Stop, Auto, Zoom, Original, Peak, Smooth, Derivative, ScanAdd, Color, Report, Print };

// The action of a toolbar button's key ("Setup", "Zero", ..., "Scan add", "Report", "Print");
// keys compare exactly, and an unknown key has none.
std::optional<ToolbarAction> toolbar_action(const QString& key);

using FunctionStep = std::function<void(SharedState&)>;

// A function's entry in the main window's Function menu; choosing it selects the function.
struct MenuEntry {
    QString name;     // the action's object name ("mnuFunc...")
    QString caption;  // as the menu shows it
    int place = 0;    // entries stand in the menu by place, lowest first
};

struct FunctionModule {
    int16_t code = 0;           // its FUNC_... code
    QString function_name;      // FunctionName of its batches, in capitals; empty: it has none
    int16_t reading_route = 0;  // ROUTE_... its zero and readings take; 0: none
    QString window;             // registry name of its result window ("frm...")
    QString dialog;             // registry name of its parameter dialog; empty: none
    // Print, preview and export reach its result window; false: "The function is not available!".
    bool reports = true;
    // Its Function menu entry; none: it is selected otherwise (a batch load, another dialog).
    std::optional<MenuEntry> menu;

    // Its skip_dialog_once; null: it has none.
    std::function<bool*(SharedState&)> skip_flag;
    // Registers the factories of its windows (result window, parameter dialog, tool windows).
    std::function<void(SharedState&, Forms&)> register_windows;
    // Runs once its result window is shown.
    std::function<void(QWidget*)> after_show;

    // What its toolbar buttons do after the main window's common steps (Zero: "Preparing..."
    // and the disabled toolbar; Read: "Preparing..." and reply_route set to reading_route).
    // An action without an entry does nothing; Setup without one runs the parameter dialog,
    // Report and Print are the File menu's.
    std::map<ToolbarAction, FunctionStep> actions;
    // What the one zoom dialog shows and OK writes of its chart, and whose window OK redraws;
    // with it and no Zoom action of its own, the toolbar's Zoom shows that dialog.
    ZoomAxes (*zoom_axes)(SharedState&) = nullptr;

    // Draws its empty chart (draw_chart_frame while it is current); null: it has no chart.
    void (*chart_frame)(SharedState&, DrawingSurface&, ChartFrameControls*) = nullptr;

    // The link's handling of the readings on reading_route and of its scans' replies while it is
    // current; null: readings only count.
    const RouteReadings* readings = nullptr;
    // Its toolbar state at the end of a run (the main window's toolbar_enable_end_of_run), also
    // after a batch load and when the instrument falls silent; none: the toolbar stays as it is.
    std::optional<ToolbarStateRow> end_of_run;

    // True when the next Read would go against a reference taken without light (at any of its
    // wavelengths); the toolbar's Read is then refused before anything changes. Null: never.
    std::function<bool(const SharedState&)> read_without_light;
    // Its own refusals and questions before a Zero or a Read, asked ahead of the common steps:
    // false ends the press there, having told the operator, so panel 6 never reads
    // "Preparing..." for a command that is not sent. Null: none.
    std::function<bool(SharedState&)> zero_allowed;
    std::function<bool(SharedState&)> read_allowed;

    // Its batch rows; null: its batch commands store and load nothing.
    const FunctionBatches* batches = nullptr;
    // The export's and "Save data"'s "The data is empty!"; null: never empty.
    std::function<bool(SharedState&)> data_empty;
};

// The registrations of the program, in the order the list gives them.
class FunctionModules {
public:
    FunctionModules() = default;
    FunctionModules(std::initializer_list<const FunctionModule*> modules) : modules_(modules) {}
    explicit FunctionModules(std::vector<const FunctionModule*> modules) : modules_(std::move(modules)) {}

    // nullptr when no registration has that function code, or that reading route.
    const FunctionModule* find(int16_t function_code) const;
    const FunctionModule* by_route(int16_t route) const;
    const std::vector<const FunctionModule*>& all() const { return modules_; }

private:
    std::vector<const FunctionModule*> modules_;
};

// The registration of `function_code` in state.modules; nullptr when there is none.
const FunctionModule* function_module(const SharedState& state, int16_t function_code);

// The FunctionName of the current function's batches; empty when it has none.
QString batch_function_name(const SharedState& state);

// The result window of `function_code`, loaded hidden when needed; nullptr without one.
ResultWindow* function_window(SharedState& state, int16_t function_code);
// Runs one procedure of that window; a failing procedure is logged and the caller goes on.
void call_window(SharedState& state, int16_t function_code, void (ResultWindow::*procedure)());

}  // namespace taviro
