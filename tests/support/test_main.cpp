// GoogleTest entry for every test executable: an offscreen application and a private data folder.
#include "test_env.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each repetition of the run (--gtest_repeat) starts in a data folder of its own, as a fresh
// process would: the files an earlier repetition wrote (exports, databases) are not there.
class HomePerIteration : public ::testing::EmptyTestEventListener {
public:
    void OnTestIterationStart(const ::testing::UnitTest&, int) override
    {
        home_.reset();
        home_ = std::make_unique<taviro::test::TestHome>();
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { home_.reset(); }

private:
    std::unique_ptr<taviro::test::TestHome> home_;
};

// Qt keeps the mouse buttons a test pressed and the modal or pop-up window it left open for the
// tests after it: a press without its release makes the next test's clicks and drags arrive with
// that button held. The test that leaves them fails, so the fault is named where it lies.
class InputLeftAsFound : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (const Qt::MouseButtons held = QGuiApplication::mouseButtons(); held != Qt::NoButton) {
            ADD_FAILURE() << "the test left mouse buttons pressed (" << int(held) << "): release what it presses";
            // Released here, so the tests after it are judged on their own input.
            QWindow somewhere;
            somewhere.resize(1, 1);
            for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
                if (held & b)
                    QTest::mouseRelease(&somewhere, b);
        }
        if (const QWidget* modal = QApplication::activeModalWidget())
            ADD_FAILURE() << "the test left a modal window open: " << qPrintable(modal->objectName());
        if (const QWidget* popup = QApplication::activePopupWidget())
            ADD_FAILURE() << "the test left a pop-up open: " << qPrintable(popup->objectName());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Taviro");
    QApplication::setApplicationName("Taviro UV-Vis");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerIteration);
    ::testing::UnitTest::GetInstance()->listeners().Append(new InputLeftAsFound);
    return RUN_ALL_TESTS();
}
