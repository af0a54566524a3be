// The go-to-wavelength window opened from status panel 3 on a real X server and used with the
// mouse and keyboard: the wavelength box is limited however the focus leaves it, and "Goto
// lambda" sends the instrument only a wavelength it can go to. What was sent is read from the
// simulated instrument's command log. Run under xvfb-run with QT_QPA_PLATFORM=xcb (ctest does so).
#include "system_fixture.h"

#include "main/frmLambda.h"
#include "dialog_input.h"
#include "screen_input.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <functional>

namespace taviro::test {
namespace {

class LambdaOnScreen : public OnScreenFixture {
protected:
    // Clicks status panel 3 and runs `use` on the window once it is shown and active; the
    // operator leaves with "Exit".
    void use_lambda_window(const std::function<void(frmLambda&)>& use)
    {
        bool used = false;
        modal_answer = [&](QDialog* dialog) {
            auto* window = qobject_cast<frmLambda*>(dialog);
            EXPECT_NE(window, nullptr);
            dialog->setWindowModality(Qt::ApplicationModal);
            EXPECT_TRUE(show_active(dialog));
            if (window && dialog->isActiveWindow()) {
                use(*window);
                used = true;
                click(window->cmdLambda[3]);
            }
            return dialog->result();
        };
        QLabel* panel3 = lambda_panel();
        ASSERT_NE(panel3, nullptr);
        click(panel3);
        modal_answer = nullptr;
        EXPECT_TRUE(used) << "the Lambda window did not come up active";
    }

    // The next go-to command the instrument receives ("06 04 4c"), empty when none comes.
    QString next_goto(qsizetype after)
    {
        QString sent;
        run([&] {
            for (const QString& c : commands().mid(after))
                if (c.startsWith(QLatin1String("06 ")))
                    sent = c;
            return !sent.isEmpty();
        }, 5000);
        return sent;
    }
};

enum class Leave { Tab, ClickGoto, ClickToggleDigits, OtherWindowActive };

// Typed 1200 and left: the box shows 1100 and the list gains "1100", however the box is left.
TEST_F(LambdaOnScreen, WavelengthBoxIsLimitedAndListedHoweverItIsLeft)
{
    const struct {
        const char* name;
        Leave leave;
    } cases[] = {
        {"Tab", Leave::Tab},
        {"click on Goto lambda", Leave::ClickGoto},
        {"click on Toggle digits", Leave::ClickToggleDigits},
        {"another window made active", Leave::OtherWindowActive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use_lambda_window([&](frmLambda& w) {
            type_into(w.cmbInst->lineEdit(), "1200");
            ASSERT_EQ(QApplication::focusWidget(), w.cmbInst);
            switch (c.leave) {
            case Leave::Tab:
                press_key(Qt::Key_Tab);
                break;
            case Leave::ClickGoto:
                click(w.cmdLambda[0]);
                break;
            case Leave::ClickToggleDigits:
                click(w.cmdLambda[2]);
                break;
            case Leave::OtherWindowActive: {
                QDialog other(&w);
                other.setWindowTitle("other");
                ASSERT_TRUE(show_active(&other));
                EXPECT_EQ(w.cmbInst->currentText().toStdString(), "1100");
                other.close();
                // Back in the box: coming back is not leaving.
                ASSERT_TRUE(show_active(&w));
                break;
            }
            }
            if (c.leave != Leave::OtherWindowActive) {
                EXPECT_NE(QApplication::focusWidget(), w.cmbInst);
            }
            EXPECT_EQ(w.cmbInst->currentText().toStdString(), "1100");
            EXPECT_EQ(items(w.cmbInst).join(' ').toStdString(), "400 1100");
        });
    }
}

// "Goto lambda" sends the wavelength the box shows once limited, left first or not.
TEST_F(LambdaOnScreen, GotoLambdaSendsTheLimitedWavelength)
{
    const struct {
        const char* typed;
        bool tab_first;
        const char* shown;
        const char* sent;
    } cases[] = {
        {"1200", false, "1100", "06 04 4c"},
        {"250", true, "330", "06 01 4a"},
        {"250", false, "330", "06 01 4a"},
        {"500.9", false, "500", "06 01 f4"},
        {"656", true, "656", "06 02 90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2").arg(c.typed, c.tab_first ? " and Tab" : "").toStdString());
        use_lambda_window([&](frmLambda& w) {
            type_into(w.cmbInst->lineEdit(), c.typed);
            if (c.tab_first)
                press_key(Qt::Key_Tab);
            const qsizetype before = commands().size();
            click(w.cmdLambda[0]);
            EXPECT_EQ(w.cmbInst->currentText().toStdString(), c.shown);
            EXPECT_EQ(next_goto(before).toStdString(), c.sent);
            EXPECT_EQ(state.target_wavelength_nm, QString(c.shown).toInt());
        });
    }
}

// A press of "Goto lambda" that takes no focus from the box (the button pressed by the program,
// as a shortcut would) still sends the limited wavelength and shows it; the list grows only when
// the box is left.
TEST_F(LambdaOnScreen, GotoLambdaWithoutLeavingTheBoxSendsTheLimitedWavelength)
{
    use_lambda_window([&](frmLambda& w) {
        type_into(w.cmbInst->lineEdit(), "1200");
        const qsizetype before = commands().size();
        w.cmdLambda[0]->click();
        EXPECT_EQ(QApplication::focusWidget(), w.cmbInst);
        EXPECT_EQ(w.cmbInst->currentText().toStdString(), "1100");
        EXPECT_EQ(next_goto(before).toStdString(), "06 04 4c");
        EXPECT_EQ(items(w.cmbInst).join(' ').toStdString(), "400");
        press_key(Qt::Key_Tab);
        EXPECT_EQ(items(w.cmbInst).join(' ').toStdString(), "400 1100");
    });
}

// Opening the box's own list is not leaving it: what was typed stays until a pick replaces it,
// and the list gains nothing.
TEST_F(LambdaOnScreen, OpeningTheWavelengthListIsNotLeavingTheBox)
{
    use_lambda_window([&](frmLambda& w) {
        type_into(w.cmbInst->lineEdit(), "1200");
        ASSERT_TRUE(open_list(w.cmbInst));
        EXPECT_EQ(w.cmbInst->currentText().toStdString(), "1200");
        EXPECT_EQ(items(w.cmbInst).join(' ').toStdString(), "400");
        ASSERT_TRUE(click_entry(w.cmbInst, 0));
        EXPECT_EQ(w.cmbInst->currentText().toStdString(), "400");
        const qsizetype before = commands().size();
        click(w.cmdLambda[0]);
        EXPECT_EQ(items(w.cmbInst).join(' ').toStdString(), "400");
        EXPECT_EQ(next_goto(before).toStdString(), "06 01 90");
    });
}

}  // namespace
}  // namespace taviro::test
