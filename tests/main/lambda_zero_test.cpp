// A Zero in the go-to-wavelength window through status panel 3, the window's buttons, the link
// and the simulated instrument: with the light blocked the operator is told once, and no later
// reading becomes a reference until the next Zero; the reference and its dark are stored for the
// wavelength where the instrument zeroed; a zero reply lost or garbled, or an instrument that
// falls silent, ends the zero with one box and the buttons back.
#include "system_fixture.h"
#include "link_texts.h"
#include "toolbar_snapshot.h"

#include "chart/chart_picture.h"

#include "core/format.h"
#include "instrument-sim/optics.h"
#include "main/frmLambda.h"
#include "spectrum/dlgSpectrum.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace taviro::test {
namespace {

const QString kNoLight = QStringLiteral(
    "Zero failed: there was no light at this wavelength.\r\n"
    "Please check the light source, put the blank in and press Zero again.");

class LambdaZero : public SystemFixture {
protected:
    LambdaZero() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        on_line_after_start_up();
    }

    // Clicks status panel 3 and runs `use` in the Lambda window; the operator leaves with "Exit".
    void use_lambda_window(const std::function<void(frmLambda&)>& use)
    {
        bool used = false;
        modal_answer = [&](QDialog* dialog) {
            auto* window = qobject_cast<frmLambda*>(dialog);
            EXPECT_NE(window, nullptr);
            if (window) {
                use(*window);
                used = true;
                window->cmdLambda[3]->click();
            }
            return dialog->result();
        };
        QLabel* panel3 = lambda_panel();
        ASSERT_NE(panel3, nullptr);
        QTest::mouseClick(panel3, Qt::LeftButton);
        modal_answer = nullptr;
        EXPECT_TRUE(used) << "the Lambda window did not come up";
    }

    // The instrument's time for `n` readings after a go-to or zero.
    void pass_readings(int n) { run([] { return false; }, n * sim::Instrument::default_pace_ms); }

    // Presses a button of the window and runs until the instrument has its command (`code`, the
    // log line's first byte), then for `readings` more readings.
    bool press(QPushButton* button, const QString& code, int readings)
    {
        const qsizetype before = commands().size();
        button->click();
        const bool sent = run([&] {
            for (const QString& c : commands().mid(before))
                if (c.section(' ', 0, 0) == code)
                    return true;
            return false;
        }, 10 * sim::Instrument::default_pace_ms);
        pass_readings(readings);
        return sent;
    }
    // "Goto lambda" to `nm`, then one group of ten there and a little more.
    bool go_to(frmLambda& w, int nm, int readings = 12)
    {
        w.cmbInst->setEditText(QString::number(nm));
        return press(w.cmdLambda[0], "06", readings);
    }
    // "Zero", then one group of ten and a little more.
    bool zero(frmLambda& w) { return press(w.cmdLambda[1], "07", 12); }

    // Blank at 500 nm with the light, then the light away; panel 2 shows the blocked light.
    void block_light_at_500(frmLambda& w)
    {
        control("sample blank");
        ASSERT_TRUE(go_to(w, 500));
        ASSERT_EQ(main->panel_text(2), "0.000A");
        control("lamp 0");
        pass_readings(22);  // a whole group of ten after the group the change falls in
        ASSERT_EQ(main->panel_text(2), "4.500A");
    }

    // A Zero without light: the box comes once, also while readings go on under it.
    void zero_without_light(frmLambda& w)
    {
        prompts.expect(kNoLight);
        // Told while the reading that completes the zero is handled.
        OwnTimeSpan to_box;
        time_to_zero_box(to_box);
        prompts.while_shown = [&](const RecordedPrompt&) {
            to_box.note();
            pass_readings(40);
        };
        EXPECT_TRUE(zero(w));
        prompts.while_shown = nullptr;
        hook = nullptr;
        EXPECT_TRUE(to_box.within(kZeroBoxGrantMs));
        EXPECT_TRUE(prompts.unmet().isEmpty()) << "no word after a Zero without light";
        EXPECT_EQ(boxes_without_light(), 1);
        for (const RecordedPrompt& box : prompts.shown())
            EXPECT_EQ(std::pair(box.title, box.icon), std::pair(QString("Warning"), PromptIcon::Critical));
        // The reference is taken as it came (a Read against it is refused), and the zero is over.
        EXPECT_EQ(reference_at(500), sim::Optics::dark_at(500));
        EXPECT_FALSE(state.pending_zero.reply_came);
        EXPECT_FALSE(state.pending_zero.pending);
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_EQ(main->panel_text(6), "Zero failed, no light!");
    }

