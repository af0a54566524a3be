// The toolbar's Zero of every function that zeroes at one wavelength, clicked on the real main
// window against the simulated instrument: the toolbar waits until the reference is stored, the
// reference is the blank's, nothing is read against a reference taken without light, and however
// the zero ends the operator gets the toolbar back.
#include "system_fixture.h"
#include "link_texts.h"
#include "toolbar_snapshot.h"

#include "core/format.h"
#include "core/reading_conversion.h"
#include "instrument-sim/optics.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace taviro::test {
namespace {

const QString kZeroNoLight = QStringLiteral("Zero failed: there was no light at this wavelength.");
const QString kReadRefused = QStringLiteral("The reference at this wavelength was taken without light");

struct ZeroCase {
    const char* name;
    int16_t code;
    QString* (*wavelength)(SharedState&);
    // Whether the function's Read left a reading of its own behind.
    bool (*recorded)(const SharedState&);
    // Parameters the Read needs besides the wavelength.
    void (*prepare)(SharedState&) = [](SharedState&) {};
};

const ZeroCase kCases[] = {
    {"Kinetics", FUNC_KINETIC, [](SharedState& s) { return &s.kinetic_state.wavelength_text; },
     [](const SharedState& s) { return s.kinetic_state.point_index > 0; }},
    {"FixedSpan", FUNC_TIMESCAN, [](SharedState& s) { return &s.timescan_state.wavelength_text; },
     [](const SharedState& s) { return s.timescan_state.point_index > 0; }},
    {"FixedInterval", FUNC_TIMESCAN2, [](SharedState& s) { return &s.timescan2_state.wavelength_text; },
     [](const SharedState& s) { return s.timescan2_state.point_index > 0; }},
    {"Quantitation", FUNC_QUANTITATIVE, [](SharedState& s) { return &s.quant_state.wavelength_text; },
     [](const SharedState& s) { return s.quant_state.standards_read > 0; },
     [](SharedState& s) {
         s.quant_state.standard_count = 3;
         s.quant_state.reading_standards = true;
     }},
    {"Protein", FUNC_PROTEIN, [](SharedState& s) { return &s.protein_state.wavelength_text; },
     [](const SharedState& s) { return s.protein_state.standards_read > 0; },
     [](SharedState& s) {
         s.protein_state.standard_count = 3;
         s.protein_state.reading_standards = true;
     }},
};

class FunctionZero : public SystemFixture, public ::testing::WithParamInterface<ZeroCase> {
protected:
    FunctionZero() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        on_line_after_start_up();
        main->select_function(GetParam().code);  // its parameter dialog is cancelled
        *GetParam().wavelength(state) = QStringLiteral("550");
        GetParam().prepare(state);
    }

    qsizetype sent(const QString& code, qsizetype from = 0) const
    {
        qsizetype n = 0;
        for (const QString& c : commands().mid(from))
            n += c.section(' ', 0, 0) == code;
        return n;
    }

    void pass_ms(double ms) { run([] { return false; }, ms); }

    // Zero clicked; true once the instrument has the zero command.
    bool click_zero()
    {
        const qsizetype before = commands().size();
        click_tool("Zero");
        return run([&] { return sent("07", before) > 0; }, 5000);
    }

    ToolbarSnapshot toolbar() const { return toolbar_snapshot(*main); }

    // A Zero with the blank that takes its reference: the toolbar as a zero's end gives it.
    ToolbarSnapshot zero_with_blank()
    {
        control("sample blank");
        EXPECT_TRUE(click_zero());
        EXPECT_TRUE(run([&] { return !state.pending_zero.pending && offered("Read"); }, 5000));
        EXPECT_EQ(reference_at(550), blank_at(550));
        return toolbar();
    }

    // The function's result window's frame in the client area.
    QMdiSubWindow* frame() const
    {
        ResultWindow* w = main->forms().result_window(GetParam().code, false);
        return w ? qobject_cast<QMdiSubWindow*>(w->widget()->parentWidget()) : nullptr;
    }

    // Read, and the reading it records.
    void read_records()
    {
        const qsizetype before = commands().size();
        click_tool("Read");
        ASSERT_TRUE(run([&] { return sent("06", before) > 0; }, 5000)) << "Read sent no command";
        EXPECT_TRUE(run([&] { return GetParam().recorded(state); }, 20000)) << "Read recorded nothing";
        if (offered("Stop"))
            click_tool("Stop");
    }

    double reference_at(int nm) const { return state.reference_signal[size_t(nm - kGridFirstNm)]; }
    double blank_at(int nm) { return sim->instrument().optics().blank_signal(nm); }
    int boxes(const QString& part) const
    {
        int n = 0;
        for (const QString& t : prompts.texts())
            n += t.contains(part);
        return n;
    }
};

