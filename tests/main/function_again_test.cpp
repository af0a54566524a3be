// A function whose window held a run, whole or in the middle of its standards, emptied the
// operator's ways (chosen again from the Function menu with its dialog cancelled, accepted
// unchanged or changed, or its dialog's "Clear data"): Save data, Data export and Report preview
// hold no run the window does not show, and the next reading is the first row of its table, as
// the report prints it. A standard curve's run then goes on from its first standard: no reading
// uses a curve the window does not show, the report prints the curve the window shows, and what
// the window shows comes back whole from a batch and goes whole into a workbook.
#include "system_fixture.h"

#include "batch_chooser.h"
#include "batch_rows.h"
#include "shown_texts.h"

#include "chart/chart_picture.h"
#include "core/codes.h"
#include "core/format.h"
#include "core/function_module.h"
#include "instrument-sim/optics.h"
#include "platform/data_folder.h"
#include "platform/param_dialog.h"
#include "platform/text_table_model.h"
#include "protein/dlgProtein.h"
#include "quant/dlgQuant.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <algorithm>
#include <ostream>
#include <tuple>
#include <vector>

namespace taviro::test {
namespace {

class FunctionAgain;

// Where a standard curve's run stands.
struct CurveRun {
    int next_standard;  // from 0; -1 while samples are read
    double conc_axis_max;
};

struct EmptiedFunction {
    const char* name;
    int16_t code;
    const char* menu;  // the Function menu's entry
    // The entries of the first OK; null: the built-in parameters.
    void (*setup)(QDialog* dialog);
    // After a Zero on the blank: a kinetics sample, four standards and two samples, or two of the
    // four standards.
    void (FunctionAgain::*run)();
    // The report's texts that only the finished run gives, beside its tables.
    QStringList (*run_texts)(const SharedState& state);
    // The run's trace is drawn on the report in light red; the standard curves' red is the
    // parameters' curve, which stays.
    bool red_trace;
    // A standard curve's run; null: the function has none.
    CurveRun (*curve_run)(const SharedState& state) = nullptr;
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
        for (int s = 0; s < 4; ++s)
            ASSERT_NO_FATAL_FAILURE(read_next());
        for (int r = 0; r < 2; ++r)
            ASSERT_NO_FATAL_FAILURE(read_next());
    }
    void standards_in_part()
    {
        ASSERT_NO_FATAL_FAILURE(zero_on_blank());
        for (int s = 0; s < 2; ++s)
            ASSERT_NO_FATAL_FAILURE(read_next());
    }
    // One Read of a standard curve's run: the standard it reads next in the cell, or a sample.
    void read_next()
    {
        const int next = std::get<0>(GetParam()).curve_run(state).next_standard;
        control("sample standards");
        control(QStringLiteral("standard %1").arg(next >= 0 ? next + 2 : 3));
        ASSERT_NO_FATAL_FAILURE(press("Read"));
    }

protected:
    QWidget* window() { return main->forms().loaded(function_module(state, std::get<0>(GetParam()).code)->window); }