    // A real click on a button of the window, then simulated time until the zero has ended.
    bool zero_ended_after_click(frmLambda& w, double max_ms)
    {
        QTest::mouseClick(w.cmdLambda[1], Qt::LeftButton);
        return run([&] { return !state.pending_zero.pending && w.cmdLambda[1]->isEnabled(); }, max_ms);
    }

    double reference_at(int nm) const { return state.reference_signal[size_t(nm - kGridFirstNm)]; }
    double blank_at(int nm) { return sim->instrument().optics().blank_signal(nm); }
    double shown_absorbance() const { return val(main->panel_text(2)); }
    int boxes_without_light() const { return int(prompts.texts().count(kNoLight)); }
};

// The operator's round: light away at 500 nm and Zero; light back, a sample at 550 nm reads its own
// absorbance against the reference kept there; 500 nm shows no number until a Zero with light,
// then follows the readings again.
TEST_F(LambdaZero, ZeroWithoutLightIsToldOnceAndTheNextWavelengthKeepsItsReference)
{
    use_lambda_window([&](frmLambda& w) {
        block_light_at_500(w);
        zero_without_light(w);

        control("lamp 1");
        pass_readings(40);
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_FALSE(state.pending_zero.reply_came);

        control("sample bands");
        ASSERT_TRUE(go_to(w, 550));
        EXPECT_EQ(reference_at(550), blank_at(550));
        EXPECT_NEAR(shown_absorbance(), sim->instrument().true_absorbance(550), 0.002);
        control("sample blank");
        pass_readings(20);
        EXPECT_EQ(main->panel_text(2), "0.000A");

        // Back at 500 nm: no number is shown there until a Zero with light.
        control("sample bands");
        ASSERT_TRUE(go_to(w, 500, 40));
        EXPECT_EQ(main->panel_text(2), "");
        control("sample blank");
        ASSERT_TRUE(zero(w));
        EXPECT_FALSE(state.pending_zero.reply_came);
        EXPECT_EQ(reference_at(500), blank_at(500));
        EXPECT_EQ(main->panel_text(2), "0.000A");
        control("sample bands");
        pass_readings(20);
        EXPECT_NEAR(shown_absorbance(), sim->instrument().true_absorbance(500), 0.002);
        EXPECT_EQ(reference_at(550), blank_at(550));
    });
    EXPECT_EQ(boxes_without_light(), 1);
}

// The operator does as the box says: light back and Zero again. The readings taken without light
// before that Zero are not its reference, and the box does not come again, wherever between two
// link beats the press falls (a reading may still come before the instrument has the command).
TEST_F(LambdaZero, ZeroWithLightRightAfterOneWithoutTakesTheBlank)
{
    use_lambda_window([&](frmLambda& w) {
        for (int offset_ms = 0; offset_ms < LINK_TICK_MS; offset_ms += 5) {
            SCOPED_TRACE(offset_ms);
            prompts.clear();
            block_light_at_500(w);
            zero_without_light(w);
            pass_readings(25);
            run([] { return false; }, offset_ms);

            control("lamp 1");
            ASSERT_TRUE(zero(w));
            EXPECT_EQ(boxes_without_light(), 1);
            EXPECT_TRUE(w.cmdLambda[0]->isEnabled());
            EXPECT_FALSE(state.pending_zero.reply_came);
            EXPECT_EQ(reference_at(500), blank_at(500));
            EXPECT_EQ(main->panel_text(2), "0.000A");
        }
    });
}