// Read a third of a second after the zero command: the toolbar is still waiting and the click
// does nothing. Once the blank is stored the toolbar comes back, the sample read against it shows
// its own absorbance, and no reading after the run becomes a reference.
TEST_P(FunctionZero, ReadWaitsUntilTheZeroHasItsReference)
{
    control("sample blank");
    ASSERT_TRUE(click_zero());
    pass_ms(333);
    const qsizetype before = commands().size();
    EXPECT_FALSE(offered("Read"));
    click_tool("Read");
    ASSERT_TRUE(run([&] { return offered("Read"); }, 10 * LINK_TICK_MS + 2000));
    EXPECT_EQ(sent("06", before), 0) << "a Read ran before the zero had its reference";
    EXPECT_FALSE(state.pending_zero.pending);
    // The readings the zero took began after the instrument zeroed: the blank's, not the sample's.
    EXPECT_EQ(reference_at(550), blank_at(550));

    control("sample bands");
    const double a550 = sim->instrument().true_absorbance(550);
    click_tool("Read");
    ASSERT_TRUE(run([&] { return GetParam().recorded(state); }, 20000));
    if (offered("Stop"))
        click_tool("Stop");
    pass_ms(40 * sim::Instrument::default_pace_ms);
    EXPECT_EQ(reference_at(550), blank_at(550));
    EXPECT_NEAR(val(main->panel_text(2)), a550, 0.002) << qPrintable(main->panel_text(2));
}

// The zero ends without a reference when the instrument falls silent or the port closes: the
// whole toolbar comes back as a zero's end leaves it, nothing is stored, panel 2 keeps no
// "0.000A", and a later zero reply arms nothing.
TEST_P(FunctionZero, AZeroEndedWithoutReferenceGivesTheToolbarBack)
{
    const ToolbarSnapshot after_zero = zero_with_blank();
    control("sample bands");
    const double kept = reference_at(550);
    control("silent");
    click_tool("Zero");
    prompts.expect(kNoAnswer);
    ASSERT_TRUE(run([&] { return !state.pending_zero.pending; }, 11000 + 40 * LINK_TICK_MS));
    EXPECT_TRUE(prompts.unmet().isEmpty());
    EXPECT_EQ(toolbar(), after_zero);
    EXPECT_EQ(main->panel_text(2), "");
    control("resume");
    pass_ms(40 * sim::Instrument::default_pace_ms);
    EXPECT_EQ(reference_at(550), kept);

    // Zero again, and the port closes before the reference is taken.
    ASSERT_TRUE(click_zero());
    pass_ms(120);
    main->close_port();
    EXPECT_EQ(toolbar(), after_zero);
    EXPECT_EQ(main->panel_text(2), "");
    EXPECT_FALSE(state.pending_zero.pending);
    EXPECT_EQ(reference_at(550), kept);
    EXPECT_EQ(prompts.texts().size(), 1);
}

// Lamp off, the detector's signal a few counts either side of its dark: the Zero says so once and
// keeps what it took, and with the light back a Read is refused before its command goes out. A
// Zero with light then lets the Read run.
TEST_P(FunctionZero, AZeroWithoutLightIsToldOnceAndNothingIsReadAgainstIt)
{
    for (const char* drift : {"-3", "3"}) {
        SCOPED_TRACE(drift);
        prompts.clear();
        control("sample blank");
        control("lamp 0");
        control(QStringLiteral("drift ") + drift);
        prompts.expect(kZeroNoLight);
        // Told while the reading that completes the zero is handled.
        OwnTimeSpan to_box;
        time_to_zero_box(to_box);
        prompts.while_shown = [&](const RecordedPrompt&) {
            to_box.note();
            pass_ms(30 * sim::Instrument::default_pace_ms);
        };
        ASSERT_TRUE(click_zero());
        ASSERT_TRUE(run([&] { return offered("Read"); }, 5000));
        prompts.while_shown = nullptr;
        hook = nullptr;
        EXPECT_TRUE(to_box.within(kZeroBoxGrantMs));
        EXPECT_EQ(boxes(kZeroNoLight), 1);
        EXPECT_EQ(main->panel_text(6), "Zero failed, no light!");
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_FALSE(reference_has_light_at(state, 550));

        control("lamp 1");
        control("drift 0");
        control("sample bands");
        pass_ms(25 * sim::Instrument::default_pace_ms);
        EXPECT_EQ(main->panel_text(2), "") << "a number shown against a reference without light";
        const qsizetype before = commands().size();
        prompts.expect(kReadRefused);
        click_tool("Read");
        pass_ms(10 * LINK_TICK_MS);
        EXPECT_TRUE(prompts.unmet().isEmpty());
        EXPECT_EQ(commands().size(), before) << "a command went out for a refused Read";
        EXPECT_FALSE(GetParam().recorded(state));
        EXPECT_TRUE(offered("Read"));
        EXPECT_EQ(boxes(kZeroNoLight), 1);
    }

    control("sample blank");
    ASSERT_TRUE(click_zero());
    ASSERT_TRUE(run([&] { return offered("Read"); }, 5000));
    EXPECT_EQ(reference_at(550), blank_at(550));
    control("sample bands");
    const qsizetype before = commands().size();
    click_tool("Read");
    EXPECT_TRUE(run([&] { return sent("06", before) > 0; }, 5000));
}

