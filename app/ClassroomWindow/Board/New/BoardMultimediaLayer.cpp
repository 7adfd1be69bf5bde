/*
 * Turns playback signals of media items into work on engines that are looked up by media id. A new
 * child item is announced through a queued signal, wired up, and from then on its played, paused,
 * seeked and speed signals drive the engine in m_engine. playMedia is the centre: it stops the
 * former media, finds or makes the engine, supplies the player item and starts playback. An item
 * and its player share one media id, so either can steer the same engine. The handlers ignore
 * signals whose id is not that of the current engine.
 */
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"

#include <QGraphicsItem>
#include <QTimer>

#include "Base/ServerConfig.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerCapture.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerEngine.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaObject.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/Log/SecretMasker.h"
#include "Common/media/MediaPlayer.h"

namespace Lyn {

namespace {

BoardMediaObject* mediaOf(QObject* object) { return qobject_cast<BoardMediaObject*>(object); }

}  // namespace

BoardMultimediaLayer::BoardMultimediaLayer(BoardScene* scene) : BoardLayer(true, scene) {
    // A queued connection stores its arguments by their meta type, so the pointer type must be
    // registered before the first newMediaItem is delivered.
    qRegisterMetaType<QGraphicsItem*>("QGraphicsItem *");
    // Queued because ItemChildAddedChange can arrive while the child is still in a base
    // constructor, when qobject_cast cannot yet see its final class.
    connect(this, &BoardMultimediaLayer::newMediaItem, this, &BoardMultimediaLayer::onNewMediaItem,
            Qt::QueuedConnection);
}

BoardMultimediaLayer::~BoardMultimediaLayer() {
    // The engines are children of the layer; the items' reports must not reach a layer half gone.
    m_engine = nullptr;
    // Deleting the engines here also takes them off the layer's QObject child list, so the base
    // destructor does not delete them a second time.
    qDeleteAll(m_engines);
    m_engines.clear();
}

BoardPlayerMediaObject* BoardMultimediaLayer::player() const { return m_player; }

QVariant BoardMultimediaLayer::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemChildAddedChange) emit newMediaItem(value.value<QGraphicsItem*>());
    return BoardObject::itemChange(change, value);
}

QList<BoardMediaObject*> BoardMultimediaLayer::mediaChildren() const {
    QList<BoardMediaObject*> media;
    for (QGraphicsItem* item : childItems()) {
        if (BoardMediaObject* object = mediaOf(item->toGraphicsObject())) media.append(object);
    }
    return media;
}

bool BoardMultimediaLayer::isPlayable(const BoardMediaObject* media) {
    const QString path = media->getPath();
    if (ServerConfig::GetInstance().isFileHostUrl(path)) return true;
    return media->isAddedHere() && !path.contains(QLatin1String("://"));
}

// The membership test compares pointers only and must stay ahead of toGraphicsObject(), since the
// item may already be deleted.
void BoardMultimediaLayer::onNewMediaItem(QGraphicsItem* item) {
    // The item may have gone before this queued turn: only a current child is looked at.
    if (!item || !childItems().contains(item)) return;
    QGraphicsObject* object = item->toGraphicsObject();
    // A player item does not stop here: it goes on to connectMedia like other media, and the
    // unique connections make a second wiring harmless.
    if (auto* player = qobject_cast<BoardPlayerMediaObject*>(object)) {
        m_player = player;
        if (m_engine) bindEngineAndPlayer();
    }
    BoardMediaObject* media = mediaOf(object);
    if (!media) return;
    RUV_LOG_INFO(QStringLiteral("[Board][Player] New Media") + QStringLiteral(":") +
                 QStringLiteral("mediaObject->getObjectId()=%1").arg(RuvDebugString(static_cast<int>(media->getObjectId()))) +
                 QStringLiteral(",") +
                 QStringLiteral("mediaObject->metaObject()->className()=%1")
                     .arg(RuvDebugString(QString::fromLatin1(media->metaObject()->className()))));
    connectMedia(media);
    auto* video = qobject_cast<BoardVideoMediaObject*>(media);
    if (video && video->isMine() && video->getIcon().isEmpty()) {
        if (BoardScene* board = getBoardScene()) {
            // Connected before the capture starts, so the snapshot cannot be announced before the
            // scene listens. Without a scene the cover is still made but not passed on.
            connect(video, &BoardVideoMediaObject::snapshotted, board, &BoardScene::prepareUploadingSnapshot,
                    Qt::UniqueConnection);
        }
        createVideoSnapshot(video);
    }
    // A record that made the item and set it playing in one go played before this turn: start it now.
    if (!media->isMine() && media->isPlaying()) playMedia(media);
}

