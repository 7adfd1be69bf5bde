// The relax game on a real X display over a classroom-sized parent: a round under way (obstacles, clouds,
// the pig in the air) and the result dialog over the game. Pictures go to <build>/media-display.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "Common/GlobalConfig.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "Common/ui/SuperSwineMan.h"
#include "Common/ui/SuperSwineManResult.h"
#include "TempHome.h"
#include "TestPaths.h"
#include "UiTestSupport.h"
#include "TestWait.h"

// libxkbcommon-x11 copies X atom names that are not NUL-terminated with strndup; the sanitizer's strict
// string checks count that as an overflow inside the system library, whose reports alone are suppressed.
extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

namespace {

const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

class SuperSwineManDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_home = new SkyvaneTest::TempHome;
        UiTest::setUpProgramSkin();
        Lyn::GlobalConfig::GetInstance().SetCredentialStore(std::make_shared<Lyn::MemoryCredentialStore>());
    }
    static void TearDownTestSuite() {
        // The high score goes to the file before its home does: written at exit, it would make the home again.
        Lyn::GlobalConfig::GetInstance().sync();
        delete s_home;
        s_home = nullptr;
    }
    void SetUp() override {
        Lyn::GlobalConfig::GetInstance().SetHighestSuperSwine(0);
        host.setObjectName(QStringLiteral("ClassroomStandIn"));
        host.setStyleSheet(QStringLiteral("QWidget#ClassroomStandIn{background:#DDE3EC;}"));
        host.setGeometry(0, 0, 1632, 918);
    }
    // The round is driven by hand: its timers stop as soon as it started.
    Lyn::SuperSwineMan* startGame() {
        auto* game = new Lyn::SuperSwineMan(&host);
        game->setClock([this] { return now; });
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host, SkyvaneTest::kWaitMs));
        game->frameTimer()->stop();
        game->repaintTimer()->stop();
        game->runningTimer()->stop();
        return game;
    }
    QImage shoot(const QString& name) {
        const QPixmap shot = host.grab();
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/media-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
        return shot.toImage();
    }
    static SkyvaneTest::TempHome* s_home;
    QWidget host;
    qint64 now = 0;
};

SkyvaneTest::TempHome* SuperSwineManDisplayTest::s_home = nullptr;

}  // namespace

TEST_F(SuperSwineManDisplayTest, RoundUnderWay) {
    Lyn::SuperSwineMan* game = startGame();
    ASSERT_FALSE(game->reminder()->isHidden());
    now = 9000;  // speed 16
    // Until the first obstacle is well inside the game, not yet at the pig.
    for (int tick = 0; tick < 400; ++tick) {
        game->changeBafflesPos();
        game->changeSkyElementPos();
        if (!game->obstacles().isEmpty() && game->obstacles().first().position.x() < 560) break;
    }
    for (int i = 0; i < 3; ++i) game->onOneBaffleGoAway();
    QImage canvas(game->size(), QImage::Format_ARGB32);
    for (int paint = 0; paint < 30; ++paint) game->render(&canvas);  // the drawn places catch up
    game->runner()->move(Lyn::SuperSwineMan::kRunnerRest.x(), 380);  // in mid-air
    ASSERT_FALSE(game->isRoundOver());
    const QImage shot = shoot(QStringLiteral("relax_game.png"));
    // The ground line in the theme's navy across the whole game.
    const QPoint gameAt = game->pos();
    EXPECT_EQ(shot.pixelColor(gameAt + QPoint(500, 576)), QColor(0x2A, 0x35, 0x54));
    EXPECT_EQ(game->currentScoreLabel()->text(), QStringLiteral("得分 3"));
    EXPECT_EQ(game->highestScoreLabel()->text(), QStringLiteral("最高得分     3"));
}

TEST_F(SuperSwineManDisplayTest, ResultOverTheGame) {
    Lyn::SuperSwineMan* game = startGame();
    for (int i = 0; i < 7; ++i) game->onOneBaffleGoAway();
    now = 20000;
    for (int tick = 0; tick < 60; ++tick) {
        game->changeBafflesPos();
        game->changeSkyElementPos();
    }
    QImage canvas(game->size(), QImage::Format_ARGB32);
    for (int paint = 0; paint < 30 && !game->isRoundOver(); ++paint) game->render(&canvas);
    if (!game->isRoundOver()) game->gameOver();
    auto* result = game->findChild<Lyn::SuperSwineManResult*>();
    ASSERT_NE(result, nullptr);
    QCoreApplication::sendPostedEvents();  // the dialog's layout and polish
    const QImage shot = shoot(QStringLiteral("relax_result.png"));
    // The dialog is white in the middle of the game; the game behind it is darkened.
    const QPoint dialogAt = game->pos() + result->pos();
    EXPECT_EQ(shot.pixelColor(dialogAt + QPoint(20, 300)), QColor(Qt::white));
    EXPECT_LT(shot.pixelColor(game->pos() + QPoint(60, 60)).lightness(), 200);
}
