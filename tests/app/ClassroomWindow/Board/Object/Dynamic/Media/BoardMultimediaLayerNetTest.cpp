// The media layer with the real player and clips served by the loopback service: one media id plays at a
// time (video, then audio, then video), the player item reuses its video's engine, squeezing, replay pause
// and speed, activation, a playing audio removed, connections made once, and the cover capture's engine
// and capture going away whether or not a cover came.
#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include "BoardMediaTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerCapture.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerEngine.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaObject.h"
#include "Common/core/PPathManager.h"
#include "Common/media/MediaPlayer.h"
#include "MediaTestSupport.h"
#include "NetTestEnvironment.h"
#include "TestWait.h"

using namespace BoardTest;
using BoardMediaTest::itemsOf;
using Lyn::BoardAudioMediaObject;
using Lyn::BoardPlayerMediaObject;
using Lyn::BoardVideoMediaObject;
using SkyvaneTest::waitUntil;

namespace {

constexpr unsigned int kOtherUid = 501;
// The layer's wait in activate() before it starts the playing audio again.
constexpr int kActivateDelayMs = 20;

class BoardMultimediaLayerNetTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        BoardMediaTest::service().clearHandlers();
        PPathManager::getInstance()->setUserId(QStringLiteral("layer_tester"));
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 5100);
        setRemoteMembers({{kOtherUid, member(kOtherUid, Role::Teacher, "other")}});
        ASSERT_FALSE(BoardMediaTest::longClip().isEmpty());
        view = activeBoard();
        scene = view->getScene();
        layer = scene->getMultimediaLayer();
        layer->setActivateDelay(kActivateDelayMs);
    }
    void TearDown() override {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BoardFixture::TearDown();
    }
    QString video(const char* name) {
        return BoardMediaTest::serve(served, QByteArray("/media/board/") + name + ".mp4", BoardMediaTest::longClip());
    }
    QString audio(const char* name) {
        return BoardMediaTest::serve(served, QByteArray("/media/board/") + name + ".mp3",
                                     MediaTest::Fixtures::instance()->longMp3());
    }
    // The owner's item as addMultimedia places it, after the layer has taken it in.
    template <typename T>
    T* add(Lyn::BoardMultimedia kind, const QString& url, const QString& name) {
        QSignalSpy added(scene, &Lyn::BoardScene::elementAdded);
        scene->addMultimedia(kind, url, name);
        if (added.isEmpty()) return nullptr;
        auto* media = qobject_cast<T*>(added.last().at(0).value<Lyn::BoardStandardObject*>());
        QCoreApplication::processEvents();
        return media;
    }
    bool playing(Lyn::BoardPlayerEngine* engine) {
        return waitUntil([&] { return engine && engine->isPlaying(); });
    }
    int engines() const { return layer->findChildren<Lyn::BoardPlayerEngine*>(QString(), Qt::FindDirectChildrenOnly).size(); }

    std::vector<std::unique_ptr<SkyvaneServers::StaticFileEndpoint>> served;
    std::unique_ptr<TestBoardView> view;
    Lyn::BoardScene* scene = nullptr;
    Lyn::BoardMultimediaLayer* layer = nullptr;
};

}  // namespace

