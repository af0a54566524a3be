// The toolbar's Zoom of every chart function on the real main window with the program's
// registrations: one zoom dialog, laid out and read from the current function's record; its OK
// writes that function's range alone and redraws that function's chart, and refuses a range the
// chart cannot draw.
#include "main_fixture.h"
#include "shown_texts.h"

#include "chart/chart_picture.h"
#include "chart/dlgZoom.h"
#include "core/codes.h"
#include "kinetic/frmKinetic.h"
#include "main/function_windows.h"
#include "platform/canvas_surface.h"
#include "spectrum/frmSpectrum.h"
#include "timescan/frmTimescan.h"
#include "timescan/frmTimescan2.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <functional>
#include <map>
#include <string>

namespace taviro::test {
namespace {

// Every chart function's shown range, by field.
std::map<std::string, double> shown_ranges(const SharedState& state)
{
    const SpectrumState& s = state.spectrum_state;
    const TimescanState& t = state.timescan_state;
    return {
        {"spectrum.start", s.display_start},    {"spectrum.stop", s.display_stop},
        {"spectrum.low", s.display_low},        {"spectrum.high", s.display_high},
        {"timescan.start", t.display_start},    {"timescan.stop", t.display_stop},
        {"timescan.low", t.display_low},        {"timescan.high", t.display_high},
        {"kinetic.low", state.kinetic_state.display_low},
        {"kinetic.high", state.kinetic_state.display_high},
        {"timescan2.low", state.timescan2_state.display_low},
        {"timescan2.high", state.timescan2_state.display_high},
    };
}

// Ranges no function shows by default, so each dialog shows what is its own: the spectrum and
// kinetics in ABS, both time scans in %T.
void give_each_function_its_range(SharedState& state)
{
    SpectrumState& s = state.spectrum_state;
    s.measure_mode = 0;
    s.display_start = 450;
    s.display_stop = 750;
    s.display_low = 0.1;
    s.display_high = 1.2;
    TimescanState& t = state.timescan_state;
    t.measure_mode = 1;
    t.span_time = 30;
    t.display_start = 2;
    t.display_stop = 28;
    t.display_low = 5;
    t.display_high = 95;
    state.kinetic_state.display_low = 0.2;
    state.kinetic_state.display_high = 2.5;
    state.timescan2_state.measure_mode = 1;
    state.timescan2_state.display_low = 10;
    state.timescan2_state.display_high = 90;
}

struct ZoomCase {
    const char* name;
    int16_t code;
    const char* window;
    std::function<ChartPicture*(QWidget*)> chart;
    std::array<const char*, 4> labels;
    std::array<const char*, 4> shown;
    bool x_takes_input;
    std::array<const char*, 4> typed;  // nullptr: the box is left as it is
    std::map<std::string, double> stored;
    std::array<const char*, 2> shown_next;  // the value boxes at the next Zoom
    const char* refusal;                    // OK's box for a range it refuses
    const char* record;                     // its fields' prefix in shown_ranges
};

const ZoomCase zoom_cases[] = {
    {"Spectrum", FUNC_SPECTRUM, "frmSpectrum",
     [](QWidget* w) { return qobject_cast<frmSpectrum*>(w)->picSpectrum; },
     {"Start wavelength(nm)=", "Stop wavelength(nm)=", "Low value(ABS)=", "High value(ABS)="},
     {"450", "750", "0.100", "1.200"}, true, {"500", "640", "0.5", "1.5"},
     {{"spectrum.start", 500}, {"spectrum.stop", 640}, {"spectrum.low", 0.5}, {"spectrum.high", 1.5}},
     {"0.500", "1.500"}, "High vaule - low value must >=0.001!", "spectrum"},
    {"Kinetic", FUNC_KINETIC, "frmKinetic", [](QWidget* w) { return qobject_cast<frmKinetic*>(w)->picKinetic; },
     {"Start Time(sec)=", "Stop Time(sec)=", "Low value(ABS)=", "High value(ABS)="},
     {" 0", " 0", "0.200", "2.500"}, false, {nullptr, nullptr, "0.3", "1.0"},
     {{"kinetic.low", 0.3}, {"kinetic.high", 1.0}}, {"0.300", "1.000"}, "High vaule - low value must >=0.001!",
     "kinetic"},
    {"Timescan", FUNC_TIMESCAN, "frmTimescan", [](QWidget* w) { return qobject_cast<frmTimescan*>(w)->picTimescan; },
     {"Start Time(sec)=", "Stop Time(sec)=", "Low value(%T)=", "High value(%T)="},
     {"2.0", "28.0", "5.00", "95.00"}, true, {"10", "20", "20", "80"},
     {{"timescan.start", 10}, {"timescan.stop", 20}, {"timescan.low", 20}, {"timescan.high", 80}},
     {"20.00", "80.00"}, "High vaule - low value must >=0.01!", "timescan"},
    {"Timescan2", FUNC_TIMESCAN2, "frmTimescan2",
     [](QWidget* w) { return qobject_cast<frmTimescan2*>(w)->picTimescan; },
     {"Start Time(sec)=", "Stop Time(sec)=", "Low value(%T)=", "High value(%T)="},
     {" 0", " 0", "10.00", "90.00"}, false, {nullptr, nullptr, "20", "70"},
     {{"timescan2.low", 20}, {"timescan2.high", 70}}, {"20.00", "70.00"}, "High vaule - low value must >=0.01!",
     "timescan2"},
};

class ToolbarZoom : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        register_function_windows(*main, state);
        main->show();
    }

