// Quantitation's "Clear data" with another fit tab chosen than the one stored, then Cancel,
// reached through the Function menu or the toolbar's Setup, with keyed-in absorbances or known
// factors: a sample read afterwards lies on the curve the window draws, and the report, the
// graph's quick print, the workbook's equation sheet and the batch loaded back show that curve
// and that number.
#include "system_fixture.h"

#include "batch_rows.h"
#include "shown_texts.h"

#include "chart/chart_picture.h"
#include "core/format.h"
#include "doubles/pdf_print_target.h"
#include "platform/data_folder.h"
#include "platform/printer_surface.h"
#include "platform/text_table_model.h"
#include "quant/calibration_plot.h"
#include "quant/dlgQuant.h"
#include "quant/frmQuant.h"
#include "chart_image.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <cmath>
#include <optional>
#include <ostream>

namespace taviro::test {
namespace {

// A curve as a print names it: its fit type and coefficients.
struct PrintedCurve {
    int fit_type = 0;
    double k[3] = {0, 0, 0};
    double conc(double a) const
    {
        switch (fit_type) {
        case 1: return k[0] * a;
        case 2: return k[0] * a + k[1];
        case 3: return k[0] * a * a + k[1] * a;
        case 4: return k[0] * a * a + k[1] * a + k[2];
        default: return NAN;
        }
    }
};

const char* const kFitNames[4] = {"1st order through zero", "1st order not through zero", "2nd order through zero",
                                  "2nd order not through zero"};

// The fit type and the "Ka = ", "Kb = ", "Kc = " lines among `texts` (lines of a print).
std::optional<PrintedCurve> printed_curve(const QStringList& texts)
{
    PrintedCurve curve;
    static const QRegularExpression factor(QStringLiteral("\\b(K[abc]) = (-?[0-9.]+)"));
    for (const QString& line : texts) {
        for (int t = 0; t < 4; ++t)
            if (line.contains(QStringLiteral("Fit type = ") + QString::fromLatin1(kFitNames[t])))
                curve.fit_type = t + 1;
        auto it = factor.globalMatch(line);
        while (it.hasNext()) {
            const auto m = it.next();
            curve.k[m.captured(1).back().unicode() - u'a'] = m.captured(2).toDouble();
        }
    }
    if (curve.fit_type == 0)
        return std::nullopt;
    return curve;
}

QStringList factor_lines(const QStringList& texts)
{
    static const QRegularExpression factor(QStringLiteral("^K[abc] = "));
    return texts.filter(factor);
}

struct Setup {
    const char* name;
    int type;       // 1 keyed-in ABS, 2 known factor
    int fit;        // the fit tab accepted
    const char* number;
    std::vector<std::tuple<int, int, QString>> cells;
    int other_fit;  // the tab chosen before "Clear data"
    std::vector<std::tuple<int, int, QString>> other_cells;
};

struct Route {
    const char* name;
    bool setup_button;  // the toolbar's Setup, else Function > Quantitative
};

using Case = std::tuple<Setup, Route>;

void PrintTo(const Setup& s, std::ostream* os) { *os << s.name; }
void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

const Setup kSetups[] = {
    // A straight line not through zero stored, the parabola through zero chosen.
    {"KeyedIn", 1, 2, "3", {{1, 1, "1"}, {1, 2, "0.100"}, {2, 1, "3"}, {2, 2, "0.250"}, {3, 1, "4"}, {3, 2, "0.350"}},
     3, {}},
    // Conc = 5 ABS stored; Conc = 5 ABS + 1 chosen.
    {"KnownFactor", 2, 1, "1", {{1, 1, "5"}}, 2, {{1, 1, "5"}, {1, 2, "1"}}},
};

const Route kRoutes[] = {{"FunctionMenu", false}, {"ToolbarSetup", true}};

class ClearDataCurve : public SystemFixture, public ::testing::WithParamInterface<Case> {
protected:
    ClearDataCurve() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        on_line_after_start_up();
        prompts.allow("Please press RUN to read");
    }

    frmQuant* win() { return qobject_cast<frmQuant*>(main->forms().loaded(QStringLiteral("frmQuant"))); }

    void press(const QString& key)
    {
        main->tbToolBar_ButtonClick(key);
        ASSERT_TRUE(run([this] { return state.reply_route == ROUTE_MAIN && main->toolbar_button_enabled(3); }, 60000))
            << qPrintable(key);
    }

    // Zero on the blank, then one sample of absorbance `a` read.
    void read_sample(double a)
    {
        control("sample blank");
        control("lamp 1");
        ASSERT_NO_FATAL_FAILURE(press("Zero"));
        ASSERT_TRUE(run([this] { return !state.pending_zero.pending; }, 20000));
        control("sample standards");
        control("standard 0");
        control(QStringLiteral("lamp %1").arg(std::pow(10.0, -a), 0, 'g', 12));
        const int before = state.quant_state.sample_count;
        ASSERT_NO_FATAL_FAILURE(press("Read"));
        ASSERT_EQ(state.quant_state.sample_count, before + 1);
    }

