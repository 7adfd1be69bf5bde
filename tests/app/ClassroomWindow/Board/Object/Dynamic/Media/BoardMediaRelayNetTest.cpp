// Two boards over the test relay, with the real player and clips served by the loopback service: the
// teacher adds a video (its cover captured here, uploaded by the stand-in and shown on the student's
// board) and plays it; the student's board gets the player item, hears the sound before the picture when
// "play" comes first, and follows pause and seek to the same second; closing the player closes it there.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QSignalSpy>

#include "BoardMediaTestSupport.h"
#include "BoardRelay.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerEngine.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaWidget.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerRenderer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaWidget.h"
#include "Common/core/PPathManager.h"
#include "Common/media/MediaGraphicsItemSink.h"
#include "Common/media/MediaPlayer.h"
#include "MediaTestSupport.h"
#include "TestWait.h"

using namespace BoardTest;
using BoardMediaTest::itemsOf;
using SkyvaneTest::waitUntil;

namespace {

// The teacher as the student's board knows them.
constexpr unsigned int kTeacherUid = 501;

class BoardMediaRelayNetTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        BoardMediaTest::service().clearHandlers();
        PPathManager::getInstance()->setUserId(QStringLiteral("relay_tester"));
        // The local member is a student: what the teacher's board makes is the local user's own there, and on
        // the student's board it is the remote teacher's.
        setRole(Role::Student);
        setRemoteMembers({{kTeacherUid, member(kTeacherUid, Role::Teacher, "teacher")}});
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 1100);
        ASSERT_FALSE(BoardMediaTest::longClip().isEmpty());
        teacher = activeBoard();
        student = activeBoard();
        relay.linkMedia(teacher.get(), student.get(), kTeacherUid);
        standIn = std::make_unique<BoardMediaTest::UploadStandIn>(teacher.get());
    }
    void TearDown() override {
        standIn.reset();
        teacher.reset();
        student.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BoardFixture::TearDown();
    }
    Lyn::BoardMultimediaLayer* layerOf(TestBoardView* view) { return view->getScene()->getMultimediaLayer(); }

    std::vector<std::unique_ptr<SkyvaneServers::StaticFileEndpoint>> served;
    std::unique_ptr<TestBoardView> teacher;
    std::unique_ptr<TestBoardView> student;
    BoardRelay relay;
    std::unique_ptr<BoardMediaTest::UploadStandIn> standIn;
};

}  // namespace

