// A function whose window held a finished run, emptied the operator's ways (chosen again from the
// Function menu with its dialog cancelled or accepted unchanged, or its dialog's "Clear data"):
// Save data, Data export and Report preview hold no run the window does not show, and the next
// reading is the first row of its table, as the report prints it.
#include "system_fixture.h"

#include "shown_texts.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/function_module.h"
#include "instrument-sim/optics.h"
#include "platform/param_dialog.h"
#include "platform/text_table_model.h"
#include "protein/dlgProtein.h"
#include "quant/dlgQuant.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <ostream>
#include <tuple>
#include <vector>

namespace taviro::test {
namespace {

class FunctionAgain;

struct EmptiedFunction {
    const char* name;
    int16_t code;
    const char* menu;  // the Function menu's entry
    // The entries of the first OK; null: the built-in parameters.
    void (*setup)(QDialog* dialog);
    // After a Zero on the blank: a kinetics sample, or four standards and two samples.
    void (FunctionAgain::*run)();
    // The report's texts that only the finished run gives, beside its tables.
    QStringList (*run_texts)(const SharedState& state);
    // The run's trace is drawn on the report in light red; the standard curves' red is the
    // parameters' curve, which stays.
    bool red_trace;
};

struct Way {
    const char* name;
    bool setup_button;  // the toolbar's Setup, else the Function menu
    int (*answer)(ParameterDialog* dialog);
};

using Case = std::tuple<EmptiedFunction, Way>;

void PrintTo(const EmptiedFunction& function, std::ostream* os) { *os << function.name; }
void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

class FunctionAgain : public SystemFixture, public ::testing::WithParamInterface<Case> {
protected:
    FunctionAgain() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        on_line_after_start_up();
        prompts.allow("Please press RUN to read");
    }

public:
    // A toolbar button, then simulated time until its reading or run is over.
    void press(const QString& key)
    {
        main->tbToolBar_ButtonClick(key);
        ASSERT_TRUE(run([this] { return state.reply_route == ROUTE_MAIN && main->toolbar_button_enabled(3); }, 60000))
            << qPrintable(key);
    }
    void zero_on_blank()
    {
        control("sample blank");
        ASSERT_NO_FATAL_FAILURE(press("Zero"));
        ASSERT_TRUE(run([this] { return !state.pending_zero.pending; }, 20000));
    }
    void kinetic_sample()
    {
        ASSERT_NO_FATAL_FAILURE(zero_on_blank());
        control("sample ramp");
        ASSERT_NO_FATAL_FAILURE(press("Read"));
    }
    void standards_and_samples()
    {
        ASSERT_NO_FATAL_FAILURE(zero_on_blank());
        control("sample standards");
        for (int s = 0; s < 4; ++s) {
            control(QStringLiteral("standard %1").arg(s + 2));
            ASSERT_NO_FATAL_FAILURE(press("Read"));
        }
        control("standard 3");
        for (int r = 0; r < 2; ++r)
            ASSERT_NO_FATAL_FAILURE(press("Read"));
    }

protected:
    QWidget* window() { return main->forms().loaded(function_module(state, std::get<0>(GetParam()).code)->window); }

    // The texts of every table of the window, by table.
    std::vector<std::vector<QStringList>> tables()
    {
        std::vector<std::vector<QStringList>> out;
        for (const Grid* grid : window()->findChildren<Grid*>()) {
            std::vector<QStringList> rows;
            for (int r = 0; r < grid->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->cols(); ++c)
                    cells << grid->text(r, c);
                rows.push_back(cells);
            }
            out.push_back(rows);
        }
        return out;
    }
};

