// The go-to-wavelength window: input limits, measure mode, and the commands it gives.
#include "main_fixture.h"

#include "core/codes.h"
#include "main/frmLambda.h"
#include "main/lambda_calc.h"
#include "link/main_reading.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace taviro::test {
namespace {

struct WavelengthCase {
    const char* typed;
    const char* shown;
    bool added;
};

TEST(LambdaCalc, WavelengthIsCutThenLimitedAndAddedUnlessTypedValueListed)
{
    const QStringList list = {"400", "1100"};
    const WavelengthCase cases[] = {
        {"1200", "1100", true},   // limited value already listed: added again
        {"250.7", "330", true},   // cut before the limit
        {"500.9", "500", true},   // cut towards zero
        {"400", "400", false},    // typed value listed
        {"400.0", "400", false},  // same value, other text
        {"abc", "330", true},     // no number counts as 0
        {"-20", "330", true},
        {"1100", "1100", false},
        {"656nm", "656", true},   // leading number
        {"1e309", "1100", true},  // too large for a double: the maximum
    };
    for (const WavelengthCase& c : cases) {
        const LambdaWavelengthInput input = lambda_wavelength_left(c.typed, list);
        EXPECT_EQ(input.text, QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(input.wavelength, QString::fromLatin1(c.shown).toInt()) << c.typed;
        EXPECT_EQ(input.add_to_list, c.added) << c.typed;
    }
}

TEST(LambdaCalc, FactorIsLimitedToZeroAndTenThousand)
{
    EXPECT_EQ(lambda_factor_left("-3"), "0.000");
    EXPECT_EQ(lambda_factor_left("12000"), "10000.000");
    EXPECT_EQ(lambda_factor_left("2.5"), "2.500");
    EXPECT_EQ(lambda_factor_left("x"), "0.000");
    EXPECT_EQ(lambda_factor_left("1e309"), "10000.000");
    EXPECT_EQ(lambda_factor_left("-1e309"), "0.000");
    EXPECT_EQ(lambda_factor_left("99999999999999999999"), "10000.000");
    EXPECT_DOUBLE_EQ(lambda_factor_value("1.23456"), 1.235);
}

class LambdaWindowTest : public MainFixture {
protected:
    // On line, as the window is used: a closed port refuses Goto and Zero.
    void SetUp() override
    {
        MainFixture::SetUp();
        QString error;
        ASSERT_TRUE(main->open_port(1, &error)) << error.toStdString();
        state.link_ready = true;
        window = std::make_unique<frmLambda>(state, *main, main.get());
    }
    void TearDown() override
    {
        window.reset();
        MainFixture::TearDown();
    }
    std::unique_ptr<frmLambda> window;
};

TEST_F(LambdaWindowTest, OpensOnTargetWithGreyFactorUnlessFactorMode)
{
    EXPECT_EQ(window->cmbInst->currentText(), "500");
    EXPECT_EQ(window->txtInst->text(), "1.000");
    EXPECT_FALSE(window->txtInst->isEnabled());
    window->cmbMeasure->setCurrentIndex(2);
    window->cmbMeasure_Click();
    EXPECT_TRUE(window->txtInst->isEnabled());
    EXPECT_EQ(state.lambda_window_measure_mode, 2);

    window->txtInst->setText("2.5");
    window->txtInst_Change();
    EXPECT_FLOAT_EQ(state.lambda_window_factor, 2.5f);
    window->cmbMeasure->setCurrentIndex(1);
    window->cmbMeasure_Click();
    EXPECT_FALSE(window->txtInst->isEnabled());

    // Reopened: the factor box shows 1.000 again and the mode is the one chosen last.
    frmLambda again(state, *main, main.get());
    EXPECT_EQ(again.txtInst->text(), "1.000");
    EXPECT_EQ(again.cmbMeasure->currentIndex(), 1);
    again.cmdLambda_Click(0);
    EXPECT_FLOAT_EQ(state.lambda_window_factor, 1.0f);
}

// Typed 20000 and the box left: it shows 10000.000, and the live reading multiplies by 10000
// at once, not only after "Goto lambda".
TEST_F(LambdaWindowTest, FactorLimitedOnLeavingTheBoxIsTheOneTheLiveReadingUses)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->cmbMeasure->setCurrentIndex(2);
    window->cmbMeasure_Click();
    state.lambda_window_digits = false;
    state.last_absorbance = 0.5;

    const struct {
        const char* typed;
        const char* shown;
        float factor;
        const char* reading;
    } cases[] = {
        {"20000", "10000.000", 10000.0f, "5000.000C"},
        {"-3", "0.000", 0.0f, "0.000C"},
        {"2.5", "2.500", 2.5f, "1.250C"},
    };
    for (const auto& c : cases) {
        window->txtInst->setFocus();
        window->txtInst->clear();
        QTest::keyClicks(window->txtInst, c.typed);
        window->cmdLambda[2]->setFocus();  // leaves the box without a click
        EXPECT_EQ(window->txtInst->text(), c.shown) << c.typed;
        EXPECT_FLOAT_EQ(state.lambda_window_factor, c.factor) << c.typed;
        EXPECT_EQ(now_reading_text(state), c.reading) << c.typed;
    }

    // "Goto lambda" straight from the box (Enter, no focus change) takes the limited value too.
    window->txtInst->setFocus();
    window->txtInst->clear();
    QTest::keyClicks(window->txtInst, "12345");
    window->cmdLambda_Click(0);
    EXPECT_EQ(window->txtInst->text(), "10000.000");
    EXPECT_FLOAT_EQ(state.lambda_window_factor, 10000.0f);
}

TEST_F(LambdaWindowTest, WavelengthBoxLimitsAndGrowsItsList)
{
    window->cmbInst->setEditText("1200");
    window->cmbInst_LostFocus();
    EXPECT_EQ(window->cmbInst->currentText(), "1100");
    EXPECT_EQ(window->cmbInst->count(), 2);
    window->cmbInst->setEditText("1100");
    window->cmbInst_LostFocus();
    EXPECT_EQ(window->cmbInst->count(), 2);
}

TEST_F(LambdaWindowTest, GotoZeroAndDigitsWriteTheSharedStateAndQueueCommands)
{
    QByteArray written;
    line.on_from_program = [&](const QByteArray& bytes) { written += bytes; };

    window->cmbInst->setEditText("656");
    window->cmbInst_LostFocus();
    window->cmdLambda_Click(0);
    EXPECT_DOUBLE_EQ(state.target_wavelength, 656.0);
    EXPECT_EQ(state.target_wavelength_nm, 656);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_FALSE(state.link_ready);  // the command waits for the readiness answer
    EXPECT_EQ(main->panel_text(6), "Preparing...");
    const int slot = (state.queue_write_index + 999) % 1000;
    EXPECT_EQ(state.message_queue[slot].payload, QByteArray::fromHex("060290"));

    window->cmdLambda_Click(1);
    // Pending from the command; armed only by the instrument's zero reply.
    EXPECT_TRUE(state.pending_zero.pending);
    EXPECT_EQ(state.pending_zero.nm, 656);
    EXPECT_FALSE(state.pending_zero.reply_came);
    EXPECT_FALSE(window->cmdLambda[0]->isEnabled());
    EXPECT_FALSE(window->cmdLambda[1]->isEnabled());
    // The zero carries its wavelength: the instrument goes there and zeroes, wherever it stood.
    EXPECT_EQ(state.message_queue[(state.queue_write_index + 999) % 1000].payload, QByteArray::fromHex("070290"));
    EXPECT_EQ(state.pending_zero.owner, 0) << "the Lambda window's zero";

    const bool digits = state.lambda_window_digits;
    window->cmdLambda_Click(2);
    EXPECT_NE(state.lambda_window_digits, digits);
    window->cmdLambda_Click(2);
    EXPECT_EQ(state.lambda_window_digits, digits);
}

}  // namespace
}  // namespace taviro::test
