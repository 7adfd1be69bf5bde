#include "BoardRelay.h"

#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "FakeZoneFrame.h"

#include <cmath>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaObject.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

namespace BoardTest {

namespace {

qint32 toStandardX(double x) { return static_cast<qint32>(std::lround(Lyn::TransformXToStandardReal(x))); }
qint32 toStandardY(double y) { return static_cast<qint32>(std::lround(Lyn::TransformYToStandardReal(y))); }

// What the room keeps of one media item.
struct MediaRecord {
    int type = 0;
    int key = 0;
    quint16 objectId = 0;
    int z = 0;
    QPointF place;  // layer units
    int pos = 0;
    int time = 0;
    bool loop = false;
    bool play = false;
    QString name;
    QString url;
    QString icon;
    quint16 mid = 0;
    bool max = false;
    QSizeF size;  // layer units
};

MediaRecord recordOf(Lyn::BoardMediaObject* media, int key) {
    MediaRecord record;
    record.key = key;
    record.objectId = media->getObjectId();
    record.z = media->getZ();
    record.place = media->getPosition();
    record.pos = media->getPos();
    record.time = media->getTime();
    record.loop = media->isLooping();
    record.play = media->isPlaying();
    record.name = media->getName();
    record.url = media->getPath();
    if (auto* video = qobject_cast<Lyn::BoardVideoMediaObject*>(media)) {
        record.type = 6;
        record.icon = video->getIcon();
    } else if (auto* player = qobject_cast<Lyn::BoardPlayerMediaObject*>(media)) {
        record.type = 7;
        record.mid = player->getMediaId();
        record.max = player->isMax();
        record.size = player->transformToScaled(player->getSize());
    } else {
        record.type = 5;
    }
    return record;
}

Lyn::BoardMediaObject* findMedia(Lyn::BoardScene* scene, quint16 objectId) {
    for (QGraphicsItem* item : scene->getMultimediaLayer()->childItems()) {
        auto* media = qobject_cast<Lyn::BoardMediaObject*>(item->toGraphicsObject());
        if (media && media->getObjectId() == objectId && !media->isRemoved() && media->scene()) return media;
    }
    return nullptr;
}

void applyRecord(Lyn::BoardScene* scene, const MediaRecord& record, quint32 creator) {
    Lyn::BoardMediaObject* media = findMedia(scene, record.objectId);
    if (!media) {
        Lyn::BoardMultimediaLayer* layer = scene->getMultimediaLayer();
        if (record.type == 6) {
            media = new Lyn::BoardVideoMediaObject(layer);
        } else if (record.type == 7) {
            media = new Lyn::BoardPlayerMediaObject(layer);
        } else {
            media = new Lyn::BoardAudioMediaObject(layer);
        }
        media->setObjectId(record.objectId);
        media->setCreatorId(creator);
        scene->addElement(media);
    }
    auto* player = qobject_cast<Lyn::BoardPlayerMediaObject*>(media);
    media->setVisible(true);
    media->setZ(record.z);
    if (player) player->setMax(record.max);
    media->setTime(record.time);
    media->setLoop(record.loop);
    media->setName(record.name);
    media->setPath(record.url);
    if (auto* video = qobject_cast<Lyn::BoardVideoMediaObject*>(media)) video->setIcon(record.icon);
    if (player) player->setMediaId(record.mid);
    media->setPos(record.key == 0 ? Lyn::BoardMediaObject::kKeepPosition : record.pos);
    if (record.key != 0) media->setPlay(record.play);
    if (player) player->setSize(player->transformFromScaled(record.size), false);
    media->setPosition(record.place);
}

}  // namespace

void BoardRelay::useLocalSize(Lyn::BoardView* view) { Lyn::SetLocalViewSize(view->width(), view->height()); }

void BoardRelay::linkMedia(Lyn::BoardView* from, Lyn::BoardView* to, quint32 creatorOnReceiver) {
    Lyn::BoardScene* scene = from->getScene();
    auto send = [this, to, creatorOnReceiver](Lyn::BoardMediaObject* media, int key) {
        if (!media->isMine()) return;
        const MediaRecord record = recordOf(media, key);
        mediaRelayed << QStringLiteral("%1:%2:%3").arg(record.type).arg(key).arg(record.objectId);
        applyRecord(to->getScene(), record, creatorOnReceiver);
    };
    connect(scene, &Lyn::BoardScene::elementAdded, this, [send](Lyn::BoardStandardObject* object) {
        auto* media = qobject_cast<Lyn::BoardMediaObject*>(object);
        if (!media) return;
        const bool player = qobject_cast<Lyn::BoardPlayerMediaObject*>(media) != nullptr;
        connect(media, &Lyn::BoardStandardObject::created, media, [send, media, player] { send(media, 2); });
        connect(media, &Lyn::BoardStandardObject::modified, media, [send, media] { send(media, 0); });
        connect(media, &Lyn::BoardMediaObject::seeked, media, [send, media] { send(media, 1); });
        connect(media, &Lyn::BoardMediaObject::changed, media, [send, media] { send(media, 2); });
        Q_UNUSED(player);
    });
    connect(scene, &Lyn::BoardScene::elementRemoved, this, [this, to](Lyn::BoardStandardObject* object) {
        auto* media = qobject_cast<Lyn::BoardMediaObject*>(object);
        if (!media) return;
        mediaRelayed << QStringLiteral("removed:%1").arg(media->getObjectId());
        if (Lyn::BoardMediaObject* there = findMedia(to->getScene(), media->getObjectId())) {
            if (auto* player = qobject_cast<Lyn::BoardPlayerMediaObject*>(there)) {
                player->close();
            } else {
                there->remove();
            }
        }
    });
}

void BoardRelay::link(Lyn::BoardView* from, const QList<Lyn::BoardView*>& to) {
    Lyn::BoardScene* scene = from->getScene();
    // Connected after the sender's event handler: by the time these run, the handler has sent the
    // record through the facade, and the receivers get exactly those bytes.
    auto forward = [this, from, to]() {
        SkyvaneTest::FakeZoneFrame* fake = SkyvaneTest::FakeZoneFrame::current();
        if (!fake) return;
        const auto calls = fake->callsNamed("send_graph_data");
        if (calls.size() < m_seen) m_seen = 0;
        const quint32 writer = static_cast<quint32>(Lyn::BoardGlobalData::getInstance()->getUserId());
        for (size_t i = m_seen; i < calls.size(); ++i) {
            const QByteArray record = QByteArray::fromStdString(calls[i].data);
            if (!Lyn::isCompleteGraphEvent(record)) continue;
            Lyn::GraphWritingWriteEvent widened;
            QByteArray bytes = record;
            const auto type = static_cast<quint8>(record.at(0));
            if (type == Lyn::GraphEvent::TypeWritingWrite) {
                if (!Lyn::widenGraphWritingWriteEvent(record, writer, &widened)) continue;
                bytes = QByteArray(reinterpret_cast<const char*>(&widened), sizeof widened);
                ++segmentsRelayed;
            } else if (type == Lyn::GraphEvent::TypeWritingErase) {
                ++erasesRelayed;
            }
            for (Lyn::BoardView* view : to) {
                useLocalSize(view);
                view->handleGraphEvent(reinterpret_cast<const Lyn::GraphEvent*>(bytes.constData()));
            }
            useLocalSize(from);
        }
        m_seen = calls.size();
    };
    connect(scene, &Lyn::BoardScene::writingWrited, this, [forward](const Lyn::BoardWritingData&) { forward(); });
    connect(scene, &Lyn::BoardScene::writingErased, this, [forward](qint64, bool) { forward(); });
    connect(scene, &Lyn::BoardScene::pointerShow, this, forward);
    connect(scene, &Lyn::BoardScene::pointerHide, this, forward);
    connect(scene, &Lyn::BoardScene::pointerMove, this, [forward](const QPointF&) { forward(); });
}

}  // namespace BoardTest
