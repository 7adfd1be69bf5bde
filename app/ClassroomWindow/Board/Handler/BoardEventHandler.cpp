/*
 * Carries board actions both ways between the scene and the room. The scene's pointer, writing and
 * erasing signals become records in standard units and leave through sendGraphEvent; arriving
 * records are sorted by type in handleGraphEvent and mostly handed on to the scene. Undo is built
 * along the way: segments gather in m_currentSegments until the stroke is finished and becomes one
 * pen command, and an erase looks that command up again in m_commandMap. Replayed ink of the local
 * user becomes a pen command as well.
 */
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingData.h"
#include "ClassroomWindow/Board/Undo/PUndoWbPenCmd.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

// Static, so one flag serves all handlers of the process.
bool BoardEventHandler::m_synchronizationFinished = false;

namespace {

constexpr int kPointerLength = static_cast<int>(sizeof(GraphPointerEvent));
constexpr int kWritingLength = static_cast<int>(sizeof(GraphRawWritingWriteEventV2));
constexpr int kEraseLength = static_cast<int>(sizeof(GraphWritingEraseEvent));

// A pointer record has no field of its own for showing and hiding: x and y both holding kShow or
// both holding kHide say it in place of a position.
bool isPointerMarker(qint32 x, qint32 y) {
    return x == y && (x == GraphPointerEvent::kShow || x == GraphPointerEvent::kHide);
}

// Stands for "no stroke in progress"; a segment with any other identity then begins a new one.
PUndoWbCmd::ItemId idleStroke() { return PUndoWbCmd::ItemId(0, 0, PUndoWbCmd::ItemTypeWriting, true); }

}  // namespace

