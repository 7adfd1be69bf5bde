// The participant tile on a real X screen with the program's skin: the size rules that follow the
// screen, and pictures (peer-display/*.png) of the tile's looks for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>

#include "Common/Camera/PeerFunctionView.h"
#include "Common/Camera/PeerView.h"
#include "Common/ui/SkinStyleSheet.h"
#include "PrivateXvfb.h"
#include "RoomModelTestSupport.h"
#include "TestPaths.h"
#include "UiTestSupport.h"
#include "parlo/VideoFrame.h"
#include "TestWait.h"

namespace VideoTest {
void pinGlDriverLibraries();
}

namespace {

using Lyn::PeerView;
using RoomModelTest::member;

constexpr uint32_t kTeacher = 1;
constexpr uint32_t kStudent = 20;

class PeerViewDisplayTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        UiTest::setUpProgramSkin();
        course(0, 16);
        window.setObjectName(QStringLiteral("PeerDisplayWindow"));
        window.setStyleSheet(QStringLiteral("QWidget#PeerDisplayWindow { background: #2B2B2B; }"));
        window.resize(900, 260);
        joinLocal(member(kTeacher, 9));
    }
    void TearDown() override {
        VideoTest::pinGlDriverLibraries();
        for (auto& t : tiles) delete t.data();
        RoomModelFixture::TearDown();
    }
    PeerView* tile(uint32_t uid, QPoint at) {
        auto* t = new PeerView(users->getUser(uid), 2, 0, &window);
        t->move(at);
        tiles << t;
        return t;
    }
    void shoot(const QString& name) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, SkyvaneTest::kWaitMs));
        QTest::qWait(150);
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/peer-display");
        QDir().mkpath(dir);
        // The OpenGL displays are not in a widget grab: the screen holds what a user sees.
        const QPoint at = window.mapToGlobal(QPoint(0, 0));
        QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), window.width(), window.height());
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
    }
    int screenWidth() const { return QApplication::desktop()->screenGeometry(&window).width(); }
    QWidget window;
    QList<QPointer<PeerView>> tiles;
};

// The size rules of three screen widths. The row of this test's screen runs here; each other row runs in a
// child of this program on an X server of that row's size of its own (a program keeps the screen it
// started on). The child is told its row, and fails if its screen is not that wide.
constexpr char kRowScreenVariable[] = "SKYVANE_TILE_SIZE_SCREEN";

TEST_F(PeerViewDisplayTest, SizesFollowTheScreen) {
    struct Row {
        int screen, height;
        QSize strip, micCamera, mic;
    };
    const Row rows[] = {{1920, 1080, {180, 135}, {150, 28}, {104, 28}},
                        {1440, 900, {135, 101}, {135, 25}, {104, 28}},
                        {1024, 768, {96, 72}, {96, 17}, {96, 25}}};
    window.show();
    const int width = screenWidth();
    const auto check = [&](const Row& row) {
        EXPECT_EQ(PeerView::realPeerViewNormalSize(&window), row.strip);
        Parlo::UserInfo both = member(kStudent, 6, 0, Parlo::UserStateStage);
        join(both);
        PeerView* view = tile(kStudent, QPoint(0, 0));
        EXPECT_EQ(view->size(), row.strip);
        emit bridge->signal_on_user_dev_auth_state_changed(kStudent, 3);
        auto* label = view->findChild<QLabel*>(QStringLiteral("PeerViewMicCameraUnAuthState"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->size(), row.micCamera);
        emit bridge->signal_on_user_dev_auth_state_changed(kStudent, 1);
        EXPECT_EQ(label->size(), row.mic);
    };
    const QByteArray asked = qgetenv(kRowScreenVariable);
    if (!asked.isEmpty()) {
        // A child: its row only.
        ASSERT_EQ(width, asked.toInt());
        for (const Row& row : rows) {
            if (row.screen == width) check(row);
        }
        return;
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        if (row.screen == width) {
            check(row);
            continue;
        }
        SkyvaneTest::PrivateXvfb screen(QStringLiteral("%1x%2x24").arg(row.screen).arg(row.height));
        ASSERT_FALSE(screen.name().isEmpty()) << "no X server of " << row.screen << " px";
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without a platform named, Qt takes X on DISPLAY, and the program's main starts no server of its own.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(screen.name()));
        env.insert(QString::fromLatin1(kRowScreenVariable), QString::number(row.screen));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=PeerViewDisplayTest.SizesFollowTheScreen")});
        ASSERT_TRUE(child.waitForStarted(SkyvaneTest::kWaitMs));
        ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(child));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // The row ran there (a filter that matched nothing would pass as well).
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

TEST_F(PeerViewDisplayTest, LooksOfTheTile) {
    Parlo::UserInfo a = member(kStudent, 6, 0, Parlo::UserStateStage | Parlo::UserStateMic | Parlo::UserStateAuth);
    a.nick_name = "Alice Wonderland-Liddell";
    a.group_name = "G1";
    join(a);
    join(member(kStudent + 1, 6, 0, Parlo::UserStateStage));
    join(member(kStudent + 2, 6, 0, Parlo::UserStateStage));
    join(member(kStudent + 3, 6, 0, Parlo::UserStateStage | Parlo::UserStatePen));
    PeerView* video = tile(kStudent, QPoint(320, 20));
    PeerView* avatar = tile(kStudent + 1, QPoint(20, 20));
    PeerView* away = tile(kStudent + 2, QPoint(520, 20));
    PeerView* hand = tile(kStudent + 3, QPoint(700, 20));
    window.show();
    // A gradient picture, so the video path is visible.
    std::vector<uint8_t> y(320 * 240), u(160 * 120, 90), v(160 * 120, 160);
    for (int r = 0; r < 240; ++r)
        for (int c = 0; c < 320; ++c) y[r * 320 + c] = static_cast<uint8_t>(40 + (c + r) * 160 / 560);
    Parlo::VideoFrame f;
    f.data_y = y.data();
    f.data_u = u.data();
    f.data_v = v.data();
    f.width = 320;
    f.height = 240;
    f.stride_y = 320;
    f.stride_u = f.stride_v = 160;
    video->OnVideoData(f);
    video->SetAudioLevel(60);
    emit bridge->signal_on_user_afk_state_changed(kStudent + 2, 1);
    emit bridge->signal_on_user_dev_auth_state_changed(kStudent + 1, 2);
    hand->OnUserHandup();
    hand->setPKGroupIcon(0);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !video->findChild<QWidget*>()->isHidden(); }));
    QTest::mouseMove(video, QPoint(50, 50));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(video, &enter);
    ASSERT_TRUE(video->functionView());
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return video->functionView()->container()->pos() == QPoint(0, 0); }));
    shoot(QStringLiteral("tiles.png"));
    EXPECT_EQ(video->functionView()->geometry().top(), video->geometry().bottom() + 1 + 2);
}

}  // namespace