// Zero at 500 nm with the sample in, then "Goto lambda" 550 a quarter of a second later: the
// buttons wait until the zero has its reference, so the sample at 550 nm never becomes the
// reference there; one Zero without light shows one box wherever the press falls.
TEST_F(LambdaZero, GotoWaitsForThePendingZero)
{
    use_lambda_window([&](frmLambda& w) {
        control("sample bands");
        ASSERT_TRUE(go_to(w, 550));
        const double a550 = sim->instrument().true_absorbance(550);
        EXPECT_NEAR(shown_absorbance(), a550, 0.002);
        ASSERT_TRUE(go_to(w, 500));
        w.cmbInst->setEditText(QStringLiteral("550"));
        const qsizetype before = commands().size();
        QTest::mouseClick(w.cmdLambda[1], Qt::LeftButton);
        EXPECT_FALSE(w.cmdLambda[0]->isEnabled());
        EXPECT_FALSE(w.cmdLambda[1]->isEnabled());
        EXPECT_TRUE(w.cmdLambda[3]->isEnabled());
        run([] { return false; }, 250);
        QTest::mouseClick(w.cmdLambda[0], Qt::LeftButton);
        ASSERT_TRUE(run([&] { return w.cmdLambda[0]->isEnabled(); }, 12 * sim::Instrument::default_pace_ms + 1000));
        for (const QString& c : commands().mid(before))
            EXPECT_NE(c.section(' ', 0, 0), "06") << "a Goto went out while the zero was pending";
        EXPECT_EQ(reference_at(550), blank_at(550));

        ASSERT_TRUE(go_to(w, 550));
        EXPECT_NEAR(shown_absorbance(), a550, 0.002);
        ASSERT_TRUE(go_to(w, 600));
        ASSERT_TRUE(go_to(w, 550));
        EXPECT_NEAR(shown_absorbance(), a550, 0.002);
        EXPECT_EQ(reference_at(550), blank_at(550));

        // Four Zeros without light, each pressed at another point of the link's beat.
        control("lamp 0");
        for (int offset_ms = 0; offset_ms < LINK_TICK_MS; offset_ms += 13) {
            SCOPED_TRACE(offset_ms);
            prompts.clear();
            run([] { return false; }, offset_ms);
            prompts.expect(kNoLight);
            ASSERT_TRUE(zero(w));
            pass_readings(30);
            EXPECT_EQ(boxes_without_light(), 1);
        }
    });
}

// The zero reply lost, or garbled, while the readings after it stream: the zero ends by itself
// with one box, stores nothing (the sample in the beam is not the reference, the reply's dark is
// not the band's), and "Goto lambda" and "Zero" come back. A Zero then takes the blank.
TEST_F(LambdaZero, AZeroWhoseReplyIsLostEndsWithOneBoxAndTheButtonsBack)
{
    use_lambda_window([&](frmLambda& w) {
        control("sample bands");
        ASSERT_TRUE(go_to(w, 500));
        const auto darks = state.band_dark;
        for (const char* fault : {"lose 51", "garble 51"}) {
            SCOPED_TRACE(fault);
            prompts.clear();
            control(fault);
            QString panel6_under_box;
            prompts.expect(kNotConfirmed);
            prompts.while_shown = [&](const RecordedPrompt&) {
                panel6_under_box = main->panel_text(6);
                EXPECT_FALSE(w.cmdLambda[0]->isEnabled()) << "offered before the box was read";
                pass_readings(20);
            };
            ASSERT_TRUE(zero_ended_after_click(w, 20 * sim::Instrument::default_pace_ms));
            prompts.while_shown = nullptr;
            EXPECT_EQ(prompts.texts().size(), 1);
            EXPECT_EQ(panel6_under_box, "Zero not confirmed!");
            EXPECT_TRUE(w.cmdLambda[0]->isEnabled());
            EXPECT_EQ(reference_at(500), blank_at(500)) << "the sample became the reference";
            EXPECT_EQ(state.band_dark, darks);
            pass_readings(12);
            EXPECT_NEAR(shown_absorbance(), sim->instrument().true_absorbance(500), 0.002);
            EXPECT_EQ(main->panel_text(6), "Zero not confirmed!") << "no longer told after the box";
        }
        control("sample blank");
        ASSERT_TRUE(zero_ended_after_click(w, 20 * sim::Instrument::default_pace_ms));
        EXPECT_EQ(main->panel_text(2), "0.000A");
    });
}

