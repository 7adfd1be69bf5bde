// The board's audio, video and player items on their own (no playback): the position setters and the
// engine's reports (one announcement per whole second), play from the end, slider drags, replay pause,
// squeezing, covers, the player's maximised mode, keeping a dragged item in view, and the scene's rule
// that no band, shape or stroke starts on a media item.
#include <gtest/gtest.h>

#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaWidget.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaObject.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/Shape/BoardShapeFactory.h"
#include "Common/core/PPathManager.h"

using namespace BoardTest;
using Lyn::BoardMediaObject;

namespace {

// Creator of the items that count as someone else's; SetUp enters it in the room as a second
// teacher.
constexpr unsigned int kOtherUid = 501;

// Gives each case a fresh board and builds media items straight on its multimedia layer, without
// the view's own placing calls. Whether an item is the user's own or someone else's depends only
// on the creator id passed to make().
class BoardMediaObjectTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The board takes ids for what it places from this block. Items from make() are numbered
        // from 11 up, below the block's start at 100, so the two do not collide.
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 5100);
        setRemoteMembers({{kOtherUid, member(kOtherUid, Role::Teacher, "other")}});
        view = activeBoard();
        scene = view->getScene();
        layer = scene->getMultimediaLayer();
    }
    void TearDown() override {
        view.reset();
        // Objects released with deleteLater() go only when this event is delivered, and no event
        // loop is running here. Delivering it now removes them before the base fixture takes down
        // its own state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BoardFixture::TearDown();
    }
    template <typename T>
    T* make(unsigned int creator) {
        auto* media = new T(layer);
        media->setObjectId(++m_nextId);
        media->setCreatorId(creator);
        media->show();
        return media;
    }
    // Counts the five signals of one item from the moment it is constructed. Build it after the
    // preparing calls, or their signals are counted too; counts() gives running totals and never
    // resets them.
    struct Spies {
        explicit Spies(BoardMediaObject* media)
            : modified(media, &Lyn::BoardStandardObject::modified),
              seeked(media, &BoardMediaObject::seeked),
              changed(media, &BoardMediaObject::changed),
              played(media, &BoardMediaObject::played),
              paused(media, &BoardMediaObject::paused) {}
        QList<int> counts() const { return {modified.count(), seeked.count(), changed.count(), played.count(), paused.count()}; }
        QSignalSpy modified, seeked, changed, played, paused;
    };

    std::unique_ptr<TestBoardView> view;
    Lyn::BoardScene* scene = nullptr;
    Lyn::BoardMultimediaLayer* layer = nullptr;
    quint16 m_nextId = 10;
};

}  // namespace

