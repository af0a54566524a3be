// Closing the main window stores its geometry in twips, unless it is minimised.
#include "main_fixture.h"

#include "main/main_geometry.h"
#include "test_env.h"

#include <QSettings>

namespace taviro::test {
namespace {


// Each test starts from an empty store, so a key found after the close was written during that
// test.
class GeometryTest : public MainFixture {
protected:
    void SetUp() override
    {
        // A settings folder of this test's own: parallel test processes share the test-mode one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fresh_folder("settings"));
        // Built after setPath, which affects only QSettings objects created later; the tests
        // reopen the store under these same two names.
        QSettings s(QStringLiteral("Taviro"), QStringLiteral("Taviro UV-Vis"));
        s.clear();
        s.sync();
        MainFixture::SetUp();
    }
};

TEST(GeometryInTwips, ConvertsPixelsPerDirection)
{
    // Unequal resolutions expose swapped directions: across, 96 * 1440 / 96 = 1440; down, 48 *
    // 1440 / 144 = 480.
    const TwipsGeometry g = geometry_in_twips(96, 48, 960, 720, 96, 144);
    EXPECT_EQ(g.left, 1440);
    EXPECT_EQ(g.top, 480);
    EXPECT_EQ(g.width, 14400);
    EXPECT_EQ(g.height, 7200);
}

TEST_F(GeometryTest, ClosingWritesTheFourKeysInTwips)
{
    main->setGeometry(100, 80, 800, 600);
    main->show();
    // Taken before the close, and with the window's borders, which setGeometry's 800 by 600 leaves
    // out.
    const QRect frame = main->frameGeometry();
    main->close();
    QSettings s(QStringLiteral("Taviro"), QStringLiteral("Taviro UV-Vis"));
    s.beginGroup(QStringLiteral("Settings"));
    const double dx = main->logicalDpiX(), dy = main->logicalDpiY();
    // Compared as text, so the stored value must be a whole number without decimals.
    EXPECT_EQ(s.value("MainLeft").toString(), QString::number(std::lround(frame.x() * 1440.0 / dx)));
    EXPECT_EQ(s.value("MainTop").toString(), QString::number(std::lround(frame.y() * 1440.0 / dy)));
    EXPECT_EQ(s.value("MainWidth").toString(), QString::number(std::lround(frame.width() * 1440.0 / dx)));
    EXPECT_EQ(s.value("MainHeight").toString(), QString::number(std::lround(frame.height() * 1440.0 / dy)));
    // The comparisons above would also hold for an empty frame stored as 0.
    EXPECT_GT(s.value("MainWidth").toInt(), 0);
}

TEST_F(GeometryTest, MinimisedWindowWritesNothingButStillCloses)
{
    main->show();
    main->showMinimized();
    // Were the window not minimised, the empty group expected below would prove nothing.
    ASSERT_TRUE(main->isMinimized());
    main->mnuFileExit_Click();
    QSettings s(QStringLiteral("Taviro"), QStringLiteral("Taviro UV-Vis"));
    s.beginGroup(QStringLiteral("Settings"));
    EXPECT_TRUE(s.childKeys().isEmpty());
    EXPECT_FALSE(main->isVisible());
}

}  // namespace
}  // namespace taviro::test