// Qt::UniqueConnection works only with member function slots; a lambda here would be connected
// again at each call.
void BoardMultimediaLayer::connectMedia(BoardMediaObject* media) {
    connect(media, &BoardMediaObject::played, this, &BoardMultimediaLayer::onMediaObjectPlayed, Qt::UniqueConnection);
    connect(media, &BoardMediaObject::paused, this, &BoardMultimediaLayer::onMediaObjectPaused, Qt::UniqueConnection);
    connect(media, &BoardMediaObject::seeked, this, &BoardMultimediaLayer::onMediaObjectSeeked, Qt::UniqueConnection);
    connect(media, &BoardObject::destroyed, this, &BoardMultimediaLayer::onMediaObjectDestroyed, Qt::UniqueConnection);
    connect(media, &BoardMediaObject::speedChanged, this, &BoardMultimediaLayer::onMediaSpeedChanged,
            Qt::UniqueConnection);
}

// sender() is valid only inside a slot run by a signal, so the work sits in playMedia, which
// onNewMediaItem can also call directly.
void BoardMultimediaLayer::onMediaObjectPlayed() {
    RUV_LOG_FUNC();
    playMedia(mediaOf(sender()));
}

// Example: 7 is current and 9 is played. The items of 7 are paused, m_engine moves to the engine
// of 9, a player showing 7 is closed, each engine learns that 9 is the playing id, the engine of 7
// is paused and that of 9 starts.
void BoardMultimediaLayer::playMedia(BoardMediaObject* media) {
    if (!media) return;
    const int id = media->getMediaId();
    if (m_engine && m_engine->getId() != id) {
        // Must come before m_engine is cleared: onMediaObjectPaused acts only while the paused
        // item's id matches the current engine.
        pauseMedia(m_engine->getId());
        m_engine = nullptr;
    }
    if (!m_engine) {
        BoardPlayerEngine* engine = m_engines.value(id, nullptr);
        if (!engine) {
            engine = createPlayerEngine(media);
            // By now the former media is paused and m_engine is null, so a refused path leaves no
            // current engine.
            if (!engine) {
                RUV_LOG_WARNING(QStringLiteral("createPlayerEngine fail"));
                return;
            }
            m_engines.insert(id, engine);
        }
        m_engine = engine;
    }
    if (m_player && m_player->getMediaId() != id) {
        // The player belongs to one media id. Clearing the pointer lets the next step make a new
        // one for an owned video.
        m_player->close();
        m_player = nullptr;
    }
    // A player may still be missing afterwards, for instance when no object id was free; the
    // engine then plays without one.
    if (!m_player && media->isMine() && !qobject_cast<BoardAudioMediaObject*>(media)) {
        if (auto* video = qobject_cast<BoardVideoMediaObject*>(media)) m_player = createPlayerObject(video);
    }
    if (m_player) bindEngineAndPlayer();
    for (BoardPlayerEngine* engine : qAsConst(m_engines)) {
        engine->setPlayingId(id);
        if (engine != m_engine) engine->pause();
    }
    m_engine->play();
}

// The layer is the engine's QObject parent, but the caller has to enter it in m_engines, as
// playMedia does. The signals are tied to the item passed in; other items with the same id are not
// connected here.
BoardPlayerEngine* BoardMultimediaLayer::createPlayerEngine(BoardMediaObject* media) {
    if (!media) return nullptr;
    if (!isPlayable(media)) {
        RUV_LOG_WARNING(QStringLiteral("media address refused") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(media->getPath()))));
        return nullptr;
    }
    auto* engine = new BoardPlayerEngine(this);
    engine->setId(media->getMediaId());
    engine->setPos(media->getPos());
    engine->setFile(media->getPath());
    connect(engine, &BoardPlayerEngine::finished, media, &BoardMediaObject::setFinished);
    connect(engine, &BoardPlayerEngine::posChanged, media, &BoardMediaObject::update);
    connect(engine, &BoardPlayerEngine::timeChanged, media, &BoardMediaObject::setTime);
    return engine;
}