    dlgZoom* zoom_dialog() { return qobject_cast<dlgZoom*>(main->forms().loaded("dlgZoom")); }

    // The Zoom button as the operator presses it, in the function's toolbar state.
    dlgZoom* press_zoom(int16_t code)
    {
        EXPECT_EQ(state.current_function, code);
        main->toolbar_enable_end_of_run();
        QAction* zoom = main->toolbar_button(7);
        EXPECT_TRUE(zoom->isEnabled());
        zoom->trigger();
        return zoom_dialog();
    }
};

// The functions one after another in one session, as the operator goes from the spectrum to
// kinetics: each Zoom shows its own function's captions and values, and OK changes its range.
TEST_F(ToolbarZoom, EachChartFunctionsZoomShowsAndSetsItsOwnRange)
{
    for (const ZoomCase& c : zoom_cases) {
        SCOPED_TRACE(c.name);
        main->select_function(c.code);
        ASSERT_EQ(state.current_function, c.code);
        // The dialog left open over the previous function went with the switch.
        EXPECT_EQ(zoom_dialog(), nullptr);
        QWidget* window = main->forms().loaded(c.window);
        ASSERT_NE(window, nullptr);
        give_each_function_its_range(state);
        const std::map<std::string, double> before = shown_ranges(state);

        QPointer<dlgZoom> d = press_zoom(c.code);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->windowTitle().toStdString(), "Setup zoom parameter");
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(d->lblInst[i]->text().toStdString(), c.labels[size_t(i)]) << i;
            EXPECT_EQ(d->txtInst[i]->text().toStdString(), c.shown[size_t(i)]) << i;
        }
        EXPECT_EQ(d->txtInst[0]->isEnabled(), c.x_takes_input);
        EXPECT_EQ(d->txtInst[1]->isEnabled(), c.x_takes_input);

        for (int i = 0; i < 4; ++i)
            if (c.typed[size_t(i)])
                d->txtInst[i]->setText(c.typed[size_t(i)]);
        const QImage chart_before = c.chart(window)->canvas().image().copy();
        d->cmdOk->click();

        std::map<std::string, double> want = before;
        for (const auto& [field, value] : c.stored)
            want[field] = value;
        const std::map<std::string, double> after = shown_ranges(state);
        for (const auto& [field, value] : want)
            EXPECT_DOUBLE_EQ(after.at(field), value) << field;
        // Its own chart is drawn again over the new range.
        EXPECT_TRUE(c.chart(window)->canvas().image() != chart_before);

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(d);
        // The next Zoom reads the record afresh; it stays open into the next function's turn.
        dlgZoom* again = press_zoom(c.code);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->txtInst[2]->text().toStdString(), c.shown_next[0]);
        EXPECT_EQ(again->txtInst[3]->text().toStdString(), c.shown_next[1]);
    }
}

// What OK makes of a typed Y range: refused with the function's span box, nothing stored and the
// dialog left open, or the low and high it stores.
struct Outcome {
    bool refused = false;
    double low = 0;
    double high = 0;
};
constexpr Outcome kRefused{true};
constexpr Outcome kept(double low, double high)
{
    return {false, low, high};
}

