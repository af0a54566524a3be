// A Zero in the go-to-wavelength window with the light blocked, through status panel 3, the
// window's buttons, the link and the simulated instrument: the operator is told once, and no
// later reading becomes a reference until the next Zero.
#include "system_fixture.h"

#include "core/format.h"
#include "instrument-sim/optics.h"
#include "main/frmLambda.h"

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
    bool zero(frmLambda& w) { return press(w.cmdLambda[1], "08", 12); }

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
        prompts.while_shown = [this](const RecordedPrompt&) { pass_readings(40); };
        EXPECT_TRUE(zero(w));
        prompts.while_shown = nullptr;
        EXPECT_TRUE(prompts.unmet().isEmpty()) << "no word after a Zero without light";
        EXPECT_EQ(boxes_without_light(), 1);
        for (const RecordedPrompt& box : prompts.shown())
            EXPECT_EQ(std::pair(box.title, box.icon), std::pair(QString("Warning"), PromptIcon::Critical));
        // The reference is taken as it came (a Read against it is refused), and the zero is over.
        EXPECT_EQ(reference_at(500), sim::Optics::dark_at(500));
        EXPECT_FALSE(state.lambda_window_zeroing);
        EXPECT_FALSE(state.pending_zero.pending);
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_EQ(main->panel_text(6), "Zero failed, no light!");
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
        EXPECT_FALSE(state.lambda_window_zeroing);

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
        EXPECT_FALSE(state.lambda_window_zeroing);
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
            EXPECT_FALSE(state.lambda_window_zeroing);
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

}  // namespace
}  // namespace taviro::test