// Cuts towards zero: 12.9 becomes 12 and -12.9 becomes -12. Casting a double that does not fit is
// undefined behaviour, so 1e12 ends at 2147483647 and NaN or an infinity at 0.
qint32 BoardEventHandler::truncated(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    if (value <= static_cast<double>(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

BoardEventHandler::BoardEventHandler(BoardScene* scene, BoardView* view)
    : BoardEventSender(view), m_view(view), m_scene(scene), m_currentStroke(idleStroke()) {
    initElementEvents();
    initPointerEvents();
    initWritingEvents();
    if (m_scene) connect(m_scene, &BoardScene::sigUndoRequested, this, &BoardEventHandler::onUndoRequested);
    connect(&m_undoStack, &QUndoStack::canUndoChanged, this, &BoardEventHandler::sigCanUndoChanged);
    connect(&m_undoStack, &QUndoStack::canRedoChanged, this, &BoardEventHandler::sigCanRedoChanged);
}

BoardEventHandler::~BoardEventHandler() {
    // The view is already going: the stack's last change reports must not reach it. Nothing is sent
    // or unregistered.
    m_undoStack.blockSignals(true);
    m_commandMap.clear();
    m_undoStack.clear();
}

void BoardEventHandler::initElementEvents() {
    if (!m_scene) return;
    // Passing this as context ends the connection with the handler, so the lambda cannot run on a
    // destroyed one. The same holds for the pointer and writing connections.
    connect(m_scene, &BoardScene::elementAdded, this, [this](BoardStandardObject* object) { onElementAdded(object); });
    connect(m_scene, &BoardScene::elementRemoved, this,
            [this](BoardStandardObject* object) { onElementRemoved(object); });
}

void BoardEventHandler::initPointerEvents() {
    if (!m_scene) return;
    connect(m_scene, &BoardScene::pointerShow, this, [this] { onPointerShow(); });
    connect(m_scene, &BoardScene::pointerHide, this, [this] { onPointerHide(); });
    connect(m_scene, &BoardScene::pointerMove, this, [this](const QPointF& point) { onPointerMove(point); });
}

void BoardEventHandler::initWritingEvents() {
    if (!m_scene) return;
    connect(m_scene, &BoardScene::writingErased, this,
            [this](qint64 uniqueId, bool isGroup) { onWritingErased(uniqueId, isGroup); });
    connect(m_scene, &BoardScene::writingWrited, this, [this](const BoardWritingData& data) { onWritingWrited(data); });
    connect(m_scene, &BoardScene::sigWriteFinished, this,
            [this](qint64 uniqueId, bool isGroup) { onWriteFinished(uniqueId, isGroup); });
}

// The view splits the scene point into a page and an offset, and the offset is scaled and cut to
// whole units. In PlainBoardView a hint of -1 picks the page under the point, while any other hint
// is kept as the page.
void BoardEventHandler::toStandard(const QPointF& scenePoint, int pageHint, qint16* page, qint32* x,
                                   qint32* y) const {
    const BoardOffset offset = m_view ? m_view->convertPositionToOffset(scenePoint, pageHint) : BoardOffset();
    *page = offset.page;
    // Always in standard units: unscaled pixels would land elsewhere on every other screen.
    *x = truncated(TransformXToStandardReal(offset.offset.x()));
    *y = truncated(TransformYToStandardReal(offset.offset.y()));
}

void BoardEventHandler::sendPointer(qint16 page, qint32 x, qint32 y) {
    GraphPointerEvent record;
    record.header.type = GraphEvent::TypePointer;
    record.header.version = 1;
    record.page = page;
    record.x = x;
    record.y = y;
    sendGraphEvent(&record.header, kPointerLength, false);
}

void BoardEventHandler::onPointerShow() { sendPointer(0, GraphPointerEvent::kShow, GraphPointerEvent::kShow); }

void BoardEventHandler::onPointerHide() { sendPointer(0, GraphPointerEvent::kHide, GraphPointerEvent::kHide); }

void BoardEventHandler::onPointerMove(const QPointF& point) {
    qint16 page = 0;
    qint32 x = 0;
    qint32 y = 0;
    if (m_view) toStandard(point, -1, &page, &x, &y);
    // A move must never read as show or hide: one unit further out until it does not.
    while (isPointerMarker(x, y)) {
        // Both go down together and stay equal, so the loop tests again in case the next value is
        // the other marker.
        --x;
        --y;
    }
    sendPointer(page, x, y);
}

void BoardEventHandler::onWritingWrited(const BoardWritingData& data) {
    GraphRawWritingWriteEventV2 record;
    record.header.type = GraphEvent::TypeWritingWrite;
    record.header.version = 2;
    record.flags = data.flags;
    // The record is packed: its fields are written whole, never through pointers.
    qint16 page = 0;
    qint16 endPage = 0;
    qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    toStandard(data.point1, -1, &page, &x1, &y1);
    // Both ends on the start's page, even when the segment crosses into the next one.
    toStandard(data.point2, page, &endPage, &x2, &y2);
    // The end point's page is not sent, so its offset must count from the start's page. On
    // PlainBoardView pages 1080 high, a segment from y 1070 to 1090 has offsets 1070 and 1090 on
    // page 0 before scaling, not 10 on page 1.
    record.page = page;
    record.x1 = x1;
    record.y1 = y1;
    record.x2 = x2;
    record.y2 = y2;
    record.color = static_cast<qint8>(castFromColor(data.color));
    record.unitId = static_cast<qint32>(data.unitId);
    // The flag picks one of two encodings for the same field and travels in record.flags, so a
    // reader can tell them apart. Without it the width is cut to a whole number first, 4.7 to 4.
    record.width = (data.flags & BoardWritingData::FlagPenWidth)
                       ? penWidthToSend(data.width)
                       : static_cast<qint8>(castToStandard(static_cast<int>(data.width)));
    record.spare = 0;
    sendGraphEvent(&record.header, kWritingLength, true);
    // A hovering pen's position goes to the room but belongs to no stroke: it neither starts, splits nor
    // ends the undo step of the stroke being written (a mouse stroke while the pen hovers).
    if (data.flags & BoardWritingData::FlagHover) return;
    const PUndoWbCmd::ItemId identity(static_cast<quint32>(data.unitId), static_cast<quint32>(data.userId),
                                      PUndoWbCmd::ItemTypeWriting, true);
    // A new identity starts a new list. Segments of an earlier stroke whose finish was not
    // reported are dropped here and get no undo step.
    if (identity.uniqueId != m_currentStroke.uniqueId) {
        m_currentStroke = identity;
        m_currentSegments.clear();
    }
    // Kept just as it was sent, so the undo command works with standard units and does not depend
    // on the view's size at the time.
    m_currentSegments.append(record);
}

void BoardEventHandler::onWriteFinished(qint64 uniqueId, bool isGroup) {
    // Ignores a finish for some other stroke, and one for a stroke with no segments gathered.
    if (uniqueId != m_currentStroke.uniqueId || m_currentSegments.isEmpty()) return;
    addUndoWbCmd(
        new PUndoWbPenCmd(isGroup, m_currentStroke.unitId, m_currentStroke.userId, m_currentSegments, this, nullptr),
        false, isGroup);
    // Back to idle, so a repeated finish for this stroke adds no second command.
    m_currentStroke = idleStroke();
    m_currentSegments.clear();
}

void BoardEventHandler::onWritingErased(qint64 uniqueId, bool isGroup) {
    GraphWritingEraseEvent record;
    record.header.type = GraphEvent::TypeWritingErase;
    record.header.version = 1;
    record.uniqueId = uniqueId;
    // The erase goes out whether or not a command is found below; a stroke without one is erased
    // for the room but adds no undo step.
    sendGraphEvent(&record.header, kEraseLength, true);
    RUV_LOG_INFO(QStringLiteral("uniqueId=%1").arg(RuvDebugString(uniqueId)));
    // Has the same type and last argument as the identity built in onWritingWrited, but starts
    // from the combined id.
    const PUndoWbCmd::ItemId identity(uniqueId, PUndoWbCmd::ItemTypeWriting, true);
    const auto found = m_commandMap.constFind(identity);
    if (found != m_commandMap.constEnd()) {
        // Hands in the stroke's existing command instead of a new one, with true where a written
        // stroke passes false.
        addUndoWbCmd(found.value().data(), true, isGroup);
        return;
    }
    QStringList keys;
    for (auto it = m_commandMap.constBegin(); it != m_commandMap.constEnd(); ++it) keys << it.key().toLogString();
    RUV_LOG_WARNING(QStringLiteral("itemid cmd is not found") + QStringLiteral(":") +
                    QStringLiteral("itemId=%1").arg(identity.toLogString()) + QStringLiteral(",") +
                    QStringLiteral("keys=%1").arg(QStringLiteral("c%1(%2)").arg(keys.size()).arg(keys.join(','))));
}

// No length comes in, so the caller must make sure that the whole record named by the type lies
// behind the header. A write has to be in the form that includes the uid, as
// toGraphWritingWriteEvent makes it. Other types are ignored.
void BoardEventHandler::handleGraphEvent(const GraphEvent* event) {
    if (!event) return;
    switch (event->type) {
        case GraphEvent::TypeWritingErase:
            if (m_scene) m_scene->handleWritingEraseEvent(reinterpret_cast<const GraphWritingEraseEvent*>(event), true);
            return;
        case GraphEvent::TypeWritingWrite:
            if (m_scene) m_scene->handleWritingWriteEvent(reinterpret_cast<const GraphWritingWriteEvent*>(event), true);
            return;
        case GraphEvent::TypePointer:
            handlePointerEvent(reinterpret_cast<const GraphPointerEvent*>(event));
            return;
        default:
            return;
    }
}

void BoardEventHandler::handlePointerEvent(const GraphPointerEvent* event) {
    if (!m_scene || !event) return;
    // The markers have to be tested before the conversion below, which would turn them into a
    // place on the board. onPointerMove keeps real positions off these values.
    if (event->x == GraphPointerEvent::kHide && event->y == GraphPointerEvent::kHide) {
        m_scene->hidePointer();
        return;
    }
    if (event->x == GraphPointerEvent::kShow && event->y == GraphPointerEvent::kShow) {
        m_scene->showPointer();
        return;
    }
    BoardOffset offset;
    offset.page = event->page;
    offset.offset = QPointF(TransformXFromStandardReal(event->x), TransformYFromStandardReal(event->y));
    if (!m_view) return;
    // A move shows the pointer too, so it appears even if no show record came before.
    m_scene->showPointer();
    m_scene->movePointer(m_view->convertOffsetToPosition(offset));
}

void BoardEventHandler::handleWritingWriteEvent(const GraphWritingWriteEvent* event, bool showIndicator) {
    if (m_scene) m_scene->handleWritingWriteEvent(event, showIndicator);
}

void BoardEventHandler::handleWritingEraseEvent(const GraphWritingEraseEvent* event) {
    if (m_scene) m_scene->handleWritingEraseEvent(event, true);
}

// Draws a list of stored segments and gathers the local user's own into one undo step. An empty
// list, or one with nothing of the user's but hovering, adds no step.
void BoardEventHandler::handleWritingWriteEvents(const QList<GraphWritingWriteEvent>& segments, bool showIndicator) {
    const int ownUid = BoardGlobalData::getInstance()->getUserId();
    QList<GraphRawWritingWriteEventV2> own;
    const int last = segments.size() - 1;
    for (int i = 0; i <= last; ++i) {
        const GraphWritingWriteEvent& segment = segments.at(i);
        // A replayed stroke's pen ends where its last segment ends; moving it along every segment
        // before that shows nothing more.
        if (m_scene) m_scene->handleWritingWriteEvent(&segment, showIndicator && i == last);
        // Hovering positions come back with the ink but are nothing to take back.
        if (segment.uid != static_cast<quint32>(ownUid) || (segment.flags & BoardWritingData::FlagHover)) continue;
        GraphRawWritingWriteEventV2 raw;
        // Copies just the leading bytes, which must have the same layout in both structs; the uid
        // is left behind. A field added to one struct's common part has to be added to the
        // other's.
        std::memcpy(static_cast<void*>(&raw), &segment, sizeof raw);
        own.append(raw);
    }
    if (own.isEmpty()) return;
    // All own segments go under the first one's unit id, so separate strokes need separate calls
    // to be undone one by one.
    addUndoWbCmd(new PUndoWbPenCmd(false, own.first().unitId, static_cast<quint32>(ownUid), own, this, nullptr), false,
                 false);
}

// The reverse of the copy in handleWritingWriteEvents: a raw record has no uid, so the caller
// supplies the writer's.
GraphWritingWriteEvent BoardEventHandler::toGraphWritingWriteEvent(const GraphRawWritingWriteEventV2& raw, int uid) {
    GraphWritingWriteEvent handled;
    std::memcpy(static_cast<void*>(&handled), &raw, sizeof raw);
    handled.uid = static_cast<quint32>(uid);
    return handled;
}

}  // namespace Lyn
