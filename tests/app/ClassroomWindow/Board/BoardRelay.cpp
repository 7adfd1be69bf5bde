#include "BoardRelay.h"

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

Lyn::GraphWritingWriteEvent BoardRelay::makeWriteRecord(Lyn::BoardView* from, const Lyn::BoardWritingData& data) {
    useLocalSize(from);
    const Lyn::BoardOffset start = from->convertPositionToOffset(data.point1, -1);
    const Lyn::BoardOffset end = from->convertPositionToOffset(data.point2, start.page);
    Lyn::GraphWritingWriteEvent record;
    record.header.type = Lyn::GraphEvent::TypeWritingWrite;
    record.header.version = 2;
    record.header.targetId = from->getId();
    record.flags = data.flags;
    record.page = start.page;
    record.color = static_cast<qint8>(Lyn::castFromColor(data.color));
    record.unitId = static_cast<qint32>(data.unitId);
    record.x1 = toStandardX(start.offset.x());
    record.y1 = toStandardY(start.offset.y());
    record.x2 = toStandardX(end.offset.x());
    record.y2 = toStandardY(end.offset.y());
    record.width = (data.flags & Lyn::BoardWritingData::FlagPenWidth)
                       ? Lyn::penWidthToSend(data.width)
                       : static_cast<qint8>(Lyn::castToStandard(static_cast<int>(data.width)));
    record.uid = data.userId;
    return record;
}

Lyn::GraphWritingEraseEvent BoardRelay::makeEraseRecord(Lyn::BoardView* from, qint64 uniqueId) {
    Lyn::GraphWritingEraseEvent record;
    record.header.type = Lyn::GraphEvent::TypeWritingErase;
    record.header.version = 1;
    record.header.targetId = from->getId();
    record.uniqueId = uniqueId;
    return record;
}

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
    connect(scene, &Lyn::BoardScene::writingWrited, this, [this, from, to](const Lyn::BoardWritingData& data) {
        const Lyn::GraphWritingWriteEvent record = makeWriteRecord(from, data);
        for (Lyn::BoardView* view : to) {
            useLocalSize(view);
            view->getScene()->handleWritingWriteEvent(&record, true);
        }
        useLocalSize(from);
        ++segmentsRelayed;
    });
    connect(scene, &Lyn::BoardScene::writingErased, this, [this, from, to](qint64 uniqueId, bool) {
        const Lyn::GraphWritingEraseEvent record = makeEraseRecord(from, uniqueId);
        for (Lyn::BoardView* view : to) view->getScene()->handleWritingEraseEvent(&record, true);
        ++erasesRelayed;
    });
    connect(scene, &Lyn::BoardScene::pointerShow, this, [to]() {
        for (Lyn::BoardView* view : to) view->getScene()->showPointer();
    });
    connect(scene, &Lyn::BoardScene::pointerHide, this, [to]() {
        for (Lyn::BoardView* view : to) view->getScene()->hidePointer();
    });
    connect(scene, &Lyn::BoardScene::pointerMove, this, [from, to](const QPointF& point) {
        useLocalSize(from);
        const Lyn::BoardOffset offset = from->convertPositionToOffset(point, -1);
        const double x = Lyn::TransformXToStandardReal(offset.offset.x());
        const double y = Lyn::TransformYToStandardReal(offset.offset.y());
        for (Lyn::BoardView* view : to) {
            useLocalSize(view);
            Lyn::BoardOffset local;
            local.page = offset.page;
            local.offset = QPointF(Lyn::TransformXFromStandardReal(x), Lyn::TransformYFromStandardReal(y));
            view->getScene()->movePointer(view->convertOffsetToPosition(local));
        }
        useLocalSize(from);
    });
}

}  // namespace BoardTest
