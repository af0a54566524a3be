// The time scan parameter page: its lines from the dialog as it stands, on the recording surface
// and read back from a PDF, and a failing printer.
#include "timescan/timescan_param_print.h"

#include "core/codes.h"
#include "core/defaults.h"
#include "core/shared_state.h"
#include "doubles/pdf_print_target.h"
#include "platform/printer_surface.h"
#include "doubles/recording_surface.h"
#include "doubles/scripted_prompts.h"
#include "test_env.h"
#include "timescan/dlgTimescan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace taviro::test {
namespace {

// The print target is global and the tests hand it the address of a local PdfPrintTarget, so the
// destructor sets it back to null for whatever test runs next. The prompts are checked in
// TearDown(), after each test body.
class TimescanParameterPrint : public ::testing::Test {
protected:
    TimescanParameterPrint()
    {
        set_default_parameters(state);
        state.current_function = FUNC_TIMESCAN;
    }
    ~TimescanParameterPrint() override { set_print_target(nullptr); }
    void TearDown() override { expect_prompts_settled(prompts); }

    ScriptedPrompts prompts;
    SharedState state;
    QString pdf = fresh_folder("timescan") + "/parameters.pdf";
};

TEST_F(TimescanParameterPrint, LinesFollowTheFixedIntervalBox)
{
    dlgTimescan dlg(state, nullptr);
    // The first click turns the lines to the fixed interval form, with a sampling interval and a
    // stop time; the second click below turns them back to the fixed span form.
    dlg.Check2->click();
    EXPECT_EQ(timescan_parameter_lines(dlg),
              QStringList({"Function = TIMESCAN-Fixed Interval", "Wavelength(nm)=500", "Sampling Interval (sec)=1",
                           "Stop time(sec)=60", "Delay time(sec)=0", "Measure mode=ABS", "Low value(ABS)=0.000",
                           "High value(ABS)=3.000"}));

    // What is typed prints, stored or not.
    dlg.Check2->click();
    dlg.txtInst[0]->setText("120");
    // Index 1 is %T. The limits are not typed here, yet they are expected to change with the mode,
    // from 0.000 and 3.000 to 0.00 and 100.00.
    dlg.cmbMeasure->setCurrentIndex(1);
    EXPECT_EQ(timescan_parameter_lines(dlg),
              QStringList({"Function = TIMESCAN-Fixed Span", "Wavelength(nm)=500", "Span time(sec)=120",
                           "Delay time(sec)=0", "Measure mode=%T", "Low value(%T)=0.00", "High value(%T)=100.00"}));
    // The dialog shows 120 while the state still holds 30, which proves that the lines are read
    // from the widgets.
    EXPECT_DOUBLE_EQ(state.timescan_state.span_time, 30);
}

TEST_F(TimescanParameterPrint, PageDrawsTheLinesAndPutsTheFontBack)
{
    dlgTimescan dlg(state, nullptr);
    RecordingSurface s;
    // A size that differs from the page's own 12, so that a font left unrestored would show. The
    // last check expects it back as the whole number 11.
    s.set_font_size(10.6);
    const QStringList lines = timescan_parameter_lines(dlg);
    draw_timescan_parameter_page(s, lines);
    ASSERT_EQ(s.texts(), lines);
    const std::vector<DrawOp> texts = s.ops_of(DrawOp::Kind::Text);
    // This is 276 twips, so the first line is expected at y = 276, the second at 552 and so on.
    const double line_height = 12 * 1.15 * 20;  // twips
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_DOUBLE_EQ(texts[i].x1, 1600);
        // Under one blank line.
        EXPECT_NEAR(texts[i].y1, (i + 1) * line_height, 1e-6) << i;
        EXPECT_EQ(texts[i].font_size, 12);
        EXPECT_EQ(texts[i].font_name, "Times New Roman");
    }
    // One page: no title, header, rules or footer.
    EXPECT_EQ(s.count(DrawOp::Kind::Line), 0);
    EXPECT_EQ(s.count(DrawOp::Kind::FilledBox), 0);
    EXPECT_EQ(s.count(DrawOp::Kind::NewPage), 0);
    EXPECT_EQ(s.count(DrawOp::Kind::EndDocument), 1);
    EXPECT_EQ(s.font_size(), 11);
}

TEST_F(TimescanParameterPrint, QuickPrintReadsBackFromPdf)
{
    // With this function the dialog takes its values from timescan2_state and opens in the fixed
    // interval form, so Check2 needs no click.
    state.current_function = FUNC_TIMESCAN2;
    state.timescan2_state.sampling_interval = 0.5;
    dlgTimescan dlg(state, nullptr);
    PdfPrintTarget target(pdf);
    set_print_target(&target);
    dlg.cmdQuickPrint->click();
    const QString text = pdf_text(pdf);
    for (const char* part : {"Function = TIMESCAN-Fixed Interval", "Sampling Interval (sec)=0.5", "Stop time(sec)=60",
                             "High value(ABS)=3.000"})
        EXPECT_TRUE(text.contains(part)) << part;
    EXPECT_FALSE(text.contains("Span time"));
    EXPECT_EQ(text.count('\f'), 1);  // one page
}

TEST_F(TimescanParameterPrint, AFailingPrinterIsReported)
{
    dlgTimescan dlg(state, nullptr);
    PdfPrintTarget target(pdf);
    target.fail_at_page(1);
    set_print_target(&target);
    // Scripted before the print call, because the warning comes up while that call is still
    // running.
    prompts.expect("");
    dlg.QuickPrintParameter();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Warning");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    // A print that fails must not leave a partial PDF behind.
    EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
}  // namespace taviro::test
