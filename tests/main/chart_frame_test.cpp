// The empty chart of each function, drawn through the program's registrations: titles, axis
// labels and what the frame does to the window.

#include "core/chart_frame.h"
#include "core/codes.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "doubles/recording_surface.h"
#include "main/function_modules.h"

#include <gtest/gtest.h>

namespace taviro {
namespace {

// Counts what the frame asks of the window, so a test can check both that a call came and that it
// did not. The caption starts as "untouched", which tells a caption never set from one set to an
// empty text.
struct Controls : ChartFrameControls {
    int sized = 0;
    int scroll_laid_out = 0;
    int labels_reset = 0;
    int track_shown = 0;
    QString caption = "untouched";
    void size_chart_picture() override { ++sized; }
    void layout_scroll_bars() override { ++scroll_laid_out; }
    // Counts only requests to show the track; a request to hide it leaves the number as it was.
    void set_track(bool visible) override { track_shown += visible ? 1 : 0; }
    void reset_value_labels() override { ++labels_reset; }
    void set_value_caption(const QString& c) override { caption = c; }
};

class ChartFrame : public ::testing::Test {
protected:
    // The frame is drawn through the registered modules, so the table has to be in place before
    // the first draw().
    ChartFrame() { state.modules = &function_modules(); }

    // Texts in drawing order: Y title, six Y labels, six X labels, X title (where a code has them).
    QStringList draw(int16_t code)
    {
        state.current_function = code;
        // Drops the previous drawing, so the returned texts belong to this code alone. The counts
        // and caption in controls are not reset and carry over between draws of one test.
        pic.clear_ops();
        draw_chart_frame(state, pic, &controls);
        return pic.texts();
    }
    // A missing text fails the test without ending it: the caller gets an empty operation instead
    // of a null pointer. Look the text up again after another draw(), which clears the recorded
    // operations.
    const DrawOp& text_op(const QString& text)
    {
        const DrawOp* op = pic.find_text(text);
        EXPECT_NE(op, nullptr) << text.toStdString();
        static DrawOp none;
        return op ? *op : none;
    }