    // The pure red of a standard curve in the window's upper chart (the protein's difference
    // panel below it has a red zero line of its own).
    int curve_pixels()
    {
        int n = 0;
        const QRgb red = qRgb(255, 0, 0);
        for (ChartPicture* picture : window()->findChildren<ChartPicture*>()) {
            picture->refresh();
            const QImage& image = picture->canvas().image();
            for (int y = 0; y < std::min(image.height(), 310); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixel(x, y) == red;
        }
        return n;
    }

    // The report prints a curve, its coefficients and R² exactly when the window shows one.
    void expect_report_prints_the_curve_shown(const char* when)
    {
        SCOPED_TRACE(when);
        static const QRegularExpression fit_line(QStringLiteral("^(K[abc] = |R   = )"));
        const QStringList fit = report_preview_texts(*main).filter(fit_line);
        if (curve_pixels() > 0)
            EXPECT_GE(fit.size(), 2) << qPrintable(fit.join(" | "));
        else
            EXPECT_TRUE(fit.isEmpty()) << qPrintable(fit.join(" | "));
    }

    WindowTables tables() { return window_tables(*window()); }
};

// Four standards of the simulator's set 2 to 5, to be read, and the straight line not through
// zero; protein with one reading of each standard and sample.
void quant_setup(QDialog* d)
{
    auto* dialog = qobject_cast<dlgQuant*>(d);
    dialog->txtStandard[0]->setText("4");
    dialog->Option1[0]->setChecked(true);
    dialog->tspFit->setCurrentIndex(1);
    for (int s = 1; s <= 4; ++s)
        dialog->standards_table().set_text(s, 1, QString::number(sim::Optics::standard_concentrations()[size_t(s + 1)]));
}

void protein_setup(QDialog* d)
{
    auto* dialog = qobject_cast<dlgProtein*>(d);
    dialog->txtInst[2]->setText("1");
    dialog->txtInst[3]->setText("1");
    dialog->tspFit->setCurrentIndex(1);
    dialog->txtStandard[0]->setText("4");
    for (int s = 1; s <= 4; ++s)
        dialog->standards_table().set_text(s, 1, QString::number(sim::Optics::standard_concentrations()[size_t(s + 1)]));
}

CurveRun quant_run(const SharedState& state)
{
    const QuantState& q = state.quant_state;
    return {q.reading_standards ? q.standards_read : -1, q.conc_axis_max};
}

CurveRun protein_run(const SharedState& state)
{
    const ProteinState& p = state.protein_state;
    return {p.reading_standards ? p.standards_read : -1, p.conc_axis_max};
}

const EmptiedFunction kFunctions[] = {
    {"Kinetics", FUNC_KINETIC, "mnuFuncKinetic", nullptr, &FunctionAgain::kinetic_sample,
     [](const SharedState& state) {
         const KineticState& k = state.kinetic_state;
         return QStringList{"Ka = " + format_number(k.ka, "#0.0000"), "Kb = " + format_number(k.kb, "#0.0000")};
     },
     true},
    {"Quantitation", FUNC_QUANTITATIVE, "mnuFuncQuant", quant_setup,
     &FunctionAgain::standards_and_samples, [](const SharedState&) { return QStringList{}; }, false, quant_run},
    {"QuantitationStandardsInPart", FUNC_QUANTITATIVE, "mnuFuncQuant", quant_setup, &FunctionAgain::standards_in_part,
     [](const SharedState&) { return QStringList{}; }, false, quant_run},
    {"Protein", FUNC_PROTEIN, "mnuFuncProtein", protein_setup, &FunctionAgain::standards_and_samples,
     [](const SharedState& state) {
         const ProteinState& p = state.protein_state;
         return QStringList{"Ka = " + format_number(p.ka, "0.0000"), "Kb = " + format_number(p.kb, "0.0000")};
     },
     false, protein_run},
    {"ProteinStandardsInPart", FUNC_PROTEIN, "mnuFuncProtein", protein_setup, &FunctionAgain::standards_in_part,
     [](const SharedState&) { return QStringList{}; }, false, protein_run},
};

const Way kWays[] = {
    {"ChosenAgainCancelled", false, [](ParameterDialog* d) {
         d->cmdCancel->click();
         return int(QDialog::Rejected);
     }},
    {"ChosenAgainUnchanged", false, [](ParameterDialog* d) { return click_ok(d); }},
    {"ChosenAgainChanged", false, [](ParameterDialog* d) {
         d->txtReport[3]->setText(QStringLiteral("Run again"));
         return click_ok(d);
     }},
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
    if (function.curve_run)
        expect_report_prints_the_curve_shown("chosen again");

    // The next reading: the rows it fills start at row 1, each labelled, and the report prints
    // their cells. A sample is read only against the curve the window shows.
    const auto before = tables();
    const bool sample = function.curve_run && function.curve_run(state).next_standard < 0;
    const bool curve_shown = function.curve_run && curve_pixels() > 0;
    if (function.curve_run) {
        ASSERT_NO_FATAL_FAILURE(read_next());
    } else {
        ASSERT_NO_FATAL_FAILURE(press("Read"));
    }
    if (sample) {
        EXPECT_TRUE(curve_shown) << "a sample was read against a curve the window did not show";
    }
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
            EXPECT_FALSE(after[t][r][0].isEmpty()) << "table " << t << " row " << r << " has no label";
            for (int c = 1; c < after[t][r].size(); ++c) {
                if (!after[t][r][c].isEmpty()) {
                    EXPECT_TRUE(report.contains(after[t][r][c]))
                        << "table " << t << " row " << r << ": " << qPrintable(after[t][r][c]);
                }
            }
        }
    }
    EXPECT_EQ(first_row, 1);
    if (!function.curve_run)
        return;

    // The run goes on from there to a sample: the standards read again give the curve over their
    // own concentrations.
    while (function.curve_run(state).next_standard >= 0)
        ASSERT_NO_FATAL_FAILURE(read_next());
    ASSERT_NO_FATAL_FAILURE(read_next());
    EXPECT_GT(curve_pixels(), 0);
    const auto& conc = sim::Optics::standard_concentrations();
    EXPECT_GE(function.curve_run(state).conc_axis_max, *std::max_element(conc.begin() + 2, conc.begin() + 6));
    expect_report_prints_the_curve_shown("samples read");

    // Every cell shown comes back from the batch; the workbook holds the curve the report prints.
    const auto shown = tables();
    ASSERT_FALSE(save_data_through_menu(*main, state, prompts, QStringLiteral("again")).isEmpty());
    modal_answer = pick_batch(QStringLiteral("again"));
    main->menu_action("mnuFileOpenD")->trigger();
    modal_answer = nullptr;
    ASSERT_EQ(main->panel_text(6), "Load data completed!");
    ASSERT_NO_FATAL_FAILURE(expect_cells_kept(shown, tables()));
    expect_report_prints_the_curve_shown("loaded");

    static const QRegularExpression factor(QStringLiteral("^K[abc] = "));
    const QStringList factors = report_preview_texts(*main).filter(factor);
    const QString workbook = QString::fromLatin1(function.name) + QString::fromLatin1(way.name);
    prompts.expect_input("Key in a file name", workbook);
    prompts.expect("File export to Excel completed.");
    main->menu_action("mnuFileExport")->trigger();
    const char* script = R"(
import sys, openpyxl
for cell in openpyxl.load_workbook(sys.argv[1])["Equation"]["A"]:
    print(cell.value if cell.value is not None else "")
)";
    const PythonRun py = run_python(script, data_path(workbook + ".xlsx"));
    ASSERT_TRUE(py.finished) << py.errors;
    EXPECT_FALSE(factors.isEmpty());
    EXPECT_EQ(py.lines.filter(factor), factors) << py.errors;
}

INSTANTIATE_TEST_SUITE_P(Functions, FunctionAgain, ::testing::Combine(::testing::ValuesIn(kFunctions), ::testing::ValuesIn(kWays)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace taviro::test