// The instrument falls silent during the window's Zero: the open window waits for the instrument,
// not the operator, so the silence is told as for the toolbar's Zero (one box after ten seconds,
// "Off-line"), the old reference stays whole, panel 2 shows no number and the buttons come back.
TEST_F(LambdaZero, SilenceDuringTheZeroIsToldAndTheButtonsComeBack)
{
    use_lambda_window([&](frmLambda& w) {
        control("sample bands");
        ASSERT_TRUE(go_to(w, 500));
        control("silent");
        prompts.expect(kNoAnswer);
        ASSERT_TRUE(zero_ended_after_click(w, kStillMs + 40 * LINK_TICK_MS)) << "no end to the zero";
        EXPECT_TRUE(prompts.unmet().isEmpty());
        EXPECT_EQ(prompts.texts().size(), 1);
        EXPECT_EQ(main->panel_text(4), "Off-line");
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_TRUE(w.cmdLambda[0]->isEnabled());
        EXPECT_EQ(reference_at(500), blank_at(500));
        control("resume");
        ASSERT_TRUE(go_to(w, 500, 25));
        EXPECT_NEAR(shown_absorbance(), sim->instrument().true_absorbance(500), 0.002);
        EXPECT_EQ(prompts.texts().size(), 1);
    });
}

// A spectrum's baseline (400-800 nm) leaves the instrument at its scan's end, 810 nm, with the
// target at 800: the window's Zero zeroes at 800, so the blank reads 0.000A there.
TEST_F(LambdaZero, AZeroAfterAScanIsTakenAtTheTarget)
{
    modal_answer = [](QDialog* dialog) {
        if (auto* s = qobject_cast<dlgSpectrum*>(dialog)) {
            s->cmbInst[0]->setEditText(QStringLiteral("400"));
            s->cmbInst[1]->setEditText(QStringLiteral("800"));
            s->cmdOk->click();
        }
        return dialog->result();
    };
    main->select_function(FUNC_SPECTRUM);
    modal_answer = nullptr;
    control("sample blank");
    click_tool("Zero");
    ASSERT_TRUE(run([&] { return offered("Read") && sim->instrument().idle(); }, 20000)) << "the baseline did not end";
    ASSERT_EQ(sim->instrument().position_nm(), 810);
    ASSERT_EQ(state.target_wavelength_nm, 800);
    use_lambda_window([&](frmLambda& w) {
        ASSERT_TRUE(zero_ended_after_click(w, 20 * sim::Instrument::default_pace_ms));
        EXPECT_EQ(reference_at(800), blank_at(800));
        ASSERT_TRUE(go_to(w, 800, 25));
        EXPECT_EQ(main->panel_text(2), "0.000A");
    });
}

// At 660 nm, 400 typed, "Goto lambda" and "Zero" within two link beats: the Goto is overtaken, and
// the Zero still zeroes at 400 nm, so the blank reads 0.000A there and the 380-459 nm band keeps
// the dark measured at 400 nm.
TEST_F(LambdaZero, GotoAndZeroPressedTogetherZeroAtTheNewTarget)
{
    use_lambda_window([&](frmLambda& w) {
        control("sample blank");
        ASSERT_TRUE(go_to(w, 660));
        w.cmbInst->setEditText(QStringLiteral("400"));
        QTest::mouseClick(w.cmdLambda[0], Qt::LeftButton);
        run([] { return false; }, LINK_TICK_MS);
        ASSERT_TRUE(zero_ended_after_click(w, 20 * sim::Instrument::default_pace_ms + 1000));
        EXPECT_EQ(sim->instrument().position_nm(), 400);
        EXPECT_EQ(reference_at(400), blank_at(400));
        EXPECT_EQ(state.band_dark[1], int32_t(sim::Optics::dark_at(400)));
        EXPECT_EQ(state.band_dark[3], int32_t(sim::Optics::dark_at(660)));
        ASSERT_TRUE(go_to(w, 400, 25));
        EXPECT_EQ(main->panel_text(2), "0.000A");
    });
}

// The Lambda window waits on the instrument, not the operator: closing it restarts no silence
// clock, so a silence that began while it was open is told ten seconds after the last reading.
TEST_F(LambdaZero, ClosingTheWindowDoesNotRestartTheSilence)
{
    use_lambda_window([&](frmLambda& w) {
        ASSERT_TRUE(go_to(w, 500));
        control("silent");
        run([] { return false; }, kStillMs / 2);
    });
    EXPECT_TRUE(prompts.shown().empty());
    prompts.expect(kNoAnswer);
    EXPECT_TRUE(run([&] { return !prompts.shown().empty(); }, kStillMs / 2 + 4 * LINK_TICK_MS))
        << "the silence was counted again from the window's closing";
}

// ---- The Lambda window beside a function's window ----



// How the Lambda window's work ends.
enum class LambdaEnd { ZeroSilent, ZeroReplyLost, ZeroWithoutLight, GotoSilent };