// {modified, seeked, changed, played, paused}
TEST_F(BoardMediaObjectTest, PositionSettersAndReportsByOwner) {
    struct Case {
        const char* name;
        bool mine;
        std::function<void(BoardMediaObject*)> act;
        int pos;
        QList<int> counts;
    };
    // Each case starts at second 3, playing. A position of -1 means the end and is taken without a
    // signal, while -2 is ignored. A new position from the setter is announced as modified on an
    // own item but as seeked on someone else's. An engine report moves someone else's item
    // silently, yet reaching the end is announced as modified for both.
    const std::vector<Case> cases = {
        {"setPos -2 keeps", true, [](BoardMediaObject* m) { m->setPos(-2); }, 3, {0, 0, 0, 0, 0}},
        {"setPos -1 ends", true, [](BoardMediaObject* m) { m->setPos(-1); }, -1, {0, 0, 0, 0, 0}},
        {"setPos same", true, [](BoardMediaObject* m) { m->setPos(3); }, 3, {0, 0, 0, 0, 0}},
        {"setPos mine", true, [](BoardMediaObject* m) { m->setPos(7); }, 7, {1, 0, 0, 0, 0}},
        {"setPos theirs", false, [](BoardMediaObject* m) { m->setPos(7); }, 7, {0, 1, 0, 0, 0}},
        {"update mine", true, [](BoardMediaObject* m) { m->update(4); }, 4, {1, 0, 0, 0, 0}},
        {"update same second", true, [](BoardMediaObject* m) { m->update(3); }, 3, {0, 0, 0, 0, 0}},
        {"update theirs", false, [](BoardMediaObject* m) { m->update(4); }, 4, {0, 0, 0, 0, 0}},
        {"finished mine", true, [](BoardMediaObject* m) { m->setFinished(); }, -1, {1, 0, 0, 0, 0}},
        {"finished theirs", false, [](BoardMediaObject* m) { m->setFinished(); }, -1, {1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto* audio = make<Lyn::BoardAudioMediaObject>(c.mine ? kOwnUid : kOtherUid);
        audio->setPos(3);
        audio->setPlay(true);
        // Created after setPos(3) and setPlay(true), so the expected counts hold only what the
        // case's own action emits.
        Spies spies(audio);
        c.act(audio);
        EXPECT_EQ(audio->getPos(), c.pos) << c.name;
        EXPECT_EQ(spies.counts(), c.counts) << c.name;
    }
    // setFinished: a video stays "playing" behind its player, an audio stops.
    auto* video = make<Lyn::BoardVideoMediaObject>(kOwnUid);
    auto* audio = make<Lyn::BoardAudioMediaObject>(kOwnUid);
    video->setPlay(true);
    audio->setPlay(true);
    video->setFinished();
    audio->setFinished();
    EXPECT_TRUE(video->isPlaying());
    EXPECT_FALSE(audio->isPlaying());
    // Durations: negative and equal values are ignored.
    audio->setTime(30);
    audio->setTime(-5);
    EXPECT_EQ(audio->getTime(), 30);
}

TEST_F(BoardMediaObjectTest, OwnerAnnouncesOncePerWholeSecondOfScriptedReports) {
    auto* audio = make<Lyn::BoardAudioMediaObject>(kOwnUid);
    QSignalSpy modified(audio, &Lyn::BoardStandardObject::modified);
    // Reports as an engine makes them: several per second.
    for (int pos : {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 3, 4}) audio->update(pos);
    // A new item already stands at 0, so the two reports of 0 are silent. The steps to 1, 2, 3 and
    // 4 announce once each: twelve reports, four signals.
    EXPECT_EQ(modified.count(), 4);
    EXPECT_EQ(audio->getPos(), 4);
}

TEST_F(BoardMediaObjectTest, PlayFromTheEndSlidersAndReplayPause) {
    auto* theirs = make<Lyn::BoardAudioMediaObject>(kOtherUid);
    // Puts the item at its end, from where a press on play has to go back to 0 first.
    theirs->setPos(-1);
    {
        Spies spies(theirs);
        theirs->onPlayButtonClicked();
        EXPECT_EQ(theirs->getPos(), 0);
        // Two seeks here against one on the own item below: going from -1 to 0 is itself a seek on
        // someone else's item, where the own item announces modified instead. The press adds the
        // other seek in both cases.
        EXPECT_EQ(spies.counts(), (QList<int>{0, 2, 0, 1, 0}));
    }
    auto* mine = make<Lyn::BoardAudioMediaObject>(kOwnUid);
    mine->setPos(-1);
    {
        Spies spies(mine);
        QStringList order;
        // Owns the two connections below. It is destroyed before order, being declared after it,
        // which disconnects the lambdas; mine lives on and emits again later, when order is gone.
        QObject context;
        QObject::connect(mine, &Lyn::BoardStandardObject::modified, &context, [&] { order << "modified"; });
        QObject::connect(mine, &BoardMediaObject::seeked, &context, [&] { order << "seeked"; });
        mine->onPlayButtonClicked();
        EXPECT_EQ(spies.counts(), (QList<int>{1, 1, 0, 1, 0}));
        // The counts cannot tell which of two signals came first, so the order is recorded
        // separately: the new position is announced before the seek.
        EXPECT_EQ(order, (QStringList{"modified", "seeked"}));
    }
    // Dragging the slider of a paused item changes nothing; of a playing one it seeks.
    mine->onPauseButtonClicked();
    {
        Spies spies(mine);
        mine->onProgressSliderDragged(9);
        EXPECT_EQ(mine->getPos(), 0);
        EXPECT_EQ(spies.counts(), (QList<int>{0, 0, 0, 0, 0}));
        mine->onPlayButtonClicked();
        mine->onProgressSliderDragged(9);
        EXPECT_EQ(mine->getPos(), 9);
        // The one seek is the drag's. This press on play started from 0 and not from the end, so
        // unlike the earlier ones it added none.
        EXPECT_EQ(spies.seeked.count(), 1);
    }
    // Replay pause: the playing one pauses and comes back; the paused one stays paused.
    auto* idle = make<Lyn::BoardAudioMediaObject>(kOwnUid);
    // mine is playing at this point and idle was never started, which gives the replay pause one
    // item of each kind.
    Spies playing(mine);
    Spies paused(idle);
    layer->DoReplayPause(true);
    EXPECT_FALSE(mine->isPlaying());
    EXPECT_EQ(playing.counts(), (QList<int>{0, 0, 1, 0, 1}));
    layer->DoReplayPause(false);
    EXPECT_TRUE(mine->isPlaying());
    // Totals over both calls: compared with {0, 0, 1, 0, 1} after the pause, only played has gone
    // up, by one.
    EXPECT_EQ(playing.counts(), (QList<int>{0, 0, 1, 1, 1}));  // no changed() on resume
    EXPECT_FALSE(idle->isPlaying());
    EXPECT_EQ(paused.counts(), (QList<int>{0, 0, 0, 0, 0}));
}

TEST_F(BoardMediaObjectTest, SqueezingPausesAndResumesOnlyTheOwnersPlayingItem) {
    auto* mine = make<Lyn::BoardAudioMediaObject>(kOwnUid);
    auto* theirs = make<Lyn::BoardAudioMediaObject>(kOtherUid);
    mine->setPlay(true);
    theirs->setPlay(true);
    mine->squeeze();
    // Both items are playing and get the same call, so the creator alone explains why one stops
    // and the other goes on.
    theirs->squeeze();
    EXPECT_FALSE(mine->isPlaying());
    EXPECT_TRUE(theirs->isPlaying());
    // Set up after setPlay(true), so the count of 1 below comes from unsqueeze() alone.
    QSignalSpy played(mine, &BoardMediaObject::played);
    mine->unsqueeze();
    EXPECT_TRUE(mine->isPlaying());
    EXPECT_EQ(played.count(), 1);
    // The first call has used up the pause that squeeze() left behind, so this one finds nothing
    // to resume.
    mine->unsqueeze();  // once only
    EXPECT_EQ(played.count(), 1);
}

TEST_F(BoardMediaObjectTest, CoversFromTheRoomAreAddressesOnTheServiceHostsOnly) {
    auto* video = make<Lyn::BoardVideoMediaObject>(kOtherUid);
    QSignalSpy snapshotted(video, &Lyn::BoardVideoMediaObject::snapshotted);
    const QString local = home.path() + QStringLiteral("/cover.png");
    // The file really exists, so the silent spy below shows that the path was refused and not that
    // loading it failed.
    QImage(64, 36, QImage::Format_RGB32).save(local);
    video->setIcon(local);  // a peer naming a local file: ignored
    EXPECT_EQ(snapshotted.count(), 0);
    EXPECT_TRUE(video->getTempIconPath().isEmpty());
    // A well-formed https address is not enough: the host decides, and a refused address is not
    // stored, so getIcon() stays empty.
    video->setIcon(QStringLiteral("https://evil.example/c.png"));
    EXPECT_TRUE(video->getIcon().isEmpty());
    // A cover address in capitals is an address; one already in the cache shows without a download.
    PPathManager::getInstance()->setUserId(QStringLiteral("cover_tester"));
    const QString url = QStringLiteral("HTTPS://file.skyvane.example/covers/c.png");
    video->setIcon(url);
    // The address is kept exactly as it came, capitals included.
    EXPECT_EQ(video->getIcon(), url);
    // The local capture's covers: each new file once.
    auto* own = make<Lyn::BoardVideoMediaObject>(kOwnUid);
    QSignalSpy ownShots(own, &Lyn::BoardVideoMediaObject::snapshotted);
    own->setLocalIcon(local);
    // Same path again: the spy stays at 1, so repeated reports of one capture are harmless.
    own->setLocalIcon(local);
    EXPECT_EQ(ownShots.count(), 1);
    // Its upload: the cover goes into the cache under its address and is announced.
    QSignalSpy modified(own, &Lyn::BoardStandardObject::modified);
    own->updateLocalPicture(QStringLiteral("https://file.skyvane.example/covers/own.png"));
    EXPECT_EQ(modified.count(), 1);
    EXPECT_TRUE(QFile::exists(own->getCacheIconPath()));
    // Without the local picture there is nothing to put in the cache under the second address, so
    // no announcement follows and the count stays at 1.
    QFile::remove(local);
    own->updateLocalPicture(QStringLiteral("https://file.skyvane.example/covers/own2.png"));
    EXPECT_EQ(modified.count(), 1);  // the file went: the room does not see a cover yet
}

TEST_F(BoardMediaObjectTest, PlayerMaximisedAndBack) {
    auto* player = make<Lyn::BoardPlayerMediaObject>(kOwnUid);
    player->switchToDefaultMode();
    EXPECT_EQ(player->rect().size(), QSizeF(1632, 918));
    // Centred on a 1920 x 1080 board: (1920 - 1632) / 2 = 144 and (1080 - 918) / 2 = 81.
    EXPECT_EQ(player->pos(), QPointF(144, 81));
    player->setPosition(QPointF(40, 30));
    // The second round shows that the normal size and place are stored afresh on each maximising
    // and are not replaced by the full-board ones.
    for (int round = 0; round < 2; ++round) {
        player->onEnterMaxButtonClicked();
        EXPECT_TRUE(player->isMax());
        EXPECT_EQ(player->rect().size(), QSizeF(1920, 1080));
        // An item that fills the board must not be dragged off it, so the movable flag goes while
        // it is maximised.
        EXPECT_FALSE(player->flags() & QGraphicsItem::ItemIsMovable);
        player->onLeaveMaxButtonClicked();
        EXPECT_EQ(player->rect().size(), QSizeF(1632, 918)) << round;
        EXPECT_EQ(player->pos(), QPointF(40, 30)) << round;
    }
    // One that came from the room maximised has no normal place: default size, centred. (A student's board:
    // a teacher could edit the item.)
    setRole(Role::Student);
    auto* received = make<Lyn::BoardPlayerMediaObject>(kOtherUid);
    // Maximised by setters, as state received from the room, and not through
    // onEnterMaxButtonClicked(). No normal size or place has been stored, so leaving has to fall
    // back on the defaults.
    received->setMax(true);
    received->setSize(QSizeF(1920, 1080), false);
    EXPECT_FALSE(received->flags() & QGraphicsItem::ItemIsMovable);
    received->onLeaveMaxButtonClicked();
    EXPECT_EQ(received->rect().size(), QSizeF(1632, 918));
    EXPECT_EQ(received->pos(), QPointF(144, 81));
    // The owner's overlay has the full controls; everyone else's shows the finished notice only.
    auto* ownWidget = qobject_cast<Lyn::BoardPlayerMediaWidget*>(player->getWidget());
    auto* theirWidget = qobject_cast<Lyn::BoardPlayerMediaWidget*>(received->getWidget());
    // Stops the case here if either cast fails, since both pointers are used right below.
    ASSERT_TRUE(ownWidget && theirWidget);
    EXPECT_NE(ownWidget->closeButton(), nullptr);
    EXPECT_EQ(theirWidget->closeButton(), nullptr);
}

TEST_F(BoardMediaObjectTest, DraggedItemStaysInsideTheView) {
    auto* audio = make<Lyn::BoardAudioMediaObject>(kOwnUid);
    // Selection is what setPos() goes by to treat a move as a drag, so no mouse events are needed
    // here.
    audio->setSelected(true);
    ASSERT_TRUE(audio->isSelected());
    // The QPointF overload places the item on the board; setPos(int) in the other cases sets the
    // playback second.
    audio->setPos(QPointF(1800, 500));
    // The item is 522 wide, so x = 1800 is pulled back to 1920 - 522 = 1398, where its right edge
    // meets the view's. y = 500 fits and is kept.
    EXPECT_EQ(audio->pos(), QPointF(1920 - 522, 500));
    audio->setPos(QPointF(-50, -50));
    EXPECT_EQ(audio->pos(), QPointF(0, 0));
    audio->setSelected(false);
    audio->setPos(QPointF(1800, 500));  // not being dragged: anywhere
    EXPECT_EQ(audio->pos(), QPointF(1800, 500));
}

TEST_F(BoardMediaObjectTest, NoBandShapeOrStrokeStartsOnAMediaItem) {
    auto* audio = make<Lyn::BoardAudioMediaObject>(kOwnUid);
    audio->setPos(QPointF(200, 200));
    Lyn::BoardShapeFactory::reset();
    for (Lyn::BoardAction action : {Lyn::ActionSelect, Lyn::ActionErase, Lyn::ActionShape, Lyn::ActionWriting,
                                    Lyn::ActionText}) {
        view->setAction(action);
        // Inside the item, which starts at (200, 200) and reaches x = 722; the move to (340, 280)
        // gives a tool a real distance to draw over.
        const QPointF on(300, 250);
        viewMouse(view.get(), QEvent::MouseButtonPress, on);
        EXPECT_EQ(scene->getCurrentHandler(), nullptr) << static_cast<int>(action);
        // Sent although no handler took the press: a tool that started only on the move would
        // leave a unit or shape behind for the loops at the end to find.
        viewMouse(view.get(), QEvent::MouseMove, on + QPointF(40, 30));
        viewMouse(view.get(), QEvent::MouseButtonRelease, on + QPointF(40, 30));
        // Off the item the same press does start the tool.
        if (action == Lyn::ActionErase) {
            // Without this counter-check the null handlers above would also be seen if presses
            // never reached the scene at all. The release ends the handler before the next action
            // is set.
            viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(1500, 900));
            EXPECT_NE(scene->getCurrentHandler(), nullptr);
            viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(1500, 900));
        }
    }
    // toGraphicsObject() is null for an item that is no QGraphicsObject, and qobject_cast passes
    // null through. Other kinds of children are therefore accepted, and only a writing unit fails
    // the check.
    for (QGraphicsItem* item : scene->getWritingLayer()->childItems()) {
        EXPECT_EQ(qobject_cast<Lyn::BoardAbstractWritingUnit*>(item->toGraphicsObject()), nullptr);
    }
    for (QGraphicsItem* item : scene->getObjectLayer()->childItems()) {
        EXPECT_EQ(qobject_cast<Lyn::BoardShapeObject*>(item->toGraphicsObject()), nullptr);
    }
}