const EmptiedFunction kFunctions[] = {
    {"Kinetics", FUNC_KINETIC, "mnuFuncKinetic", nullptr, &FunctionAgain::kinetic_sample,
     [](const SharedState& state) {
         const KineticState& k = state.kinetic_state;
         return QStringList{"Ka = " + format_number(k.ka, "#0.0000"), "Kb = " + format_number(k.kb, "#0.0000")};
     },
     true},
    {"Quantitation", FUNC_QUANTITATIVE, "mnuFuncQuant",
     [](QDialog* d) {
         auto* dialog = qobject_cast<dlgQuant*>(d);
         dialog->txtStandard[0]->setText("4");
         dialog->Option1[0]->setChecked(true);
         dialog->tspFit->setCurrentIndex(1);
         for (int s = 1; s <= 4; ++s)
             dialog->standards_table().set_text(s, 1, QString::number(sim::Optics::standard_concentrations()[size_t(s + 1)]));
     },
     &FunctionAgain::standards_and_samples, [](const SharedState&) { return QStringList{}; }, false},
    {"Protein", FUNC_PROTEIN, "mnuFuncProtein",
     [](QDialog* d) {
         auto* dialog = qobject_cast<dlgProtein*>(d);
         dialog->txtInst[2]->setText("1");
         dialog->txtInst[3]->setText("1");
         dialog->tspFit->setCurrentIndex(1);
         dialog->txtStandard[0]->setText("4");
         for (int s = 1; s <= 4; ++s)
             dialog->standards_table().set_text(s, 1, QString::number(sim::Optics::standard_concentrations()[size_t(s + 1)]));
     },
     &FunctionAgain::standards_and_samples, [](const SharedState&) { return QStringList{}; }, false},
};

const Way kWays[] = {
    {"ChosenAgainCancelled", false, [](ParameterDialog* d) {
         d->cmdCancel->click();
         return int(QDialog::Rejected);
     }},
    {"ChosenAgainUnchanged", false, [](ParameterDialog* d) { return click_ok(d); }},
    {"ClearData", true, [](ParameterDialog* d) {
         d->cmdClear->click();
         d->cmdCancel->click();
         return int(QDialog::Rejected);
     }},
};

const QColor kLightRed(255, 0, 0);

TEST_P(FunctionAgain, HoldsNoRunItDoesNotShowAndReadsOnFromTheFirstRow)
{
    const auto& [function, way] = GetParam();
    modal_answer = [&function](QDialog* d) {
        if (function.setup)
            function.setup(d);
        return click_ok(d);
    };
    main->menu_action(function.menu)->trigger();
    modal_answer = nullptr;
    ASSERT_NE(window(), nullptr);
    ASSERT_NO_FATAL_FAILURE((this->*function.run)());
    const QStringList run_texts = function.run_texts(state);
    const QStringList printed = report_preview_texts(*main);
    for (const QString& text : run_texts)
        ASSERT_TRUE(printed.contains(text)) << qPrintable(text);
    if (function.red_trace) {
        ASSERT_GT(pixels_of(report_preview_picture(*main), kLightRed), 0);
    }

    modal_answer = [&way](QDialog* d) {
        auto* dialog = dynamic_cast<ParameterDialog*>(d);
        return dialog ? way.answer(dialog) : int(QDialog::Rejected);
    };
    if (way.setup_button)
        main->tbToolBar_ButtonClick("Setup");
    else
        main->menu_action(function.menu)->trigger();
    modal_answer = nullptr;
    ASSERT_NE(window(), nullptr);

    prompts.expect("The data is empty!");
    main->mnuFileSaveD_Click();
    prompts.expect("The data is empty!");
    main->mnuFileExport_Click();
    EXPECT_TRUE(prompts.unmet().isEmpty());
    const QStringList emptied = report_preview_texts(*main);
    for (const QString& text : run_texts)
        EXPECT_FALSE(emptied.contains(text)) << qPrintable(text);
    if (function.red_trace) {
        EXPECT_EQ(pixels_of(report_preview_picture(*main), kLightRed), 0);
    }

    // The next reading: the rows it fills start at row 1, and the report prints their cells.
    const auto before = tables();
    ASSERT_NO_FATAL_FAILURE(press("Read"));
    const auto after = tables();
    ASSERT_EQ(after.size(), before.size());
    const QStringList report = report_preview_texts(*main);
    int first_row = 0;
    for (size_t t = 0; t < after.size(); ++t) {
        for (size_t r = 1; r < after[t].size(); ++r) {
            if (r < before[t].size() && after[t][r] == before[t][r])
                continue;
            if (first_row == 0 || int(r) < first_row)
                first_row = int(r);
            for (int c = 1; c < after[t][r].size(); ++c) {
                if (!after[t][r][c].isEmpty()) {
                    EXPECT_TRUE(report.contains(after[t][r][c]))
                        << "table " << t << " row " << r << ": " << qPrintable(after[t][r][c]);
                }
            }
        }
    }
    EXPECT_EQ(first_row, 1);
}

INSTANTIATE_TEST_SUITE_P(Functions, FunctionAgain, ::testing::Combine(::testing::ValuesIn(kFunctions), ::testing::ValuesIn(kWays)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace taviro::test