    // Whether the window's picture draws its curve in pure red through the point of this
    // absorbance and concentration (within two pixels).
    bool curve_passes(double a, double c)
    {
        const QuantState& q = state.quant_state;
        PlotAxes axes;
        axes.low_value = q.low_value;
        axes.high_value = q.high_value;
        axes.conc_axis_min = q.conc_axis_min;
        axes.conc_axis_max = q.conc_axis_max;
        const QImage image = shown_image(*win()->picQuant);
        const int x0 = conc_to_x(c, axes, 59, 340);
        const int y0 = abs_to_y(a, axes);
        for (int y = y0 - 2; y <= y0 + 2; ++y)
            for (int x = x0 - 2; x <= x0 + 2; ++x)
                if (image.valid(x, y) && image.pixel(x, y) == qRgb(255, 0, 0))
                    return true;
        return false;
    }

    QStringList graph_quick_print(const QString& name)
    {
        const QString pdf = fresh_folder("clear-data-graph") + u'/' + name + QStringLiteral(".pdf");
        {
            PdfPrintTarget target(pdf);
            set_print_target(&target);
            win()->cmdQuickPrint[0]->click();
            set_print_target(nullptr);
        }
        QStringList lines;
        for (const QString& line : pdf_text(pdf).split(u'\n'))
            lines << line.trimmed();
        return lines;
    }
};

TEST_P(ClearDataCurve, SampleReportExportAndReloadFollowTheCurveShown)
{
    const auto& [setup, route] = GetParam();
    modal_answer = [&setup](QDialog* d) {
        auto* dialog = qobject_cast<dlgQuant*>(d);
        dialog->cmbInst->setEditText("500");
        dialog->Option1[setup.type]->setChecked(true);
        dialog->tspFit->setCurrentIndex(setup.fit - 1);
        dialog->txtStandard[0]->setText(setup.number);
        for (const auto& [r, c, text] : setup.cells)
            dialog->standards_table().set_text(r, c, text);
        return click_ok(d);
    };
    main->menu_action("mnuFuncQuant")->trigger();
    ASSERT_NE(win(), nullptr);
    ASSERT_EQ(state.quant_state.fit_type, setup.fit);

    modal_answer = [&setup](QDialog* d) {
        auto* dialog = qobject_cast<dlgQuant*>(d);
        dialog->tspFit->setCurrentIndex(setup.other_fit - 1);
        for (const auto& [r, c, text] : setup.other_cells)
            dialog->standards_table().set_text(r, c, text);
        dialog->cmdClear->click();
        dialog->cmdCancel->click();
        return int(QDialog::Rejected);
    };
    if (route.setup_button)
        main->tbToolBar_ButtonClick("Setup");
    else
        main->menu_action("mnuFuncQuant")->trigger();
    modal_answer = nullptr;
    ASSERT_NE(win(), nullptr);
    ASSERT_TRUE(state.quant_state.curve_valid);

    ASSERT_NO_FATAL_FAILURE(read_sample(0.2));
    const double a = val(win()->fgdSample->text(1, 1));
    const double c = val(win()->fgdSample->text(1, 2));
    EXPECT_NEAR(a, 0.2, 0.01);
    EXPECT_TRUE(curve_passes(a, c)) << "the sample's " << c << " is not on the curve the window draws";

    // The report prints that curve and that sample.
    const QStringList report = report_preview_texts(*main);
    const auto printed = printed_curve(report);
    ASSERT_TRUE(printed.has_value());
    EXPECT_NEAR(printed->conc(a), c, 0.002);
    EXPECT_TRUE(report.contains(format_number(c, "#0.000")));

    // The graph's quick print and the workbook name the same fit and coefficients.
    const QStringList graph = graph_quick_print(QString::fromLatin1(setup.name) + route.name);
    const auto quick = printed_curve(graph);
    ASSERT_TRUE(quick.has_value());
    EXPECT_EQ(quick->fit_type, printed->fit_type);
    EXPECT_EQ(factor_lines(graph), factor_lines(report));
    const QString book = QStringLiteral("Clear%1%2").arg(setup.type).arg(int(route.setup_button));
    const QStringList equation = exported_sheet(*main, prompts, book, "Equation");
    EXPECT_EQ(factor_lines(equation), factor_lines(report));
    ASSERT_FALSE(equation.isEmpty());
    QString model = equation.first();
    EXPECT_TRUE(report.contains(model.replace("ABS2", "ABS"))) << qPrintable(equation.first());

    // Saved and loaded back: the same picture, sample and report.
    const QImage drawn = shown_image(*win()->picQuant);
    const auto shown = window_tables(*win());
    ASSERT_FALSE(save_data_through_menu(*main, state, prompts, book).isEmpty());
    modal_answer = pick_batch(book);
    main->menu_action("mnuFileOpenD")->trigger();
    modal_answer = nullptr;
    ASSERT_EQ(main->panel_text(6), "Load data completed!");
    ASSERT_NO_FATAL_FAILURE(expect_cells_kept(shown, window_tables(*win())));
    EXPECT_TRUE(same_drawing(drawn, shown_image(*win()->picQuant)));
    EXPECT_TRUE(curve_passes(a, c));
    const QStringList again = report_preview_texts(*main);
    EXPECT_EQ(factor_lines(again), factor_lines(report));
    EXPECT_EQ(printed_curve(again)->fit_type, printed->fit_type);
}

INSTANTIATE_TEST_SUITE_P(Quantitation, ClearDataCurve,
                         ::testing::Combine(::testing::ValuesIn(kSetups), ::testing::ValuesIn(kRoutes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace taviro::test
