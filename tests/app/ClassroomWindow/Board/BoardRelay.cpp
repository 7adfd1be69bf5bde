/*
 * Carries what one board sent through the fake facade to other boards of the same process. Each
 * link function builds a forwarding lambda and connects it to signals of the sending scene or its
 * objects; when one fires, the lambda reads the fake's call log from where it last stopped and
 * passes the new records to the receivers' handlers. The read positions belong to the relay, one
 * each for graph, media and picture traffic, so links of one kind share theirs. The views are held
 * as plain pointers and must exist for as long as forwarding can happen.
 */
#include "BoardRelay.h"

#include <memory>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureObject.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/SyncTypeConvert/BoardMultimediaSyncEvent.h"
#include "Common/SyncTypeConvert/BoardPictureSyncEvent.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "FakeZoneFrame.h"

namespace BoardTest {

// Takes the size at the moment of the call, so a view resized later needs another call.
void BoardRelay::useLocalSize(Lyn::BoardView* view) { Lyn::SetLocalViewSize(view->width(), view->height()); }

void BoardRelay::flush() {
    // Only link() adds to this list, so media and picture entries are not flushed. A run with
    // nothing new in the log forwards nothing.
    for (const std::function<void()>& forward : qAsConst(m_forwards)) forward();
}

void BoardRelay::linkMedia(Lyn::BoardView* from, Lyn::BoardView* to, quint32 creatorOnReceiver) {
    // Connected after the sender's event handler: the entries it wrote and deleted through the facade
    // reach the receiver as the room delivers them, live, with the creator as the receiver knows it (both
    // boards of this process share one own user).
    auto forward = [this, from, to, creatorOnReceiver]() {
        SkyvaneTest::FakeZoneFrame* fake = SkyvaneTest::FakeZoneFrame::current();
        if (!fake) return;
        // A local copy of the log: calls made while an entry is being delivered do not disturb the
        // loop and are left for the next run.
        const auto calls = fake->calls();
        // A log shorter than the position was cleared in between, so reading starts over: with
        // position 12 and 3 calls, all 3 are new.
        if (calls.size() < m_seenEntries) m_seenEntries = 0;
        for (size_t i = m_seenEntries; i < calls.size(); ++i) {
            const auto& call = calls[i];
            if (call.name == "kv_set") {
                const std::shared_ptr<Lyn::BaseCmd> cmd = Lyn::ConvertJsonToSyncCmd(QByteArray::fromStdString(call.data));
                auto* media = dynamic_cast<Lyn::BoardMultimediaSyncEvent*>(cmd.get());
                // Entries of other kinds fail the cast, and entries of other boards fail the id
                // check; both are passed over for good. The media pointer borrows from cmd and is
                // valid only within this iteration.
                if (!media || media->cw_id != from->getId()) continue;
                mediaRelayed << QStringLiteral("%1:%2:%3").arg(media->object_type).arg(media->key).arg(media->object_id);
                media->creator_id = creatorOnReceiver;
                media->live = true;
                to->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, media);
            } else if (call.name == "kv_delete" && !call.args.empty()) {
                const auto key = static_cast<quint32>(call.args[0]);
                // The low 16 bits of a room key are the object id: key 0x00070012 gives id 0x12,
                // which is 18.
                const quint16 id = static_cast<quint16>(key & 0xFFFF);
                // A delete carries no record to tell its kind, so the receiver's own object
                // decides. The lookup has to come before the delete is delivered, and an id the
                // receiver does not hold is skipped.
                if (!qobject_cast<Lyn::BoardMediaObject*>(to->getEventHandler()->getObject(id))) continue;
                mediaRelayed << QStringLiteral("removed:%1").arg(id);
                to->handleBoardSyncEvent(Lyn::BoardSyncDelete, key, nullptr);
            }
        }
        m_seenEntries = calls.size();
    };
    Lyn::BoardScene* scene = from->getScene();
    // Only objects added after linking are followed, so link before placing media.
    connect(scene, &Lyn::BoardScene::elementAdded, this, [forward](Lyn::BoardStandardObject* object) {
        auto* media = qobject_cast<Lyn::BoardMediaObject*>(object);
        if (!media) return;
        // These connections end with the media object, not with the relay, whose members forward
        // uses, so the relay has to exist while the object can still signal.
        connect(media, &Lyn::BoardStandardObject::created, media, forward);
        connect(media, &Lyn::BoardStandardObject::modified, media, forward);
        connect(media, &Lyn::BoardMediaObject::seeked, media, forward);
        connect(media, &Lyn::BoardMediaObject::changed, media, forward);
    });
    // Runs for a removed object of whatever kind; the checks in forward sort out the deletes that
    // concern media.
    connect(scene, &Lyn::BoardScene::elementRemoved, this, [forward](Lyn::BoardStandardObject*) { forward(); });
}

