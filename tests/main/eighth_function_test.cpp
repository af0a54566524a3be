// A function the program does not have, registered by the test alone: no folder, no line in
// any file of the program. Its registration gives its code, windows and their places in the
// unload order, its Function menu entry, its toolbar actions and end-of-run state, its readings
// and its batches; through them it opens from the menu, takes its readings from the simulated
// instrument over the link, stores and loads its batches in the real database, and closes when
// the operator switches to another function.
#include "system_fixture.h"

#include "core/codes.h"
#include "core/function_batches.h"
#include "core/function_module.h"
#include "core/main_form.h"
#include "core/target_wavelength.h"
#include "link/protocol.h"
#include "link/route_readings.h"
#include "main/function_modules.h"
#include "storage/DlgLoadData.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QSqlQuery>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace taviro::test {
namespace {

constexpr int16_t kCode = 14;   // a code no function of the program has
constexpr int16_t kRoute = 10;  // and a route no one reads

// The eighth function's own record (its folder would keep it in the shared state).
struct EighthRecord {
    double wavelength = 546;
    std::vector<double> readings;  // one mean of ten per Read
    bool skip_dialog_once = false;
};
EighthRecord record;

// Its result window: Read goes to its wavelength for readings; a mean ends the run.
class frmEighth : public QWidget, public ResultWindow {
public:
    explicit frmEighth(SharedState& state) : state_(state) { resize(320, 200); }
    QWidget* widget() override { return this; }
    void read() override
    {
        state_.main_form->toolbar_disable_function();
        set_target_wavelength(state_, record.wavelength);
        state_.main_form->send_message(CMD_GOTO_READ);
    }
    void show_data(double value) override
    {
        record.readings.push_back(value);
        state_.reply_route = ROUTE_MAIN;
        state_.main_form->toolbar_enable_end_of_run();
    }

private:
    SharedState& state_;
};

class EighthLoad : public LoadedBatch {
public:
    EighthLoad(double wavelength, std::vector<double> readings)
        : wavelength_(wavelength), readings_(std::move(readings))
    {
    }
    void take_parameters(SharedState&) override { record.wavelength = wavelength_; }
    void show_data(SharedState&, ResultWindow*) override { record.readings = readings_; }

private:
    double wavelength_;
    std::vector<double> readings_;
};

// Its batches: the wavelength as the one parameter row, a data row per mean.
class EighthBatches : public FunctionBatches {
public:
    ReportTexts report_texts(SharedState&) const override { return {}; }
    void reload_parameter(SharedState&) const override {}
    QStringList parameter_rows(SharedState&) const override { return {QString::number(record.wavelength)}; }
    std::vector<BatchRow> data_rows(SharedState&) const override
    {
        std::vector<BatchRow> rows;
        for (std::size_t k = 0; k < record.readings.size(); ++k)
            rows.push_back({int(k + 1), QString::number(record.readings[k], 'f', 1), QVariant()});
        return rows;
    }
    std::unique_ptr<LoadedBatch> read(SharedState&, const QStringList& parameters,
                                      const std::vector<StoredRow>* data) const override
    {
        bool ok = parameters.size() == 1;
        const double wavelength = ok ? parameters[0].toDouble(&ok) : 0;
        if (!ok)
            return nullptr;
        std::vector<double> readings;
        if (data)
            for (const StoredRow& row : *data)
                readings.push_back(row.value.toDouble());
        return std::make_unique<EighthLoad>(wavelength, std::move(readings));
    }
};

// Setup, Zero and Read, the separators, no Stop, no chart or report buttons.
const std::set<int> kEndOfRun = {1, 2, 3, 5, 14};

FunctionModule make_eighth()
{
    FunctionModule m;
    m.code = kCode;
    m.function_name = QStringLiteral("EIGHTH");
    m.reading_route = kRoute;
    m.window = QStringLiteral("frmEighth");
    m.dialog = QStringLiteral("dlgEighth");
    m.reports = false;
    m.menu = MenuEntry{QStringLiteral("mnuFuncEighth"), QStringLiteral("Eighth"), 35};
    m.skip_flag = [](SharedState&) { return &record.skip_dialog_once; };
    m.register_windows = [](SharedState& state, Forms& forms) {
        forms.register_window(QStringLiteral("frmEighth"), [&state]() {
            auto* window = new frmEighth(state);
            return CreatedWindow{window, window};
        }, kCode, UnloadPlace{175});
        forms.register_window(QStringLiteral("dlgEighth"), [&state]() {
            return CreatedWindow{new QDialog(state.main_form->widget()), nullptr};
        }, 0, UnloadPlace{365});
    };
    m.actions = {
        {ToolbarAction::Read, [](SharedState& state) { call_window(state, kCode, &ResultWindow::read); }},
    };
    static const MeanReadings readings(kCode);
    m.readings = &readings;
    m.end_of_run = end_of_run_row({4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16});
    static const EighthBatches batches;
    m.batches = &batches;
    m.data_empty = [](SharedState&) { return record.readings.empty(); };
    return m;
}

std::vector<const FunctionModule*> with_eighth()
{
    static const FunctionModule eighth = make_eighth();
    std::vector<const FunctionModule*> all = function_modules().all();
    all.push_back(&eighth);
    return all;
}

class EighthFunction : public SystemFixture {
protected:
    EighthFunction() : SystemFixture(true), modules(with_eighth())
    {
        record = EighthRecord{};
        main_modules = &modules;
    }

