// The toolbar's Zoom of every chart function on the real main window with the program's
// registrations: one zoom dialog, laid out and read from the current function's record; its OK
// writes that function's range alone and redraws that function's chart.
#include "main_fixture.h"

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
};

const ZoomCase zoom_cases[] = {
    {"Spectrum", FUNC_SPECTRUM, "frmSpectrum",
     [](QWidget* w) { return qobject_cast<frmSpectrum*>(w)->picSpectrum; },
     {"Start wavelength(nm)=", "Stop wavelength(nm)=", "Low value(ABS)=", "High value(ABS)="},
     {"450", "750", "0.100", "1.200"}, true, {"500", "640", "0.5", "1.5"},
     {{"spectrum.start", 500}, {"spectrum.stop", 640}, {"spectrum.low", 0.5}, {"spectrum.high", 1.5}},
     {"0.500", "1.500"}},
    {"Kinetic", FUNC_KINETIC, "frmKinetic", [](QWidget* w) { return qobject_cast<frmKinetic*>(w)->picKinetic; },
     {"Start Time(sec)=", "Stop Time(sec)=", "Low value(ABS)=", "High value(ABS)="},
     {" 0", " 0", "0.200", "2.500"}, false, {nullptr, nullptr, "0.3", "1.0"},
     {{"kinetic.low", 0.3}, {"kinetic.high", 1.0}}, {"0.300", "1.000"}},
    {"Timescan", FUNC_TIMESCAN, "frmTimescan", [](QWidget* w) { return qobject_cast<frmTimescan*>(w)->picTimescan; },
     {"Start Time(sec)=", "Stop Time(sec)=", "Low value(%T)=", "High value(%T)="},
     {"2.0", "28.0", "5.00", "95.00"}, true, {"10", "20", "20", "80"},
     {{"timescan.start", 10}, {"timescan.stop", 20}, {"timescan.low", 20}, {"timescan.high", 80}},
     {"20.00", "80.00"}},
    {"Timescan2", FUNC_TIMESCAN2, "frmTimescan2",
     [](QWidget* w) { return qobject_cast<frmTimescan2*>(w)->picTimescan; },
     {"Start Time(sec)=", "Stop Time(sec)=", "Low value(%T)=", "High value(%T)="},
     {" 0", " 0", "10.00", "90.00"}, false, {nullptr, nullptr, "20", "70"},
     {{"timescan2.low", 20}, {"timescan2.high", 70}}, {"20.00", "70.00"}},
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

}  // namespace
}  // namespace taviro::test
