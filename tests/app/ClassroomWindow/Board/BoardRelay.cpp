#include "BoardRelay.h"

#include <cmath>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

namespace BoardTest {

namespace {

qint32 toStandardX(double x) { return static_cast<qint32>(std::lround(Lyn::TransformXToStandardReal(x))); }
qint32 toStandardY(double y) { return static_cast<qint32>(std::lround(Lyn::TransformYToStandardReal(y))); }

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
