/*
 * Routes graph records to boards by id and queues ink for a board that is absent or not ready.
 * Live records enter through dispatchGraphEvent() and the initial batch through
 * synchronizeGraphEvent(); both pass erases through mayErase(). When a view signals ready, its
 * queues are emptied and replayed stroke by stroke. Views are held through guarded pointers, so a
 * view deleted elsewhere reads as null and its board counts as absent.
 */
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <vector>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

void BoardViewManager::addBoard(BoardView* view) {
    if (!view) return;
    // A view added after the tool was chosen has missed setAction(), so it is given the stored one
    // here.
    view->setAction(m_action);
    m_boards.insert(view->getId(), QPointer<BoardView>(view));
    // Once per view, however often its id is set: a second connection would replay its ink twice.
    connect(view, &BoardView::ready, this, &BoardViewManager::processPendingGraphEvents, Qt::UniqueConnection);
}

void BoardViewManager::removeBoard(BoardView* view) {
    if (!view) return;
    // An entry whose view has already been deleted is dropped as well.
    const auto it = m_boards.find(view->getId());
    // A view that was replaced under its id must not take its successor along.
    if (it != m_boards.end() && (it.value() == view || !it.value())) m_boards.erase(it);
}

void BoardViewManager::setAction(BoardAction action) {
    m_action = action;
    for (const QPointer<BoardView>& view : qAsConst(m_boards)) {
        if (view) view->setAction(action);
    }
}

bool BoardViewManager::mayErase(quint32 senderUid, qint64 uniqueId) {
    // The low 32 bits of a stroke's id are its writer: for 0x0000000500000007 that is 7, so sender
    // 7 may erase it without a member lookup.
    const auto writer = static_cast<quint32>(static_cast<quint64>(uniqueId) & 0xFFFFFFFFu);
    if (senderUid == writer) return true;
    Parlo::UserInfo info;
    // A sender whose member record cannot be fetched is refused, since no role can be established.
    if (!ZoneFrameWrapper::GetInstance()->GetUserInfo(senderUid, info)) return false;
    return info.identity == Parlo::ezone_teacher || info.identity == Parlo::ezone_admin;
}

void BoardViewManager::dispatchGraphEvent(const GraphEvent* event, quint32 senderUid) {
    if (!event) return;
    // Checked before the board is looked up, so an erase that ends up queued has already passed
    // and is not checked again on replay.
    if (event->type == GraphEvent::TypeWritingErase) {
        const auto* erase = reinterpret_cast<const GraphWritingEraseEvent*>(event);
        if (!mayErase(senderUid, erase->uniqueId)) {
            RUV_LOG_WARNING(QStringLiteral("erase of another member's stroke refused") + QStringLiteral(":") +
                            QStringLiteral("senderUid=%1").arg(RuvDebugString(senderUid)) + QStringLiteral(",") +
                            QStringLiteral("uniqueId=%1").arg(RuvDebugString(static_cast<qint64>(erase->uniqueId))));
            return;
        }
    }
    const short id = event->targetId;
    BoardView* view = m_boards.value(id).data();
    if (view && view->isReady()) {
        view->handleGraphEvent(event);
        return;
    }
    // Segments and erases are copied by value, so the queues do not depend on the caller's buffer.
    // The casts trust the type field: the caller must pass a whole record of that type. Other
    // types are dropped, not kept for later.
    switch (event->type) {
        case GraphEvent::TypeWritingWrite:
            m_pendingSegments[id].append(*reinterpret_cast<const GraphWritingWriteEvent*>(event));
            return;
        case GraphEvent::TypeWritingErase:
            m_pendingErases[id].append(*reinterpret_cast<const GraphWritingEraseEvent*>(event));
            return;
        default:
            return;
    }
}

void BoardViewManager::processPendingGraphEvents() {
    // sender() is set only while a signal is being delivered; called directly, this slot finds no
    // view and does nothing.
    auto* view = qobject_cast<BoardView*>(sender());
    if (!view) return;
    replayPending(view);
}

void BoardViewManager::replayPending(BoardView* view) {
    const short id = view->getId();
    // Taken out as they are replayed: a later ready() must not draw them again.
    const QList<GraphWritingWriteEvent> segments = m_pendingSegments.take(id);
    QSet<qint64> erased;
    // Erases are gathered before anything is drawn, so a queued erase removes its stroke's queued
    // segments wherever they stand in the queue.
    for (const GraphWritingEraseEvent& erase : m_pendingErases.take(id)) erased.insert(static_cast<qint64>(erase.uniqueId));
    RUV_LOG_INFO(QStringLiteral("handWriteEvents") + QStringLiteral(":") +
                 QStringLiteral("boardViewId=%1").arg(RuvDebugString(id)));
    handWriteEvents(view, segments, erased);
}

