// The program's function registrations, each found through the list: code, batch name, route,
// windows, toolbar actions, batches, end-of-run toolbar state; and the toolbar keys' actions.
#include "fakes.h"

#include "chart/zoom_dialog_calc.h"
#include "core/codes.h"
#include "core/function_module.h"
#include "main/function_modules.h"

#include <gtest/gtest.h>
#include <set>

namespace taviro::test {
namespace {

using A = ToolbarAction;

// Rows fill these fields by position, so a field added in the middle shifts each value after it,
// and two neighbouring bools swapped in a row still compile. Strings stand for "none" when empty
// and must not be null, since the test reads the first character of menu. A route of 0 likewise
// means none.
struct ModuleCase {
    const char* name;
    int16_t code;
    const char* function_name;  // "" : no batches
    int16_t route;
    const char* window;
    const char* dialog;
    std::set<ToolbarAction> actions;
    bool windows;  // registers its windows (the functions built so far)
    bool batches;
    bool reports;
    std::set<int> end_of_run;  // the positions its end-of-run state enables (separators 5, 14 included)
    bool zoom;                 // its chart's ranges go to the one zoom dialog
    const char* menu;          // its Function menu entry's object name and caption; "": none
    const char* caption;
};

// Positions count from 1, as in end_of_run. The sets of these rows are compared whole, so a button
// enabled beyond them fails the test just as a missing one does.
const std::set<int> reports_only = {1, 2, 3, 5, 14, 15, 16};
// The positions of reports_only plus 6, 7 and 8.
const std::set<int> time_chart = {1, 2, 3, 5, 6, 7, 8, 14, 15, 16};

// Codes, non-zero routes and non-empty batch names must differ from row to row, but a dialog may
// serve two functions: Timescan and Timescan2 both name dlgTimescan.
const ModuleCase module_cases[] = {
    {"Photometry", FUNC_PHOTOMETRY, "PHOTOMETRY", ROUTE_PHOTOMETRY, "frmPhotometry", "dlgPhotometry",
     {A::Zero, A::Read, A::Stop}, true, true, true, reports_only, false, "mnuFuncPhotometry", "Photometry"},
    {"Spectrum", FUNC_SPECTRUM, "SPECTRUM", ROUTE_SPECTRUM, "frmSpectrum", "dlgSpectrum",
     {A::Zero, A::Read, A::Stop, A::Auto, A::Peak, A::Original, A::Smooth, A::Derivative, A::ScanAdd, A::Color},
     true, true, true, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, true, "mnuFuncSpectrum", "Spectrum"},
    {"Timescan", FUNC_TIMESCAN, "TIMESCAN", ROUTE_TIMESCAN, "frmTimescan", "dlgTimescan",
     {A::Zero, A::Read, A::Stop, A::Auto, A::Peak, A::Smooth, A::Original, A::Color}, true, true, true,
     {1, 2, 3, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16}, true, "mnuFuncTimescan", "Time scan"},
    {"Kinetic", FUNC_KINETIC, "KINETIC", ROUTE_KINETIC, "frmKinetic", "dlgKinetic",
     {A::Zero, A::Read, A::Stop, A::Auto, A::Original}, true, true, true, time_chart, true, "mnuFuncKinetic",
     "Kinetic"},
    {"Quantitative", FUNC_QUANTITATIVE, "QUANTITATIVE", ROUTE_QUANT, "frmQuant", "dlgQuant",
     {A::Setup, A::Zero, A::Read}, true, true, true, reports_only, false, "mnuFuncQuant", "Quantitative"},
    {"Verify", FUNC_VERIFY, "", 0, "frmVerify", "", {A::Read}, true, false, false, {3, 5, 14}, false, "", ""},
    {"Protein", FUNC_PROTEIN, "PROTEIN", ROUTE_PROTEIN, "frmProtein", "dlgProtein", {A::Setup, A::Zero, A::Read},
     true, true, true, reports_only, false, "mnuFuncProtein", "Protein analysis"},
    {"Timescan2", FUNC_TIMESCAN2, "TIMESCAN2", ROUTE_TIMESCAN2, "frmTimescan2", "dlgTimescan",
     {A::Zero, A::Read, A::Stop, A::Auto, A::Original}, true, true, true, time_chart, true, "", ""},
};

class Registration : public ::testing::TestWithParam<ModuleCase> {};

// Expectations that depend on each other are derived from one column: a dialog implies a skip
// flag, and reports imply a data_empty check.
TEST_P(Registration, NamesItsCodeRouteWindowsActionsAndBatches)
{
    const ModuleCase& c = GetParam();
    // The assertion stops the test here when nothing is registered under the code, because
    // everything below dereferences m.
    const FunctionModule* m = function_modules().find(c.code);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->code, c.code);
    EXPECT_EQ(m->function_name, QString::fromLatin1(c.function_name));
    EXPECT_EQ(m->reading_route, c.route);
    EXPECT_EQ(m->window, QString::fromLatin1(c.window));
    EXPECT_EQ(m->dialog, QString::fromLatin1(c.dialog));
    EXPECT_EQ(m->reports, c.reports);
    EXPECT_EQ(bool(m->register_windows), c.windows);
    EXPECT_EQ(m->zoom_axes != nullptr, c.zoom);
    if (m->zoom_axes) {
        // A default-constructed state is enough, as only the function code of the returned axes is
        // compared. A registration that borrowed another function's axes would fail here.
        SharedState state;
        EXPECT_EQ(m->zoom_axes(state).function_code, c.code);  // whose window the dialog's OK redraws
    }