TEST_F(BoardMultimediaLayerNetTest, OneMediaPlaysAtATimeVideoThenAudioThenVideo) {
    auto* a = add<BoardVideoMediaObject>(Lyn::BoardMultimediaVideo, video("a"), QStringLiteral("A"));
    auto* b = add<BoardAudioMediaObject>(Lyn::BoardMultimediaAudio, audio("b"), QStringLiteral("B"));
    auto* c = add<BoardVideoMediaObject>(Lyn::BoardMultimediaVideo, video("c"), QStringLiteral("C"));
    ASSERT_TRUE(a && b && c);
    a->onPlayButtonClicked();
    Lyn::BoardPlayerEngine* engineA = layer->engineOf(a->getMediaId());
    ASSERT_NE(engineA, nullptr);
    EXPECT_EQ(layer->currentEngine(), engineA);
    QPointer<BoardPlayerMediaObject> playerA = layer->player();
    ASSERT_TRUE(playerA);
    EXPECT_EQ(playerA->getMediaId(), a->getMediaId());
    EXPECT_EQ(playerA->rect().size(), QSizeF(1632, 918));
    EXPECT_TRUE(playerA->isMine());
    ASSERT_TRUE(playing(engineA));
    EXPECT_FALSE(a->isVisible());  // hidden behind its player

    // Audio B: A's items pause, A's player closes and takes A's engine with it, B plays.
    b->onPlayButtonClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(playerA.isNull());
    EXPECT_EQ(layer->engineOf(a->getMediaId()), nullptr);
    Lyn::BoardPlayerEngine* engineB = layer->engineOf(b->getMediaId());
    ASSERT_NE(engineB, nullptr);
    EXPECT_EQ(layer->player(), nullptr);  // no player for an audio
    ASSERT_TRUE(playing(engineB));
    QSignalSpy positions(engineB, &Lyn::BoardPlayerEngine::posChanged);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(positions));

    // Video C: B pauses, C gets a player of its own.
    c->onPlayButtonClicked();
    EXPECT_FALSE(b->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return !engineB->isPlaying(); }));
    ASSERT_NE(layer->player(), nullptr);
    EXPECT_EQ(layer->player()->getMediaId(), c->getMediaId());
    EXPECT_EQ(itemsOf<BoardPlayerMediaObject>(scene).size(), 1);
    EXPECT_TRUE(playing(layer->engineOf(c->getMediaId())));
    EXPECT_EQ(layer->engineCount(), 2);
}