namespace {

// Each stroke drawn whole, in the order of its first segment, erased strokes left out.
template <typename Iterator>
void replayStrokes(BoardView* view, Iterator begin, Iterator end, const QSet<qint64>& erased) {
    // QHash keeps no order, so this list remembers which stroke came first. Segments a1, b1, a2
    // are drawn as stroke a with a1 and a2, then stroke b with b1.
    QList<qint64> order;
    QHash<qint64, QList<GraphWritingWriteEvent>> strokes;
    for (Iterator it = begin; it != end; ++it) {
        const GraphWritingWriteEvent& segment = *it;
        const qint64 stroke = strokeUniqueId(segment.unitId, segment.uid);
        if (erased.contains(stroke)) continue;
        auto found = strokes.find(stroke);
        if (found == strokes.end()) {
            order.append(stroke);
            found = strokes.insert(stroke, {});
        }
        found.value().append(segment);
    }
    for (qint64 stroke : qAsConst(order)) view->handleWritingWriteEvent(strokes.value(stroke));
}

}  // namespace

void BoardViewManager::handWriteEvents(BoardView* view, const QList<GraphWritingWriteEvent>& segments,
                                       const QSet<qint64>& erased) {
    RUV_LOG_FUNC();
    if (!view || segments.isEmpty()) return;
    replayStrokes(view, segments.cbegin(), segments.cend(), erased);
}

void BoardViewManager::synchronizeGraphEvent(const QMultiMap<qint32, QByteArray>& data) {
    const qint32 ownUid = BoardGlobalData::getInstance()->getUserId();
    qint32 base = 0;
    QSet<qint64> erased;
    // Plain arrays: the initial ink can be hundreds of thousands of segments.
    std::vector<GraphWritingWriteEvent> segments;
    segments.reserve(static_cast<size_t>(data.size()));
    // Each writer's records are read in one pass that collects segments and permitted erases.
    // Filtering waits until the pass is over, because an erase by a teacher may sit under another
    // uid than the stroke it removes.
    const QList<qint32> uids = data.uniqueKeys();
    for (qint32 uid : uids) {
        for (auto it = data.constFind(uid); it != data.constEnd() && it.key() == uid; ++it) {
            const QByteArray& record = it.value();
            // Short records are dropped, never read past their end.
            if (!isCompleteGraphEvent(record)) continue;
            const auto type = static_cast<quint8>(record.at(0));
            if (type == GraphEvent::TypeWritingErase) {
                GraphWritingEraseEvent erase;
                // Copied out because a byte array promises no alignment for the struct; the
                // completeness check above guards the length.
                std::memcpy(static_cast<void*>(&erase), record.constData(), sizeof erase);
                if (mayErase(static_cast<quint32>(uid), erase.uniqueId)) erased.insert(static_cast<qint64>(erase.uniqueId));
            } else if (type == GraphEvent::TypeWritingWrite) {
                GraphWritingWriteEvent segment;
                if (!widenGraphWritingWriteEvent(record, static_cast<quint32>(uid), &segment)) continue;
                // Only this user's own strokes count towards the base, as other writers' unit ids
                // are paired with their own uid.
                if (uid == ownUid && segment.unitId > base) base = segment.unitId;
                segments.push_back(segment);
            }
        }
    }
    // New strokes continue after the largest unit id the room already holds for this user, and never
    // go back below an id already used here: strokes drawn out of the room wait to be sent under theirs.
    BoardGlobalData* global = BoardGlobalData::getInstance();
    // If the room holds ids up to 9 and 12 is already the base here, the base stays 12; if the
    // room holds 15, it rises to 15.
    global->setUnitIdBase(std::max(base, global->getUnitIdBase()));
    // Each board's group lists its segments in reverse order of the list: walked from the back.
    QMap<short, std::vector<GraphWritingWriteEvent>> boards;
    // Records come most recent first within a uid, so walking backwards restores the order of
    // writing: with s3, s2 under uid 7 and t2 under uid 9, the walk yields t2, s2, s3.
    for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
        if (erased.contains(strokeUniqueId(it->unitId, it->uid))) continue;
        boards[it->header.targetId].push_back(*it);
    }
    QStringList ids;
    for (auto it = boards.constBegin(); it != boards.constEnd(); ++it) ids << QString::number(it.key());
    RUV_LOG_INFO(QStringLiteral("handWriteEvents") + QStringLiteral(":") +
                 QStringLiteral("boardEventMap.uniqueKeys()=%1").arg(QStringLiteral("c%1(%2)").arg(ids.size()).arg(ids.join(','))));
    for (auto it = boards.constBegin(); it != boards.constEnd(); ++it) {
        BoardView* view = m_boards.value(it.key()).data();
        if (view && view->isReady()) {
            RUV_LOG_INFO(QStringLiteral("handWriteEvents") + QStringLiteral(":") +
                         QStringLiteral("key=%1").arg(RuvDebugString(it.key())));
            RUV_LOG_FUNC();
            // The erased set is empty because erased strokes were already left out while grouping.
            replayStrokes(view, it.value().cbegin(), it.value().cend(), {});
        } else {
            // Added behind whatever is already queued for this board; replayPending() draws it
            // once the view is ready.
            QList<GraphWritingWriteEvent>& pending = m_pendingSegments[it.key()];
            for (const GraphWritingWriteEvent& segment : it.value()) pending.append(segment);
        }
    }
}

// Forgets the boards and their queued ink but deletes no view. m_action survives, so boards added
// afterwards still receive the current tool, and a view must be added again before records reach
// it.
void BoardViewManager::reset() {
    m_boards.clear();
    m_pendingSegments.clear();
    m_pendingErases.clear();
}

}  // namespace Lyn