BoardPlayerMediaObject* BoardMultimediaLayer::createPlayerObject(BoardVideoMediaObject* video) {
    if (!video) return nullptr;
    BoardGlobalData* global = BoardGlobalData::getInstance();
    const quint16 objectId = global->newObjectId();
    // Zero means that no id could be had, so no item is made.
    if (objectId == 0) {
        RUV_LOG_INFO(QStringLiteral("no object id for the player"));
        return nullptr;
    }
    auto* player = new BoardPlayerMediaObject(this);
    player->setZ(1000000);
    player->setObjectId(objectId);
    player->setCreatorId(static_cast<quint32>(global->getUserId()));
    player->setPos(video->getPos());
    player->setTime(video->getTime());
    player->setLoop(video->isLooping());
    player->setPlay(video->isPlaying());
    player->setName(video->getName());
    player->setPath(video->getPath());
    player->setAddedHere(video->isAddedHere());
    // The shared media id makes the player's signals match the video's engine and stops playMedia
    // from closing the player as a foreign one.
    player->setMediaId(video->getMediaId());
    RUV_LOG_INFO(QStringLiteral("video->getPath()=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(video->getPath()))));
    player->setVisible(true);
    player->setFocus(Qt::OtherFocusReason);
    player->setSelected(true);
    player->switchToDefaultMode();
    if (BoardScene* board = getBoardScene()) {
        board->clean();
        board->addElement(player);
    }
    // Its removal must reach the layer even when it goes before the layer's queued turn for new items.
    connectMedia(player);
    // Sent once the fields are filled in. When playMedia is the caller, m_player is assigned only
    // after this returns, so player() is still null for a direct listener.
    emit player->created();
    return player;
}

// Runs from both playMedia and onNewMediaItem, in either order of arrival; it does nothing until
// engine and player both exist, and repeated calls add no second connection.
void BoardMultimediaLayer::bindEngineAndPlayer() {
    if (!m_engine || !m_player) return;
    BoardPlayerMediaObject* player = m_player;
    m_engine->setRenderer(player->getRenderer());
    connect(m_engine, &BoardPlayerEngine::finished, player, &BoardMediaObject::setFinished, Qt::UniqueConnection);
    connect(m_engine, &BoardPlayerEngine::posChanged, player, static_cast<void (BoardMediaObject::*)(int)>(&BoardMediaObject::update), Qt::UniqueConnection);
    connect(m_engine, &BoardPlayerEngine::timeChanged, player, &BoardMediaObject::setTime, Qt::UniqueConnection);
}

// Uses an engine of its own that is neither in m_engines nor in m_engine, so making a cover does
// not disturb what is playing.
void BoardMultimediaLayer::createVideoSnapshot(BoardVideoMediaObject* video) {
    if (!video) return;
    if (!isPlayable(video)) {
        RUV_LOG_WARNING(QStringLiteral("media address refused, no cover") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(video->getPath()))));
        return;
    }
    auto* engine = new BoardPlayerEngine(this);
    auto* capture = new BoardPlayerCapture(this);
    engine->setFile(video->getPath());
    QPointer<BoardPlayerEngine> guardedEngine(engine);
    QPointer<BoardPlayerCapture> guardedCapture(capture);
    // May run several times, for example on finished and later when the video goes; the guarded
    // pointers are null by then. deleteLater is needed because the call can come from a signal of
    // the very objects being released.
    const auto release = [guardedEngine, guardedCapture]() {
        if (guardedEngine) guardedEngine->deleteLater();
        if (guardedCapture) guardedCapture->deleteLater();
    };
    // The video is the context object, so the connection ends with it and the captured raw pointer
    // is not used afterwards.
    connect(capture, &BoardPlayerCapture::finished, video, [release, video](const QString& file) {
        release();
        video->setLocalIcon(file);
    });
    // A capture that gives up (its player stops without a cover, or the video cannot be read) leaves
    // nothing decoding in the background.
    connect(engine->player(), &MediaPlayer::stopped, this, [release, guardedCapture]() {
        // A stop with a cover already present is left to the finished handler, which still needs
        // the capture.
        if (guardedCapture && guardedCapture->cover().isNull()) release();
    });
    connect(video, &BoardObject::destroyed, this, release);
    engine->setCapture(capture);
    engine->play();
}