TEST_F(BoardMediaRelayNetTest, VideoPlaysOnBothBoardsAndPauseAndSeekFollow) {
    const QString url = BoardMediaTest::serve(served, "/media/relay/lesson.mp4", BoardMediaTest::longClip());
    teacher->addMultimedia(Lyn::BoardMultimediaVideo, url, QStringLiteral("lesson.mp4"));
    // The room answers the item's z order; with it the item goes out.
    Lyn::BoardGlobalData::getInstance()->updatePendingZObject(1);
    QList<Lyn::BoardVideoMediaObject*> videos = itemsOf<Lyn::BoardVideoMediaObject>(teacher->getScene());
    ASSERT_EQ(videos.size(), 1);
    Lyn::BoardVideoMediaObject* own = videos.at(0);
    QList<Lyn::BoardVideoMediaObject*> theirs = itemsOf<Lyn::BoardVideoMediaObject>(student->getScene());
    ASSERT_EQ(theirs.size(), 1);
    Lyn::BoardVideoMediaObject* seen = theirs.at(0);
    EXPECT_EQ(seen->getObjectId(), own->getObjectId());
    EXPECT_FALSE(seen->isMine());
    EXPECT_EQ(seen->getName(), QStringLiteral("lesson.mp4"));

    // The cover: captured on the teacher's board, uploaded by the stand-in, announced, shown on the student's.
    ASSERT_TRUE(waitUntil([&] { return !seen->getIcon().isEmpty(); }));
    ASSERT_EQ(standIn->uploaded.size(), 1);
    EXPECT_EQ(own->getIcon(), standIn->uploaded.at(0));
    EXPECT_EQ(seen->getIcon(), own->getIcon());
    EXPECT_TRUE(QFile::exists(seen->getCacheIconPath()));
    auto* coverWidget = qobject_cast<Lyn::BoardVideoMediaWidget*>(seen->getWidget());
    ASSERT_NE(coverWidget, nullptr);
    EXPECT_FALSE(coverWidget->iconLabel()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(itemsOf<Lyn::BoardVideoMediaObject>(student->getScene()).size(), 1);

    // Play: the teacher's player item reaches the student's board. "play" comes before the player item
    // is taken in there, so the sound starts first and the picture follows on the next turn.
    own->onPlayButtonClicked();
    Lyn::BoardPlayerEngine* studentEngine = layerOf(student.get())->engineOf(seen->getMediaId());
    ASSERT_NE(studentEngine, nullptr);
    QList<Lyn::BoardPlayerMediaObject*> players = itemsOf<Lyn::BoardPlayerMediaObject>(student->getScene());
    ASSERT_EQ(players.size(), 1);
    Lyn::BoardPlayerMediaObject* theirPlayer = players.at(0);
    EXPECT_EQ(theirPlayer->getMediaId(), seen->getMediaId());
    EXPECT_EQ(layerOf(student.get())->player(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return studentEngine->isPlaying(); }));
    ASSERT_TRUE(waitUntil([&] { return layerOf(student.get())->player() == theirPlayer; }));
    Lyn::MediaGraphicsItemSink* picture = theirPlayer->getRenderer()->getRenderer();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !picture->currentFrame().isNull(); }));
    auto* overlay = qobject_cast<Lyn::BoardPlayerMediaWidget*>(theirPlayer->getWidget());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->closeButton(), nullptr);  // the student sees no controls
    EXPECT_FALSE(seen->isVisible());             // the cover hides behind the player

    // Seek to second 5 from the teacher's player: the student's plays on from the same second.
    Lyn::BoardPlayerMediaObject* ownPlayer = layerOf(teacher.get())->player();
    ASSERT_NE(ownPlayer, nullptr);
    Lyn::BoardPlayerEngine* teacherEngine = layerOf(teacher.get())->currentEngine();
    ASSERT_TRUE(waitUntil([&] { return teacherEngine->isPlaying(); }));
    ownPlayer->onProgressSliderDragged(5);
    EXPECT_EQ(theirPlayer->getPos(), 5);
    ASSERT_TRUE(waitUntil([&] { return studentEngine->pos() >= 5 && teacherEngine->pos() >= 5; }));
    EXPECT_LE(std::abs(studentEngine->pos() - teacherEngine->pos()), 1);

    // Pause follows.
    const quint16 ownPlayerId = ownPlayer->getObjectId();
    ownPlayer->onPauseButtonClicked();
    EXPECT_FALSE(theirPlayer->isPlaying());
    EXPECT_FALSE(studentEngine->isPlaying());
    EXPECT_FALSE(teacherEngine->isPlaying());
    // Each player says so itself once its playback has paused, and reports no position while paused. The
    // student's player is sought a millisecond back, below any position its paused clock could report: the
    // seek's answer is the first report, and a position while paused would have come before it.
    const auto paused = [](Lyn::BoardPlayerEngine* engine) {
        return engine->player()->state() == Lyn::MediaPlayer::State::Paused;
    };
    ASSERT_TRUE(waitUntil([&] { return paused(studentEngine) && paused(teacherEngine); }));
    const qint64 sought = studentEngine->player()->position() - 1;
    ASSERT_GT(sought, 0);
    QSignalSpy positionsWhilePaused(studentEngine->player(), &Lyn::MediaPlayer::positionChanged);
    studentEngine->player()->seek(sought);
    ASSERT_TRUE(waitUntil([&] {
        for (const QList<QVariant>& report : positionsWhilePaused) {
            if (report.at(0).toLongLong() == sought) return true;
        }
        return false;
    }));
    EXPECT_EQ(positionsWhilePaused.at(0).at(0).toLongLong(), sought) << "a position reported while paused";
    EXPECT_TRUE(paused(studentEngine));

    // The teacher moves on to an audio: both players close, the student's engine of the video goes.
    const QString sound = BoardMediaTest::serve(served, "/media/relay/song.mp3", MediaTest::Fixtures::instance()->longMp3());
    teacher->addMultimedia(Lyn::BoardMultimediaAudio, sound, QStringLiteral("song.mp3"));
    Lyn::BoardGlobalData::getInstance()->updatePendingZObject(2);
    QList<Lyn::BoardAudioMediaObject*> audios = itemsOf<Lyn::BoardAudioMediaObject>(teacher->getScene());
    ASSERT_EQ(audios.size(), 1);
    QCoreApplication::processEvents();  // both layers take the new card in
    audios.at(0)->onPlayButtonClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(itemsOf<Lyn::BoardPlayerMediaObject>(teacher->getScene()).isEmpty());
    EXPECT_TRUE(itemsOf<Lyn::BoardPlayerMediaObject>(student->getScene()).isEmpty());
    EXPECT_EQ(layerOf(student.get())->engineOf(seen->getMediaId()), nullptr);
    Lyn::BoardPlayerEngine* songThere = layerOf(student.get())->engineOf(audios.at(0)->getMediaId());
    ASSERT_NE(songThere, nullptr);
    EXPECT_TRUE(waitUntil([&] { return songThere->isPlaying(); }));
    EXPECT_TRUE(relay.mediaRelayed.contains(QStringLiteral("removed:%1").arg(ownPlayerId)));
}

TEST_F(BoardMediaRelayNetTest, CoverAddressFromTheRoomIsDownloadedIntoTheCache) {
    QImage cover(256, 144, QImage::Format_RGB32);
    cover.fill(QColor("#48BD32"));
    const QString file = home.path() + QStringLiteral("/served-cover.png");
    ASSERT_TRUE(cover.save(file));
    const QString url = BoardMediaTest::serve(served, "/files/covers/served-cover.png", file);
    auto* video = new Lyn::BoardVideoMediaObject(layerOf(student.get()));
    video->setObjectId(900);
    video->setCreatorId(kTeacherUid);
    video->setIcon(url);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(video->getCacheIconPath()); }));
    auto* widget = qobject_cast<Lyn::BoardVideoMediaWidget*>(video->getWidget());
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !widget->iconLabel()->pixmap(Qt::ReturnByValue).isNull(); }));
}