TEST_F(BoardMultimediaLayerNetTest, PlayOnThePlayerReusesItsVideosEngine) {
    auto* a = add<BoardVideoMediaObject>(Lyn::BoardMultimediaVideo, video("reuse"), QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    a->onPlayButtonClicked();
    QCoreApplication::processEvents();  // the layer takes in the player item
    BoardPlayerMediaObject* player = layer->player();
    ASSERT_NE(player, nullptr);
    Lyn::BoardPlayerEngine* engine = layer->currentEngine();
    ASSERT_TRUE(playing(engine));
    player->onPauseButtonClicked();
    ASSERT_TRUE(waitUntil([&] { return !engine->isPlaying(); }));
    player->onPlayButtonClicked();
    EXPECT_EQ(layer->currentEngine(), engine);
    EXPECT_EQ(layer->player(), player);
    EXPECT_EQ(layer->engineCount(), 1);
    EXPECT_EQ(itemsOf<BoardPlayerMediaObject>(scene).size(), 1);
    EXPECT_TRUE(playing(engine));
    // The engine's pictures go to the player item.
    EXPECT_TRUE(waitUntil([&] { return engine->player()->position() > 0; }));
}

TEST_F(BoardMultimediaLayerNetTest, SqueezingPausesAPlayingAudioAndUnsqueezingResumesIt) {
    auto* b = add<BoardAudioMediaObject>(Lyn::BoardMultimediaAudio, audio("squeeze"), QStringLiteral("B"));
    ASSERT_NE(b, nullptr);
    b->onPlayButtonClicked();
    Lyn::BoardPlayerEngine* engine = layer->currentEngine();
    ASSERT_TRUE(playing(engine));
    scene->squeeze();
    EXPECT_FALSE(b->isPlaying());
    EXPECT_FALSE(engine->isPlaying());
    scene->unsqueeze();
    EXPECT_TRUE(b->isPlaying());
    EXPECT_TRUE(playing(engine));
    // A paused engine is not squeezed, and so not started by the next unsqueeze.
    b->onPauseButtonClicked();
    ASSERT_TRUE(waitUntil([&] { return !engine->isPlaying(); }));
    layer->squeeze();
    layer->unsqueeze();  // a start here would show at once: play() resumes the player in the call
    EXPECT_FALSE(engine->isPlaying());
}

TEST_F(BoardMultimediaLayerNetTest, ReplayPauseResumeAndSpeed) {
    auto* b = add<BoardAudioMediaObject>(Lyn::BoardMultimediaAudio, audio("replay"), QStringLiteral("B"));
    ASSERT_NE(b, nullptr);
    b->onPlayButtonClicked();
    Lyn::BoardPlayerEngine* engine = layer->currentEngine();
    ASSERT_TRUE(playing(engine));
    view->DoReplayPause(true);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_FALSE(engine->isPlaying());
    view->DoReplayPause(false);
    EXPECT_TRUE(b->isPlaying());
    EXPECT_TRUE(playing(engine));
    view->SetSpeed(2.0f);
    EXPECT_DOUBLE_EQ(engine->player()->speed(), 2.0);
}

TEST_F(BoardMultimediaLayerNetTest, ActivateStartsThePlayingAudioAgainButNotAVideo) {
    auto* b = add<BoardAudioMediaObject>(Lyn::BoardMultimediaAudio, audio("activate"), QStringLiteral("B"));
    ASSERT_NE(b, nullptr);
    b->onPlayButtonClicked();
    Lyn::BoardPlayerEngine* engine = layer->currentEngine();
    ASSERT_TRUE(playing(engine));
    engine->pause();  // the board went to the background meanwhile
    ASSERT_TRUE(waitUntil([&] { return !engine->isPlaying(); }));
    QSignalSpy played(b, &Lyn::BoardMediaObject::played);
    view->activate();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(played));
    EXPECT_TRUE(playing(engine));

    // Another participant's video playing without its player item: nothing to start.
    b->onPauseButtonClicked();
    auto* theirs = new BoardVideoMediaObject(layer);
    theirs->setObjectId(4000);
    theirs->setCreatorId(kOtherUid);
    theirs->setPath(video("activate-theirs"));
    QCoreApplication::processEvents();
    theirs->setPlay(true);  // the room's "play": the sound starts without a picture
    ASSERT_TRUE(playing(layer->engineOf(4000)));
    EXPECT_EQ(layer->player(), nullptr);
    QSignalSpy videoPlayed(theirs, &Lyn::BoardMediaObject::played);
    QSignalSpy audioPlayed(b, &Lyn::BoardMediaObject::played);
    view->activate();
    // A timer of the same wait started after the layer's fires after it: by then the layer has chosen.
    bool chosen = false;
    QTimer::singleShot(kActivateDelayMs, [&chosen] { chosen = true; });
    ASSERT_TRUE(waitUntil([&chosen] { return chosen; }));
    EXPECT_EQ(videoPlayed.count(), 0);
    EXPECT_EQ(audioPlayed.count(), 0);
}

