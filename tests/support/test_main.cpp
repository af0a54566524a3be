// GoogleTest entry for every test executable: an offscreen application and a private data folder.
#include "test_env.h"

#include <QApplication>
#include <QStandardPaths>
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
    return RUN_ALL_TESTS();
}