// The Lambda window's Zero or Goto ends badly while a function's window is open: that was not the
// window's run, so its toolbar, menus and status bar stay as its last step left them (Setup, Zero
// and Read on an empty window; the end of its run after one) and it records nothing.
class LambdaBeside : public LambdaZero, public ::testing::WithParamInterface<FunctionCase> {
protected:
    void SetUp() override
    {
        LambdaZero::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_function(GetParam()));
    }

    // The cross-hair lines of the window's charts: shown only where the window's run left them.
    std::vector<bool> cross_hairs() const
    {
        std::vector<bool> shown;
        ResultWindow* w = main->forms().result_window(GetParam().code, false);
        for (const ChartPicture* pic : w ? w->widget()->findChildren<ChartPicture*>() : QList<ChartPicture*>{})
            for (const LineControl& line : pic->linTrack)
                shown.push_back(line.visible);
        return shown;
    }

    // Each way the Lambda window's work may end badly, with the whole toolbar and the charts'
    // cross-hairs compared with what they were before the window opened.
    void end_lambda_work_badly()
    {
        const ToolbarSnapshot before = toolbar_snapshot(*main);
        const std::vector<bool> hairs = cross_hairs();
        const int taken = GetParam().taken(state);
        use_lambda_window([&](frmLambda& w) {
            for (LambdaEnd end : {LambdaEnd::ZeroSilent, LambdaEnd::ZeroReplyLost, LambdaEnd::ZeroWithoutLight,
                                  LambdaEnd::GotoSilent}) {
                SCOPED_TRACE(int(end));
                prompts.clear();
                control("sample blank");
                ASSERT_TRUE(go_to(w, 500));
                switch (end) {
                case LambdaEnd::ZeroSilent:
                    control("silent");
                    prompts.expect(kNoAnswer);
                    ASSERT_TRUE(zero_ended_after_click(w, kStillMs + 40 * LINK_TICK_MS));
                    break;
                case LambdaEnd::ZeroReplyLost:
                    control("lose 51");
                    prompts.expect(kNotConfirmed);
                    ASSERT_TRUE(zero_ended_after_click(w, 20 * sim::Instrument::default_pace_ms));
                    break;
                case LambdaEnd::ZeroWithoutLight:
                    control("lamp 0");
                    prompts.expect(kNoLight);
                    ASSERT_TRUE(zero_ended_after_click(w, 20 * sim::Instrument::default_pace_ms));
                    control("lamp 1");
                    break;
                case LambdaEnd::GotoSilent:
                    // Given half a second before the bound: the silence is still told at the bound,
                    // counted from the last reading, not from the Goto's readiness queries.
                    control("silent");
                    run([] { return false; }, kStillMs - 500);
                    ASSERT_TRUE(prompts.shown().empty());
                    w.cmbInst->setEditText(QStringLiteral("600"));
                    prompts.expect(kNoAnswer);
                    QTest::mouseClick(w.cmdLambda[0], Qt::LeftButton);
                    ASSERT_TRUE(run([&] { return !prompts.shown().empty(); }, 500 + 4 * LINK_TICK_MS));
                    break;
                }
                control("resume");
                pass_readings(5);
                EXPECT_EQ(prompts.texts().size(), 1) << prompts.texts().join(" | ").toStdString();
                EXPECT_EQ(toolbar_snapshot(*main), before);
                EXPECT_EQ(cross_hairs(), hairs);
                EXPECT_EQ(GetParam().taken(state), taken) << "the window recorded the Lambda window's work";
                EXPECT_TRUE(w.cmdLambda[0]->isEnabled());
                EXPECT_TRUE(w.cmdLambda[1]->isEnabled());
            }
        });
        EXPECT_EQ(toolbar_snapshot(*main), before);
    }
};

TEST_P(LambdaBeside, AnEmptyWindowKeepsSetupZeroAndRead)
{
    const ToolbarSnapshot empty = toolbar_snapshot(*main);
    for (const char* key : {"Setup", "Zero", "Read"})
        EXPECT_TRUE(offered(key)) << key;
    end_lambda_work_badly();
    EXPECT_EQ(toolbar_snapshot(*main), empty);
}

TEST_P(LambdaBeside, AWindowAfterARunKeepsItsEndOfRun)
{
    ASSERT_NO_FATAL_FAILURE(run_once(GetParam()));
    end_lambda_work_badly();
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, LambdaBeside, ::testing::ValuesIn(kFunctionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taviro::test
