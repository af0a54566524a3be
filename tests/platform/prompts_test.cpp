// Scripted prompts and the modal seam.
#include "platform/modal.h"
#include "platform/prompts.h"
#include "doubles/scripted_prompts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace taviro;

// Checks the two ways a prompt is answered without an operator: from a script that records each
// box, or through a handler that stands in for running the dialog. The rest covers wait_until,
// which keeps events running until its condition holds or its activity value has stood still for
// the idle limit. Scripts and handlers replace shared state, so a test that installs one must put
// the previous one back.
TEST(ScriptedPrompts, AnswersInOrderAndFlagsTheRest)
{
    ScriptedPrompts script;
    script.expect("Save", PromptAnswer::No);
    script.expect("", PromptAnswer::Yes);
    script.allow("Light intensity");
    script.expect_input("batch name", QString("B1"));
    // Left unanswered on purpose, so that unmet() has something to report.
    script.expect("never shown");

    // The matching expectation is taken even when an earlier one waits for another text.
    EXPECT_EQ(prompts().message("Delete it?", "System Message", PromptIcon::Question, PromptButtons::YesNo),
              PromptAnswer::Yes);
    EXPECT_EQ(prompts().message("Save the data?", "T", PromptIcon::Question, PromptButtons::YesNoCancel),
              PromptAnswer::No);
    EXPECT_EQ(prompts().message("Light intensity level OK.", "T"), PromptAnswer::Ok);
    EXPECT_EQ(prompts().input_box("Enter the batch name", "T", "x"), std::optional<QString>("B1"));

    // Unexpected boxes: recorded, answered with the harmless button; unexpected input cancels.
    EXPECT_EQ(prompts().message("Overwrite?", "T", PromptIcon::Question, PromptButtons::YesNo), PromptAnswer::No);
    EXPECT_EQ(prompts().message("Go on?", "T", PromptIcon::None, PromptButtons::OkCancel), PromptAnswer::Cancel);
    EXPECT_EQ(prompts().input_box("Name?", "T", "d"), std::nullopt);

    // Message boxes and input boxes share one list, in the order they were asked.
    EXPECT_EQ(script.unexpected(), QStringList({"Overwrite?", "Go on?", "Name?"}));
    EXPECT_EQ(script.unmet(), QStringList({"message: never shown"}));
    // Four scripted boxes and three unexpected ones; index 3 is the batch name input.
    ASSERT_EQ(script.shown().size(), 7u);
    EXPECT_TRUE(script.shown()[3].input);
    EXPECT_EQ(script.shown()[0].icon, PromptIcon::Question);
    EXPECT_EQ(script.texts().first(), "Delete it?");
}

TEST(ScriptedPrompts, NestedScriptsRestoreThePrevious)
{
    ScriptedPrompts outer;
    {
        // The inner script takes over until this block ends, so its box must not show up in the
        // outer one's list.
        ScriptedPrompts inner;
        prompts().message("inner box", "T");
        EXPECT_EQ(inner.unexpected().size(), 1);
    }
    prompts().message("outer box", "T");
    EXPECT_EQ(outer.unexpected(), QStringList({"outer box"}));
}

TEST(Modal, QtPromptsGoThroughTheModalHandler)
{
    int seen = 0;
    // Answers without running the dialog, so no box waits for a click.
    ModalHandler previous = set_modal_handler([&](QDialog* d) {
        ++seen;
        return int(QDialog::Rejected);
    });
    // No scripted prompts installed: the Qt box runs through the seam and closes as Escape would.
    EXPECT_EQ(prompts().message("Sure?", "T", PromptIcon::Question, PromptButtons::YesNo), PromptAnswer::No);
    EXPECT_EQ(prompts().input_box("Name", "T", "a"), std::nullopt);
    EXPECT_EQ(seen, 2);
    // The handler refers to the local counter and must not outlive this test.
    set_modal_handler(previous);
}

TEST(Modal, WaitEndsWhenDoneAndBlocksInputMeanwhile)
{
    QWidget main_window;
    auto* button = new QPushButton("go", &main_window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    main_window.show();

    bool finished = false;
    bool clicked_during_wait = false;
    QTimer::singleShot(30, [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        // Shows that the click was really sent, so a count of 0 means it was blocked.
        clicked_during_wait = true;
    });
    QTimer::singleShot(60, [&] {
        // A nested wait inside the outer one also ends.
        bool inner = false;
        QTimer::singleShot(20, [&] { inner = true; });
        EXPECT_TRUE(wait_until({&main_window, [&] { return inner; }, nullptr, 1000}));
        finished = true;
    });
    // The activity value never changes, so the 5000 ms limit runs from the start; the condition
    // holds after about 80 ms.
    EXPECT_TRUE(wait_until({&main_window, [&] { return finished; }, [] { return 0LL; }, 5000}));
    EXPECT_TRUE(clicked_during_wait);
    EXPECT_EQ(clicks, 0);
    // The same click counts now, which shows that input is given back after the wait.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(Modal, WaitTimesOutOnlyWithoutActivity)
{
    long long counter = 0;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] { ++counter; });
    // A tick every 10 ms keeps well inside the 60 ms idle limit.
    feeder.start(10);
    QElapsedTimer clock;
    clock.start();
    // Activity keeps it alive past the idle time; it ends when the feeder stops.
    QTimer::singleShot(150, [&] { feeder.stop(); });
    EXPECT_FALSE(wait_until({nullptr, [] { return false; }, [&] { return counter; }, 60}));
    // The last tick comes near 150 ms and the idle limit adds 60, so about 210 ms; 200 leaves a
    // little slack.
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_LT(clock.elapsed(), 2000);
}

// A box up for the operator inside the wait stops its idle time, which starts again from 0
// once the box closes.
TEST(Modal, WaitIdleTimeStopsWhileABoxWaitsForTheOperator)
{
    ScriptedPrompts scripted;
    scripted.expect("Saved");
    // Holds the box up for 300 ms, three times the wait's idle limit, while events keep running.
    scripted.while_shown = [](const RecordedPrompt&) {
        QElapsedTimer up;
        up.start();
        while (up.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    QElapsedTimer clock;
    clock.start();
    qint64 closed_at = 0;
    QTimer::singleShot(20, [&] {
        prompts().message("Saved", "Information");
        closed_at = clock.elapsed();
    });
    EXPECT_FALSE(wait_until({nullptr, [] { return false; }, [] { return 0LL; }, 100}));
    // Shown after 20 ms and held for 300.
    EXPECT_GE(closed_at, 320);
    // A full 100 ms must follow the close; idle time counted while the box was up would end the
    // wait sooner.
    EXPECT_GE(clock.elapsed(), closed_at + 100);
    EXPECT_TRUE(scripted.unexpected().isEmpty());
}