    // Collected into a set, so the order of registration does not matter. An entry whose step is
    // empty fails by itself, even if its action is expected.
    std::set<ToolbarAction> actions;
    for (const auto& [action, step] : m->actions) {
        EXPECT_TRUE(bool(step));
        actions.insert(action);
    }
    EXPECT_EQ(actions, c.actions);
    // Report and Print are the File menu's; Setup without a step runs the registration's dialog.
    EXPECT_EQ(actions.count(A::Report) + actions.count(A::Print), 0u);

    // Verify has route 0 and skips this block. For the others the lookup by route must give the
    // very object found by code, not just an equal one.
    if (c.route) {
        EXPECT_EQ(function_modules().by_route(c.route), m);
        EXPECT_NE(m->readings, nullptr);
    }
    EXPECT_EQ(m->batches != nullptr, c.batches);
    EXPECT_EQ(bool(m->data_empty), c.reports);
    EXPECT_EQ(bool(m->skip_flag), !QString::fromLatin1(c.dialog).isEmpty());

    // Its end-of-run state: menus on, not measuring; bandwidth verification leaves the status bar.
    ASSERT_TRUE(m->end_of_run.has_value());
    // The flags are indexed from 0 and the positions from 1: for Verify, flags 2, 4 and 13 give
    // {3, 5, 14}. Comparing sets makes a failure list the positions themselves.
    std::set<int> enabled;
    for (int position = 1; position <= toolbar_button_count; ++position)
        if (m->end_of_run->enabled[std::size_t(position - 1)])
            enabled.insert(position);
    EXPECT_EQ(enabled, c.end_of_run);
    // An empty optional differs from one holding false, so Verify must leave the value unset
    // rather than switch the status bar off.
    EXPECT_EQ(m->end_of_run->status_bar, c.code == FUNC_VERIFY ? std::nullopt : std::optional<bool>(true));
    EXPECT_TRUE(m->end_of_run->menus);
    EXPECT_FALSE(m->end_of_run->measuring);

    // Verify and Timescan2 have an empty menu name and must register no menu entry at all, not one
    // with empty texts.
    EXPECT_EQ(m->menu.has_value(), *c.menu != 0);
    if (m->menu) {
        EXPECT_EQ(m->menu->name, QString::fromLatin1(c.menu));
        EXPECT_EQ(m->menu->caption, QString::fromLatin1(c.caption));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, Registration, ::testing::ValuesIn(module_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Registrations, OneEachWithOwnCodeRouteAndBatchName)
{
    std::set<int16_t> codes;
    std::set<int16_t> routes;
    std::set<QString> names;
    // A second insert of the same value returns false, which reports the duplicate by its value.
    // Route 0 and the empty name mean "none", so they are left out and may repeat.
    for (const FunctionModule* m : function_modules().all()) {
        EXPECT_TRUE(codes.insert(m->code).second) << m->code;
        if (m->reading_route) {
            EXPECT_TRUE(routes.insert(m->reading_route).second) << m->reading_route;
        }
        if (!m->function_name.isEmpty()) {
            EXPECT_TRUE(names.insert(m->function_name).second) << m->function_name.toStdString();
        }
    }
    // Registration starts from the table and cannot notice a function missing from it. This count
    // does: a ninth code would make 9 against 8 rows.
    EXPECT_EQ(codes.size(), std::size(module_cases));
    // Start-up, idle and system setup are no functions; the main window and system setup keep
    // their routes.
    for (int16_t code : {FUNC_STARTUP, FUNC_IDLE, FUNC_SYSTEM_SETUP, int16_t(0)})
        EXPECT_EQ(function_modules().find(code), nullptr) << code;
    for (int16_t route : {ROUTE_MAIN, ROUTE_SYSTEM, int16_t(0)})
        EXPECT_EQ(function_modules().by_route(route), nullptr) << route;
}

TEST(ToolbarKeys, EachKeyHasOneActionAndOthersNone)
{
    const std::pair<const char*, ToolbarAction> keys[] = {
        {"Setup", A::Setup},   {"Zero", A::Zero},         {"Read", A::Read},         {"Stop", A::Stop},
        {"Auto", A::Auto},     {"Zoom", A::Zoom},         {"Original", A::Original}, {"Peak", A::Peak},
        {"Smooth", A::Smooth}, {"Derivative", A::Derivative}, {"Scan add", A::ScanAdd}, {"Color", A::Color},
        {"Report", A::Report}, {"Print", A::Print},
    };
    // The lookup's optional is compared directly with the action, so an unknown key gives a failed
    // expectation and nothing is dereferenced.
    for (const auto& [key, action] : keys)
        EXPECT_EQ(toolbar_action(QString::fromLatin1(key)), action) << key;
    // Keys match exactly: case counts ("Scan Add" against "Scan add"), a leading space is not
    // trimmed, and "ReadReset" must not pass for "Read" by its beginning.
    for (const char* key : {"setup", "Scan Add", "ReadReset", "ClearSamples", "", " Zero"})
        EXPECT_FALSE(toolbar_action(QString::fromLatin1(key)).has_value()) << key;
}

}  // namespace
}  // namespace taviro::test