// Several items can carry the id, such as a video and its player, so the loop does not end at the
// first match.
void BoardMultimediaLayer::pauseMedia(int mediaId) {
    for (BoardMediaObject* media : mediaChildren()) {
        if (media->getMediaId() == mediaId) media->pause();
    }
}

void BoardMultimediaLayer::onMediaObjectPaused() {
    BoardMediaObject* media = mediaOf(sender());
    if (m_engine && media && media->getMediaId() == m_engine->getId()) m_engine->pause();
}

// A seek on media other than the current one changes no engine; a seek on the current one also
// restarts an engine that is not running.
void BoardMultimediaLayer::onMediaObjectSeeked() {
    BoardMediaObject* media = mediaOf(sender());
    if (!m_engine || !media || media->getMediaId() != m_engine->getId()) return;
    m_engine->setPos(media->getPos());
    if (!m_engine->isRunning()) m_engine->play();
}

void BoardMultimediaLayer::onMediaSpeedChanged(float speed) {
    BoardMediaObject* media = mediaOf(sender());
    if (m_engine && media && media->getMediaId() == m_engine->getId()) m_engine->setSpeed(speed);
}

// The id is read from the sender, so the signal has to come while the item is still a
// BoardMediaObject.
void BoardMultimediaLayer::onMediaObjectDestroyed() {
    BoardMediaObject* media = mediaOf(sender());
    if (!media) return;
    const int id = media->getMediaId();
    pauseMedia(id);
    // take() gives null for an id without an engine, and removes the entry before the delete so
    // that no lookup can return a dead pointer.
    BoardPlayerEngine* engine = m_engines.take(id);
    if (!engine) return;
    // Only the current engine resets m_engine: if an item of 7 goes while 9 is current, 9 stays in
    // place.
    if (m_engine == engine) m_engine = nullptr;
    delete engine;
}

void BoardMultimediaLayer::DoReplayPause(bool pause) {
    for (BoardMediaObject* media : mediaChildren()) media->doReplayPause(pause);
}

void BoardMultimediaLayer::SetSpeed(float speed) {
    for (BoardMediaObject* media : mediaChildren()) media->SetSpeed(speed);
}

void BoardMultimediaLayer::activate() {
    RUV_LOG_FUNC();
    // With the layer as context, the timer's call is dropped if the layer is destroyed during the
    // delay.
    QTimer::singleShot(m_activateDelayMs, this, [this]() {
        for (BoardMediaObject* media : mediaChildren()) {
            if (!media->isPlaying() || qobject_cast<BoardVideoMediaObject*>(media)) continue;
            RUV_LOG_INFO(QStringLiteral("[Board][Player] Activate!!!"));
            // Emitted on the item's behalf so that sender() names it in onMediaObjectPlayed. The
            // loop then ends, because starting a second media would pause this one.
            emit media->played();
            break;
        }
    });
}

void BoardMultimediaLayer::squeeze() {
    if (m_engine && m_engine->isPlaying()) {
        // Records that squeezing did the pausing: media that was already paused stays paused after
        // unsqueeze, and a second squeeze leaves the flag as it is.
        m_squeezed = true;
        m_engine->pause();
    }
}

void BoardMultimediaLayer::unsqueeze() {
    if (!m_squeezed) return;
    // Resumes whichever engine is current now; if it was deleted while squeezed, only the flag is
    // reset.
    if (m_engine) m_engine->play();
    m_squeezed = false;
}

}  // namespace Lyn