TEST_F(BoardMediaObjectTest, NothingIsPlacedWithoutAnObjectId) {
    // Made while the board still has its id block, though make() numbers it itself. It serves only
    // as the source for createPlayerObject() below.
    auto* video = make<Lyn::BoardVideoMediaObject>(kOwnUid);
    Lyn::BoardGlobalData::getInstance()->reset();  // no id block granted
    QSignalSpy added(scene, &Lyn::BoardScene::elementAdded);
    const QString path = home.path() + QStringLiteral("/p.png");
    // A real, readable picture, so that the 0 from addPicture() is due to the missing id and not
    // to the file.
    QImage(20, 20, QImage::Format_RGB32).save(path);
    EXPECT_EQ(view->addPicture(path), 0);
    view->addMultimedia(Lyn::BoardMultimediaAudio, QStringLiteral("/tmp/a.mp3"), QStringLiteral("a"));
    view->addMultimedia(Lyn::BoardMultimediaVideo, QStringLiteral("/tmp/v.mp4"), QStringLiteral("v"));
    EXPECT_EQ(added.count(), 0);
    // A player needs an object id of its own; the id its video already has does not serve for it.
    EXPECT_EQ(layer->createPlayerObject(video), nullptr);
    // The video sits in the multimedia layer, so it does not count here and the object layer has
    // to be empty.
    EXPECT_TRUE(scene->getObjectLayer()->childItems().isEmpty());
}