    SharedState state;
    RecordingSurface pic{1, 380, 380};
    Controls controls;
};

TEST_F(ChartFrame, SpectrumAbsLabelsCaptionAndWindowControls)
{
    SpectrumState& s = state.spectrum_state;
    s.measure_mode = 0;
    s.display_start = 400;
    s.display_stop = 800;
    // Wavelength per pixel column over the 280 columns of the plot. X labels stand 56 columns
    // apart, so the step here is 56 * 400 / 280 = 80 nm.
    s.column_step = 400.0 / 280;
    // Six Y labels divide the range into five steps: (2.5 + 0.5) / 5 = 0.6, giving 2.5, 1.9, 1.3
    // and so on.
    s.display_high = 2.5;
    s.display_low = -0.5;
    s.start_wavelength = 400;
    // Set to a nonzero order so that the zero expected after drawing shows that the frame resets
    // it.
    s.derivative_order = 3;
    const QStringList t = draw(FUNC_SPECTRUM);
    ASSERT_EQ(t.size(), 14);
    EXPECT_EQ(t.mid(0, 7), QStringList({"(ABS)", "2.5000", "1.9000", "1.3000", "0.7000", "0.1000", "-0.5000"}));
    EXPECT_EQ(t.mid(7, 6), QStringList({"400.0", "480.0", "560.0", "640.0", "720.0", "800.0"}));
    EXPECT_EQ(t[13], "Wavelength(nm)");
    // Y labels right-aligned at column 45 over their long ticks; X labels centred under theirs.
    const DrawOp& y3 = text_op("0.7000");
    EXPECT_DOUBLE_EQ(y3.x2, 45);
    EXPECT_DOUBLE_EQ(y3.y1, 56 * 3 + 14);
    const DrawOp& x2 = text_op("560.0");
    EXPECT_DOUBLE_EQ((x2.x1 + x2.x2) / 2, 56 * 2 + 60);
    EXPECT_DOUBLE_EQ(x2.y1, 310);
    EXPECT_DOUBLE_EQ(text_op("Wavelength(nm)").x2, 340);
    EXPECT_EQ(controls.caption, "WL=400.00nm  Data=0.0000");
    EXPECT_EQ(s.derivative_order, 0);
    EXPECT_EQ(controls.sized, 1);
    EXPECT_EQ(controls.scroll_laid_out, 1);
    EXPECT_EQ(controls.track_shown, 1);
    EXPECT_EQ(controls.labels_reset, 1);
}

TEST_F(ChartFrame, SpectrumLabelsAreWholeNanometres)
{
    SpectrumState& s = state.spectrum_state;
    s.measure_mode = 1;
    s.display_start = 400;
    s.display_stop = 401;
    // The labels fall on 400.0, 400.2, 400.4, 400.6, 400.8 and 401.0; each is rounded to a whole
    // number and then printed with one decimal, hence the repeats.
    s.column_step = 1.0 / 280;
    s.display_high = 100;
    s.display_low = 0;
    const QStringList t = draw(FUNC_SPECTRUM);
    EXPECT_EQ(t[0], "(%T)");
    EXPECT_EQ(t[1], "100.000");
    EXPECT_EQ(t.mid(7, 6), QStringList({"400.0", "400.0", "400.0", "401.0", "401.0", "401.0"}));
    EXPECT_TRUE(controls.caption.endsWith("Data=100.000"));
}

TEST_F(ChartFrame, OtherMeasureModeDrawsOnlyBoxAndXTitle)
{
    state.spectrum_state.measure_mode = 2;
    EXPECT_EQ(draw(FUNC_SPECTRUM), QStringList({"Wavelength(nm)"}));
    EXPECT_EQ(controls.caption, "untouched");
    EXPECT_GT(pic.count(DrawOp::Kind::Line), 80);  // the plot box's ticks
}

TEST_F(ChartFrame, FixedIntervalTimeAxisFollowsThePage)
{
    Timescan2State& t = state.timescan2_state;
    t.measure_mode = 1;
    // Seconds per column: 56 columns * 0.5 = 28 s between labels, counted from the page start of
    // 140.
    t.chart_interval = 0.5;
    t.page_start = 140;
    t.display_high = 100;
    t.display_low = 0;
    const QStringList texts = draw(FUNC_TIMESCAN2);
    EXPECT_EQ(texts.mid(7, 6), QStringList({"140.0", "168.0", "196.0", "224.0", "252.0", "280.0"}));
    EXPECT_EQ(texts[1], "100.00");
    EXPECT_EQ(texts.last(), "Time(sec)");
    // The caption starts at time zero even though the axis begins at 140.
    EXPECT_EQ(controls.caption, "Time=0.0sec  Data=0.00");
    EXPECT_EQ(controls.sized, 0);
}

TEST_F(ChartFrame, KineticsHasTwoTimeLabelsAndGreyBands)
{
    KineticState& k = state.kinetic_state;
    k.lag_time = 2;
    k.rate_time = 15;
    k.display_high = 1;
    k.display_low = 0;
    const QStringList t = draw(FUNC_KINETIC);
    // The second time label is the end of the measurement, lag plus rate time: 2 + 15 = 17.
    EXPECT_EQ(t, QStringList({"(ABS)", "1.000", "0.800", "0.600", "0.400", "0.200", "0.000", "2.0", "17.0",
                              "Time(sec)"}));
    const DrawOp& lag = text_op("2.0");
    // The two labels stand 35 pixels inside the plot's edges at 60 and 340, so the 15 s between
    // them span 210 pixels.
    EXPECT_DOUBLE_EQ((lag.x1 + lag.x2) / 2, 95);
    const DrawOp& end = text_op("17.0");
    EXPECT_DOUBLE_EQ((end.x1 + end.x2) / 2, 305);
    int grey = 0;
    for (const DrawOp& op : pic.ops_of(DrawOp::Kind::FilledBox))
        grey += op.color == QColor(128, 128, 128) ? 1 : 0;
    EXPECT_EQ(grey, 2);
    EXPECT_EQ(controls.caption, "Time=0.0sec  Org. Data=0.000");
}

TEST_F(ChartFrame, ConcentrationAxisAndVerification)
{
    QuantState& q = state.quant_state;
    q.unit = "mg/L";
    q.conc_axis_min = 0;
    q.conc_axis_max = 10;
    q.high_value = 2;
    q.low_value = 0;
    const QStringList quant = draw(FUNC_QUANTITATIVE);
    EXPECT_EQ(quant.last(), "Conc(mg/L)");
    EXPECT_DOUBLE_EQ(text_op("Conc(mg/L)").x2, 340);
    // Index 0 is the Y title and 1 to 6 the Y labels, so 8 is the second X label: 0 + 10 / 5 = 2.
    EXPECT_EQ(quant[8], "2.000");
    // Has to be checked before the next draw, because the counts add up over both.
    EXPECT_EQ(controls.labels_reset, 0);

    const QStringList verify = draw(FUNC_VERIFY);
    // The axis runs from -14 to 14 in five steps of 5.6.
    EXPECT_EQ(verify, QStringList({"(%I)", "100.00", "80.00", "60.00", "40.00", "20.00", "0.00", "-14.0", "-8.4",
                                   "-2.8", "2.8", "8.4", "14.0", "Wavelength(nm)"}));
    EXPECT_EQ(controls.caption, "untouched");
}

TEST_F(ChartFrame, FunctionsWithoutChartDrawNothing)
{
    // The cast gives the list a single element type, which the loop needs to deduce it.
    for (int16_t code : {int16_t(0), FUNC_PHOTOMETRY, FUNC_IDLE, FUNC_SYSTEM_SETUP}) {
        draw(code);
        EXPECT_TRUE(pic.ops().empty()) << code;
    }
}

}  // namespace
}  // namespace taviro