TEST_F(BoardMultimediaLayerNetTest, RemovingAPlayingAudioLeavesNoEngine) {
    auto* b = add<BoardAudioMediaObject>(Lyn::BoardMultimediaAudio, audio("gone"), QStringLiteral("B"));
    auto* d = add<BoardAudioMediaObject>(Lyn::BoardMultimediaAudio, audio("next"), QStringLiteral("D"));
    ASSERT_TRUE(b && d);
    b->onPlayButtonClicked();
    ASSERT_TRUE(playing(layer->currentEngine()));
    const quint16 id = b->getMediaId();
    b->remove();
    EXPECT_EQ(layer->engineOf(id), nullptr);
    EXPECT_EQ(layer->currentEngine(), nullptr);
    EXPECT_EQ(engines(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d->onPlayButtonClicked();
    EXPECT_NE(layer->engineOf(d->getMediaId()), nullptr);
    EXPECT_TRUE(playing(layer->currentEngine()));
}

TEST_F(BoardMultimediaLayerNetTest, EngineReachesThePlayerOnceHoweverOftenItIsBound) {
    auto* a = add<BoardVideoMediaObject>(Lyn::BoardMultimediaVideo, video("bind"), QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    a->onPlayButtonClicked();
    QCoreApplication::processEvents();  // the player item is taken in: a second binding
    BoardPlayerMediaObject* player = layer->player();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 3; ++i) {
        player->onPauseButtonClicked();
        player->onPlayButtonClicked();  // each play binds again
    }
    layer->bindEngineAndPlayer();
    QSignalSpy modified(player, &Lyn::BoardStandardObject::modified);
    emit layer->currentEngine()->finished();
    EXPECT_EQ(modified.count(), 1);
}

TEST_F(BoardMultimediaLayerNetTest, CoverCaptureGoesAwayWithOrWithoutACover) {
    QSignalSpy uploads(view.get(), &Lyn::BoardView::snapshotToBeUploaded);
    auto* a = add<BoardVideoMediaObject>(Lyn::BoardMultimediaVideo, video("cover"), QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(uploads));
    EXPECT_EQ(uploads.at(0).at(1).toString(), a->getTempIconPath());
    EXPECT_FALSE(QImage(a->getTempIconPath()).isNull());
    ASSERT_TRUE(waitUntil([&] { return layer->findChildren<Lyn::BoardPlayerCapture*>().isEmpty() && engines() == 0; }));
    // A "video" without pictures: its player stops with no cover, and nothing stays decoding.
    auto* silent = add<BoardVideoMediaObject>(
        Lyn::BoardMultimediaVideo,
        BoardMediaTest::serve(served, "/media/board/silent.mp4", MediaTest::Fixtures::instance()->mp3()),
        QStringLiteral("S"));
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(engines(), 1);
    EXPECT_TRUE(waitUntil([&] { return layer->findChildren<Lyn::BoardPlayerCapture*>().isEmpty() && engines() == 0; }));
    EXPECT_TRUE(silent->getTempIconPath().isEmpty());
    // Another participant's video, or one that has a cover, gets none made here.
    auto* theirs = new BoardVideoMediaObject(layer);
    theirs->setObjectId(4001);
    theirs->setCreatorId(kOtherUid);
    theirs->setPath(video("theirs"));
    QCoreApplication::processEvents();
    EXPECT_EQ(engines(), 0);
}

TEST_F(BoardMultimediaLayerNetTest, ItemMadePlayingByOneRecordStartsOnTheNextTurn) {
    // The room's record makes the item and sets it playing before the layer has taken it in.
    auto* theirs = new BoardAudioMediaObject(layer);
    theirs->setObjectId(4100);
    theirs->setCreatorId(kOtherUid);
    theirs->setPath(audio("late-joiner"));
    theirs->setPos(3);
    theirs->setPlay(true);
    EXPECT_EQ(layer->engineOf(4100), nullptr);
    QCoreApplication::processEvents();
    Lyn::BoardPlayerEngine* engine = layer->engineOf(4100);
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(playing(engine));
    EXPECT_TRUE(waitUntil([&] { return engine->pos() >= 3; }));
    // A peer's address off the service's hosts stays silent.
    auto* foreign = new BoardAudioMediaObject(layer);
    foreign->setObjectId(4101);
    foreign->setCreatorId(kOtherUid);
    foreign->setPath(QStringLiteral("https://evil.example/a.mp3"));
    QCoreApplication::processEvents();
    foreign->setPlay(true);
    EXPECT_EQ(layer->engineOf(4101), nullptr);
    auto* local = new BoardAudioMediaObject(layer);
    local->setObjectId(4102);
    local->setCreatorId(kOtherUid);
    local->setPath(MediaTest::Fixtures::instance()->mp3());
    QCoreApplication::processEvents();
    local->setPlay(true);
    EXPECT_EQ(layer->engineOf(4102), nullptr);
}