struct RangeCase {
    const char* why;
    const char* low;
    const char* high;
    std::array<Outcome, std::size(zoom_cases)> by_function;  // in the order of zoom_cases
};

// The spectrum's Y boxes are free but hold single-precision numbers; kinetics (ABS) and the
// fixed-span time scan (%T) limit theirs to the measure mode's range; the fixed-interval time scan
// takes them as typed.
const RangeCase range_cases[] = {
    {"a span beyond a double", "-1e308", "1e308", {kRefused, kept(-0.3, 3.0), kept(0, 120), kRefused}},
    {"ends beyond a double", "-1e999", "1e999", {kRefused, kept(-0.3, 3.0), kept(0, 120), kRefused}},
    {"both ends beyond a double", "1e999", "1e999", {kRefused, kRefused, kRefused, kRefused}},
    {"rows of the chart beyond a single", "-1e37", "1e37", {kRefused, kept(-0.3, 3.0), kept(0, 120), kRefused}},
    // The spectrum's box holds the single nearest 1e30, written to 15 digits.
    {"wide, yet drawable", "-1e30", "1e30",
     {kept(-1.00000001504747e30, 1.00000001504747e30), kept(-0.3, 3.0), kept(0, 120), kept(-1e30, 1e30)}},
    {"a text that is no number counts as 0", "NaN", "0.5", {kept(0, 0.5), kept(0, 0.5), kept(0, 0.5), kept(0, 0.5)}},
    {"an ordinary range", "0.2", "0.8", {kept(0.2, 0.8), kept(0.2, 0.8), kept(0.2, 0.8), kept(0.2, 0.8)}},
};

// Every chart function's Zoom given ranges at and beyond the chart's arithmetic: what it refuses
// changes nothing, what it keeps is a number, and neither the chart's labels nor the report
// preview ever read "NaN" or "Infinity".
TEST_F(ToolbarZoom, RangesTheChartCannotDrawAreRefused)
{
    for (size_t f = 0; f < std::size(zoom_cases); ++f) {
        const ZoomCase& c = zoom_cases[f];
        main->select_function(c.code);
        ASSERT_EQ(state.current_function, c.code);
        QWidget* window = main->forms().loaded(c.window);
        ASSERT_NE(window, nullptr);
        for (const RangeCase& r : range_cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << r.why << ": " << r.low << " .. " << r.high);
            const Outcome& want = r.by_function[f];
            give_each_function_its_range(state);
            QPointer<dlgZoom> d = press_zoom(c.code);
            ASSERT_TRUE(d);
            const std::map<std::string, double> before = shown_ranges(state);
            const QImage chart_before = c.chart(window)->canvas().image().copy();

            prompts.clear();
            if (want.refused)
                prompts.expect(c.refusal);
            d->txtInst[2]->setText(r.low);
            d->txtInst[3]->setText(r.high);
            d->cmdOk->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(prompts.unmet().isEmpty());

            std::map<std::string, double> expected = before;
            if (want.refused) {
                EXPECT_EQ(prompts.shown().size(), 1u);
                for (const RecordedPrompt& box : prompts.shown()) {
                    EXPECT_EQ(box.title, "Warning");
                    EXPECT_EQ(box.icon, PromptIcon::Critical);
                }
                EXPECT_TRUE(d && d->isVisible());
                EXPECT_TRUE(c.chart(window)->canvas().image() == chart_before);
            } else {
                EXPECT_TRUE(prompts.shown().empty());
                EXPECT_FALSE(d);
                expected[std::string(c.record) + ".low"] = want.low;
                expected[std::string(c.record) + ".high"] = want.high;
            }
            EXPECT_EQ(shown_ranges(state), expected);
            if (d) {
                d->cmdCancel->click();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }

            const QStringList chart = chart_frame_texts(state);
            EXPECT_GE(chart.size(), 7);
            EXPECT_EQ(no_numbers(chart).join(" | ").toStdString(), "");
            const QStringList preview = report_preview_texts(*main);
            EXPECT_FALSE(preview.isEmpty());
            EXPECT_EQ(no_numbers(preview).join(" | ").toStdString(), "");
        }
    }
}

}  // namespace
}  // namespace taviro::test
