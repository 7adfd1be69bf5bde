// libFuzzer target: what the room hands the boards, through the board registry and the boards' event
// handlers. The input's first byte picks the road: live graph records of members (a uid byte, a length
// byte, the record), the initial graph data (the same entries gathered into one map), or board object
// entries (an operation byte: clear, delete with a 4-byte key, an entry's JSON with a 2-byte length, or
// an undo / redo step). Whatever arrives, no board crashes or reads past a record.
#include <QApplication>
#include <QByteArray>
#include <QMultiMap>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/SyncTypeConvert/BoardSyncEvent.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"

namespace {

constexpr int kBoards = 2;
// A board that grows without bound only measures the allocator; start over past this much.
constexpr int kMaxUnits = 300;
constexpr int kMaxObjects = 200;

struct Boards {
    Boards() {
        Lyn::SetLocalViewSize(800, 450);
        for (int i = 0; i < kBoards; ++i) {
            views[i] = std::make_unique<Lyn::PlainBoardView>(nullptr);
            views[i]->resize(800, 450);
            views[i]->setId(static_cast<short>(i));
        }
        QCoreApplication::processEvents();
    }
    bool tooBig() const {
        for (const auto& view : views) {
            if (view->getScene()->getWritingLayer()->getUnitCount() > kMaxUnits) return true;
            if (view->getEventHandler()->getObjectCount() > kMaxObjects) return true;
        }
        return false;
    }
    std::unique_ptr<Lyn::PlainBoardView> views[kBoards];
};

QApplication* application() {
    static int argc = 1;
    static char name[] = "board_events_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

// Held for the process's life once made (the registry it uses is a process-wide object that static
// destruction may take first), and replaced when it grows too big.
Boards*& boards() {
    static Boards* current = nullptr;
    return current;
}

bool takeBytes(const uint8_t*& data, size_t& size, size_t count, QByteArray* out) {
    if (size < count) return false;
    *out = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(count));
    data += count;
    size -= count;
    return true;
}

// One live record as the classroom window hands it on: complete records only, segments widened.
void dispatch(quint32 uid, const QByteArray& record) {
    if (!Lyn::isCompleteGraphEvent(record)) return;
    Lyn::BoardViewManager* manager = Lyn::BoardViewManager::getInstance();
    if (static_cast<quint8>(record.at(0)) == Lyn::GraphEvent::TypeWritingWrite) {
        Lyn::GraphWritingWriteEvent widened;
        if (Lyn::widenGraphWritingWriteEvent(record, uid, &widened)) manager->dispatchGraphEvent(&widened.header, uid);
        return;
    }
    const QByteArray copy = record.left(Lyn::graphEventSize(record));
    manager->dispatchGraphEvent(reinterpret_cast<const Lyn::GraphEvent*>(copy.constData()), uid);
}

void objectEntries(const uint8_t* data, size_t size) {
    while (size > 0) {
        const uint8_t op = data[0];
        ++data;
        --size;
        Lyn::BoardEventHandler* handler = boards()->views[op & 1]->getEventHandler();
        switch ((op >> 1) % 4) {
            case 0:
                handler->handleBoardSyncEvent(Lyn::BoardSyncClear, 0, nullptr);
                break;
            case 1: {
                QByteArray key;
                if (!takeBytes(data, size, 4, &key)) return;
                quint32 value = 0;
                std::memcpy(&value, key.constData(), 4);
                handler->handleBoardSyncEvent(Lyn::BoardSyncDelete, value, nullptr);
                break;
            }
            case 2: {
                QByteArray length;
                if (!takeBytes(data, size, 2, &length)) return;
                const size_t count = static_cast<uint8_t>(length[0]) | (static_cast<size_t>(static_cast<uint8_t>(length[1])) << 8);
                QByteArray json;
                if (!takeBytes(data, size, std::min(count, size), &json)) return;
                const std::shared_ptr<Lyn::BaseCmd> cmd = Lyn::ConvertJsonToSyncCmd(json);
                if (auto* event = dynamic_cast<Lyn::BoardSyncEvent*>(cmd.get())) {
                    event->live = (op & 0x80) != 0;
                    handler->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, event);
                }
                break;
            }
            default:
                handler->onUndoRequested((op & 0x80) != 0);
                break;
        }
    }
}

}  // namespace

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static unsigned inputs = 0;
    if (size == 0) return 0;
    if (!boards()) boards() = new Boards;
    const uint8_t road = data[0] % 3;
    ++data;
    --size;
    if (road == 2) {
        objectEntries(data, size);
    } else {
        QMultiMap<qint32, QByteArray> initial;
        while (size >= 2) {
            const quint32 uid = data[0];
            const size_t length = data[1];
            data += 2;
            size -= 2;
            QByteArray record;
            if (!takeBytes(data, size, std::min(length, size), &record)) break;
            if (road == 0) {
                dispatch(uid, record);
            } else {
                initial.insert(static_cast<qint32>(uid), record);
            }
        }
        if (road == 1) Lyn::BoardViewManager::getInstance()->synchronizeGraphEvent(initial);
    }
    if (++inputs % 16 == 0) {
        QCoreApplication::processEvents();
        // Outside a running event loop, objects let go with deleteLater() would otherwise pile up for
        // the whole run, and every leak check scans them all.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (boards()->tooBig()) {
        delete boards();
        boards() = nullptr;
    }
    return 0;
}
