// The program's start-up as main runs it, in process: GlobalInit, then the start-up settings, with the
// arguments a user may give. Checked on the application itself: registered fonts, the default family,
// the start-up key map the update check reads, the style sheet and the pixmap cache.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QPixmapCache>
#include <vector>

#include "Common/CustomQApplication.h"
#include "Common/network/PNetworkAccessManager.h"
#include "GlobalInit.h"
#include "TestPaths.h"

namespace {

QApplication* g_app = nullptr;

}  // namespace

TEST(StartupSettingsTest, FontsAndTheKeyMapAreWiredAfterGlobalInit) {
    ASSERT_NE(g_app, nullptr);
    GlobalInit();
    ApplyStartupSettings(*g_app, SkyvaneTest::binaryDir() + QStringLiteral("/share/skyvane"));

    // The two stand-in fonts of share/skyvane/fonts are the application's first fonts.
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(0), QStringList{QStringLiteral("DejaVu Sans")});
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(1).contains(QStringLiteral("Noto Sans CJK SC")))
        << QFontDatabase::applicationFontFamilies(1).join(", ").toStdString();
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Noto Sans CJK SC"));

    // The key map of the run's arguments: a bare key, and pairs joined by "&&".
    EXPECT_TRUE(IsUpdateCheckSkipped());
    EXPECT_EQ(StartupArguments().value(QStringLiteral("noCheckUpdate"), QStringLiteral("absent")), QString());
    EXPECT_EQ(StartupArguments().value(QStringLiteral("classId")), QStringLiteral("7"));
    EXPECT_EQ(StartupArguments().value(QStringLiteral("role")), QStringLiteral("1"));

    EXPECT_TRUE(g_app->styleSheet().contains(QStringLiteral("CommonBtn1")));
    EXPECT_EQ(QPixmapCache::cacheLimit(), 204800);
    ASSERT_NE(PNetworkAccessManager::getInstance()->networkAccessManager(), nullptr);
    GlobalUnInit();
    // The Qt network engine is down (its thread joined) before the process exits.
    EXPECT_EQ(PNetworkAccessManager::getInstance()->networkAccessManager(), nullptr);
    EXPECT_EQ(PNetworkAccessManager::getInstance()->get(nullptr), nullptr);
}

// Ending makes no network engine the run never used: making one at the end loads Qt's bearer plug-ins,
// whose call for the D-Bus system bus could hang the program's exit.
TEST(StartupSettingsTest, EndingMakesNoNetworkEngineThatWasNeverUsed) {
    if (PNetworkAccessManager::existingInstance()) GTEST_SKIP() << "an earlier test of this process made the engine";
    GlobalUnInit();
    EXPECT_EQ(PNetworkAccessManager::existingInstance(), nullptr);
}

TEST(StartupSettingsTest, MissingFontsLeaveTheDefaultsAndStartUpGoesOn) {
    ASSERT_NE(g_app, nullptr);
    const int before = QFontDatabase().families().size();
    ApplyStartupSettings(*g_app, SkyvaneTest::binaryDir() + QStringLiteral("/no-such-share"));
    EXPECT_EQ(QFontDatabase().families().size(), before);
    EXPECT_TRUE(IsUpdateCheckSkipped());
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The run's arguments, as a user (or a start link) gives them.
    std::vector<char*> args(argv, argv + argc);
    char noCheckUpdate[] = "noCheckUpdate";
    char pairs[] = "classId=7&&role=1&&bare";
    args.push_back(noCheckUpdate);
    args.push_back(pairs);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    QApplication::setApplicationName(QStringLiteral("Skyvane"));
    Lyn::CustomQApplication app(count, args.data());
    g_app = &app;
    return RUN_ALL_TESTS();
}