void BoardRelay::linkPictures(Lyn::BoardView* from, Lyn::BoardView* to, quint32 creatorOnReceiver) {
    // As linkMedia: connected after the sender's event handler, so what it wrote and deleted is there.
    auto forward = [this, from, to, creatorOnReceiver]() {
        SkyvaneTest::FakeZoneFrame* fake = SkyvaneTest::FakeZoneFrame::current();
        if (!fake) return;
        const auto calls = fake->calls();
        // A position separate from the media one, because both links read the same log and one
        // must not use up the other's entries.
        if (calls.size() < m_seenPictureEntries) m_seenPictureEntries = 0;
        for (size_t i = m_seenPictureEntries; i < calls.size(); ++i) {
            const auto& call = calls[i];
            if (call.name == "kv_set") {
                const std::shared_ptr<Lyn::BaseCmd> cmd = Lyn::ConvertJsonToSyncCmd(QByteArray::fromStdString(call.data));
                auto* picture = dynamic_cast<Lyn::BoardPictureSyncEvent*>(cmd.get());
                if (!picture || picture->cw_id != from->getId()) continue;
                picturesRelayed << QString::number(picture->object_id);
                picture->creator_id = creatorOnReceiver;
                picture->live = true;
                to->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, picture);
            } else if (call.name == "kv_delete" && !call.args.empty()) {
                const auto key = static_cast<quint32>(call.args[0]);
                const quint16 id = static_cast<quint16>(key & 0xFFFF);
                if (!qobject_cast<Lyn::BoardPictureObject*>(to->getEventHandler()->getObject(id))) continue;
                picturesRelayed << QStringLiteral("removed:%1").arg(id);
                to->handleBoardSyncEvent(Lyn::BoardSyncDelete, key, nullptr);
            }
        }
        m_seenPictureEntries = calls.size();
    };
    Lyn::BoardScene* scene = from->getScene();
    connect(scene, &Lyn::BoardScene::elementAdded, this, [forward](Lyn::BoardStandardObject* object) {
        auto* picture = qobject_cast<Lyn::BoardPictureObject*>(object);
        if (!picture) return;
        // Adding a picture forwards nothing by itself: its entry travels with the next modified
        // signal, or when some object leaves the scene.
        connect(picture, &Lyn::BoardStandardObject::modified, picture, forward);
    });
    connect(scene, &Lyn::BoardScene::elementRemoved, this, [forward](Lyn::BoardStandardObject*) { forward(); });
}

void BoardRelay::link(Lyn::BoardView* from, const QList<Lyn::BoardView*>& to) {
    Lyn::BoardScene* scene = from->getScene();
    // Connected after the sender's event handler: by the time these run, the handler has sent the
    // record through the facade, and the receivers get exactly those bytes.
    auto forward = [this, from, to]() {
        SkyvaneTest::FakeZoneFrame* fake = SkyvaneTest::FakeZoneFrame::current();
        if (!fake) return;
        // Only graph calls are listed here, so m_seen counts graph records and cannot be exchanged
        // with the positions into the full log.
        const auto calls = fake->callsNamed("send_graph_data");
        if (calls.size() < m_seen) m_seen = 0;
        const quint32 writer = static_cast<quint32>(Lyn::BoardGlobalData::getInstance()->getUserId());
        for (size_t i = m_seen; i < calls.size(); ++i) {
            const QByteArray record = QByteArray::fromStdString(calls[i].data);
            // Has to precede the read of byte 0 below, which holds the record type.
            if (!Lyn::isCompleteGraphEvent(record)) continue;
            Lyn::GraphWritingWriteEvent widened;
            QByteArray bytes = record;
            const auto type = static_cast<quint8>(record.at(0));
            if (type == Lyn::GraphEvent::TypeWritingWrite) {
                // A segment that cannot be widened is dropped and not counted.
                if (!Lyn::widenGraphWritingWriteEvent(record, writer, &widened)) continue;
                bytes = QByteArray(reinterpret_cast<const char*>(&widened), sizeof widened);
                // Counts records, not deliveries: two segments sent to two receivers add 2, not 4.
                ++segmentsRelayed;
            } else if (type == Lyn::GraphEvent::TypeWritingErase) {
                ++erasesRelayed;
            }
            // Pointer records also come through here, unchanged and uncounted.
            for (Lyn::BoardView* view : to) {
                useLocalSize(view);
                view->handleGraphEvent(reinterpret_cast<const Lyn::GraphEvent*>(bytes.constData()));
            }
            // Put back so that the sender's next input is converted by its own size and not by the
            // last receiver's.
            useLocalSize(from);
        }
        m_seen = calls.size();
    };
    // Kept for flush() as well, since undo and redo give no scene signal. Both ways share m_seen,
    // so no record is delivered twice.
    m_forwards.append(forward);
    connect(scene, &Lyn::BoardScene::writingWrited, this, [forward](const Lyn::BoardWritingData&) { forward(); });
    connect(scene, &Lyn::BoardScene::writingErased, this, [forward](qint64, bool) { forward(); });
    connect(scene, &Lyn::BoardScene::pointerShow, this, forward);
    connect(scene, &Lyn::BoardScene::pointerHide, this, forward);
    connect(scene, &Lyn::BoardScene::pointerMove, this, [forward](const QPointF&) { forward(); });
}

}  // namespace BoardTest