    void SetUp() override
    {
        SystemFixture::SetUp();
        main->show();
    }

    std::set<int> enabled_buttons() const
    {
        std::set<int> enabled;
        for (int position = 1; position <= 16; ++position)
            if (main->toolbar_button_enabled(position))
                enabled.insert(position);
        return enabled;
    }

    QStringList function_menu() const
    {
        QStringList names;
        for (QAction* action : main->menu_action("mnuFnuc")->menu()->actions())
            if (!action->isSeparator())
                names << action->objectName();
        return names;
    }

    int stored_rows(const QString& kind) const
    {
        QSqlQuery query(Database::connection());
        query.prepare("SELECT COUNT(*) FROM data WHERE FunctionName = 'EIGHTH' AND BatchName = 'E1' AND ParaType = ?");
        query.addBindValue(kind);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }

    FunctionModules modules;
};

TEST_F(EighthFunction, OpensFromItsMenuEntryReadsStoresAndClosesOnASwitch)
{
    // Its entry stands where its place puts it; its windows in the unload order where theirs do.
    EXPECT_EQ(function_menu(), (QStringList{"mnuFuncPhotometry", "mnuFuncSpectrum", "mnuFuncTimescan",
                                            "mnuFuncEighth", "mnuFuncKinetic", "mnuFuncQuant", "mnuFuncProtein",
                                            "mnuFuncSys"}));
    EXPECT_EQ(main->menu_action("mnuFuncEighth")->text(), "Eighth");
    const std::vector<QString> order = main->forms().unload_order();
    const auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_EQ(at("frmEighth"), at("frmProtein") + 1);
    EXPECT_EQ(at("dlgEighth"), at("dlgQuant") + 1);

    // Function > Eighth, the menus on as the start-up sequence leaves them: its window, then its dialog.
    main->enable_menus();
    modal_answer = [](QDialog*) { return int(QDialog::Accepted); };
    main->menu_action("mnuFuncEighth")->trigger();
    EXPECT_EQ(state.current_function, kCode);
    QPointer<QWidget> window = main->forms().loaded("frmEighth");
    QPointer<QWidget> dialog = main->forms().loaded("dlgEighth");
    ASSERT_TRUE(window && dialog);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(modal_shown, QStringList{"dlgEighth"});
    EXPECT_EQ(enabled_buttons(), (std::set<int>{1, 2, 3}));

    // Read: its route takes the instrument's readings; their mean ends the run in its own state.
    control("sample blank");
    main->tbToolBar_ButtonClick("Read");
    EXPECT_EQ(state.reply_route, kRoute);
    EXPECT_TRUE(state.measuring);
    ASSERT_TRUE(run([] { return !record.readings.empty(); }, 5000));
    EXPECT_GT(record.readings[0], 0);
    EXPECT_TRUE(commands().contains("06 02 22")) << qPrintable(commands().join(" | "));  // 546 nm
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(enabled_buttons(), kEndOfRun);
    EXPECT_TRUE(main->status_bar_enabled());
    EXPECT_FALSE(state.measuring);
    EXPECT_TRUE(main->menu_action("mnuFuncEighth")->isEnabled());

    // File > Save data: its rows under its own name in the database.
    prompts.expect_input("batch name", QStringLiteral("E1"));
    main->mnuFileSaveD_Click();
    EXPECT_EQ(main->panel_text(6), "Save data completed!");
    EXPECT_EQ(stored_rows("P"), 1);
    EXPECT_EQ(stored_rows("D"), 1);

    // File > Load data brings them back, reopens its window without the dialog, gives its state.
    const std::vector<double> taken = record.readings;
    record = EighthRecord{};
    record.wavelength = 700;
    modal_shown.clear();
    int choosers = 0;
    modal_answer = [&choosers](QDialog* d) {
        if (auto* chooser = qobject_cast<DlgLoadData*>(d)) {
            ++choosers;
            EXPECT_EQ(chooser->msgData->text(1, 0).trimmed(), "E1");
            chooser->msgData_Click(1);
            chooser->OKButton_Click();
            return d->result();
        }
        return int(QDialog::Accepted);
    };
    main->toolbar_disable_function();
    main->mnuFileOpenD_Click();
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(modal_shown.size(), 1);  // the batch chooser; the batch's selection skips the dialog
    EXPECT_EQ(record.wavelength, 546);
    ASSERT_EQ(record.readings.size(), 1u);
    EXPECT_NEAR(record.readings[0], taken[0], 0.05);
    EXPECT_FALSE(record.skip_dialog_once);
    EXPECT_TRUE(window.isNull());  // the selection reloaded it
    window = main->forms().loaded("frmEighth");
    EXPECT_NE(window, nullptr);
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
    EXPECT_EQ(enabled_buttons(), kEndOfRun);

    // Another function: its window and dialog close with the others.
    dialog = main->forms().ensure_loaded("dlgEighth");
    modal_answer = nullptr;
    main->menu_action("mnuFuncPhotometry")->trigger();
    EXPECT_EQ(state.current_function, FUNC_PHOTOMETRY);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(state.forms->result_window(kCode, false), nullptr);
}

// The menu follows the places, not the order of the list: the program's list reversed gives the
// same Function menu.
TEST(FunctionMenu, EntriesStandByTheirPlaces)
{
    std::vector<const FunctionModule*> reversed = function_modules().all();
    std::reverse(reversed.begin(), reversed.end());
    const FunctionModules modules(reversed);
    SharedState state;
    MemoryLine line;
    frmMain main(state, line.make_program_end(), nullptr, &modules);
    QStringList entries;
    for (QAction* action : main.menu_action("mnuFnuc")->menu()->actions())
        if (!action->isSeparator())
            entries << action->objectName() + "=" + action->text();
    EXPECT_EQ(entries, (QStringList{"mnuFuncPhotometry=Photometry", "mnuFuncSpectrum=Spectrum",
                                    "mnuFuncTimescan=Time scan", "mnuFuncKinetic=Kinetic",
                                    "mnuFuncQuant=Quantitative", "mnuFuncProtein=Protein analysis",
                                    "mnuFuncSys=System"}));
}

}  // namespace
}  // namespace taviro::test