// The instrument's zero reply lost or garbled on the line while the readings after it stream: the
// zero ends by itself, stores nothing (the reply's dark neither), says so once and gives the
// toolbar back as a zero's end gives it; panel 2 keeps no "0.000A". The next Zero and Read work.
TEST_P(FunctionZero, AZeroWhoseReplyIsLostOrGarbledEndsWithOneBox)
{
    const ToolbarSnapshot after_zero = zero_with_blank();
    const auto darks = state.band_dark;
    for (const char* fault : {"lose 51", "garble 51"}) {
        SCOPED_TRACE(fault);
        prompts.clear();
        control("sample bands");
        control(fault);
        QString panel2_under_box;
        QString panel6_under_box;
        prompts.expect(kNotConfirmed);
        prompts.while_shown = [&](const RecordedPrompt&) {
            panel2_under_box = main->panel_text(2);
            panel6_under_box = main->panel_text(6);
            pass_ms(30 * sim::Instrument::default_pace_ms);
        };
        ASSERT_TRUE(click_zero());
        ASSERT_TRUE(run([&] { return !state.pending_zero.pending; }, 10 * sim::Instrument::default_pace_ms + 2000))
            << "the zero still waits for its reply";
        prompts.while_shown = nullptr;
        EXPECT_EQ(boxes(kNotConfirmed), 1);
        EXPECT_EQ(prompts.texts().size(), 1);
        EXPECT_EQ(panel2_under_box, "");
        EXPECT_EQ(panel6_under_box, "Zero not confirmed!");
        EXPECT_EQ(toolbar(), after_zero);
        EXPECT_EQ(reference_at(550), blank_at(550)) << "the sample became the reference";
        EXPECT_EQ(state.band_dark, darks);
        pass_ms(30 * sim::Instrument::default_pace_ms);
        EXPECT_NE(main->panel_text(2), "0.000A");
        EXPECT_EQ(main->panel_text(6), "Zero not confirmed!") << "no longer told after the box";
        EXPECT_EQ(boxes(kNotConfirmed), 1);
    }
    zero_with_blank();
    control("sample bands");
    read_records();
}

// Closing the result window (its close box) while its zero waits for the instrument ends the zero
// as a function change does: nothing is stored, and with the function chosen again its Read
// measures.
TEST_P(FunctionZero, ClosingTheWindowWhileItsZeroWaitsEndsTheZero)
{
    control("sample bands");
    const double kept = reference_at(550);
    ASSERT_TRUE(click_zero());
    ASSERT_TRUE(state.pending_zero.pending);
    QPointer<QMdiSubWindow> f = frame();
    ASSERT_NE(f, nullptr);
    // The close box of the frame's title bar, clicked.
    QStyleOptionTitleBar option;
    option.initFrom(f);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = f->windowFlags();
    option.titleBarState = int(f->windowState());
    option.rect = QRect(0, 0, f->width(), f->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, f));
    const QRect close_box = f->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, f);
    ASSERT_TRUE(close_box.isValid());
    // The pointer comes from elsewhere, so the title bar sees it arrive over the box.
    QTest::mouseMove(f, f->rect().center());
    QTest::mouseMove(f, close_box.center());
    QTest::mouseClick(f, Qt::LeftButton, {}, close_box.center());
    ASSERT_TRUE(run([&] { return !f || !f->isVisible(); }, 2000)) << "the close box did not close the window";
    EXPECT_FALSE(state.pending_zero.pending);
    pass_ms(30 * sim::Instrument::default_pace_ms);
    EXPECT_EQ(reference_at(550), kept);
    EXPECT_TRUE(prompts.texts().isEmpty());

    main->select_function(GetParam().code);
    *GetParam().wavelength(state) = QStringLiteral("550");
    GetParam().prepare(state);
    read_records();
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, FunctionZero, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taviro::test
