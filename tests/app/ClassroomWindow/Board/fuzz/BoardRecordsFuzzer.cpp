// libFuzzer target: arbitrary records from peers fed to one board. The input is a run of records, each
// a kind byte and then the record's own bytes as they arrive (little-endian, read in place): a writing
// segment, an erasure (silent or not), a pointer move in standard units, pointer show / hide. Whatever
// arrives, the board never crashes; every few inputs the event loop runs and the shown board paints
// the strokes the records built.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardOffset.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
// A board that grows without bound only measures the allocator; start over past this many strokes.
constexpr int kMaxUnits = 300;

enum Kind : uint8_t { Write, Erase, EraseSilently, MovePointer, ShowPointer, HidePointer, KindCount };

struct Board {
    Board() {
        Lyn::SetLocalViewSize(kWidth, kHeight);
        view = new Lyn::PlainBoardView(nullptr);
        view->resize(kWidth, kHeight);
        view->show();
        // The writing layer builds its canvas once the event loop runs.
        QCoreApplication::processEvents();
    }
    ~Board() { delete view; }
    Lyn::PlainBoardView* view = nullptr;
};

QApplication* application() {
    static int argc = 1;
    static char name[] = "board_records_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

Board*& board() {
    static Board* current = nullptr;
    return current;
}

template <typename Record>
bool take(const uint8_t*& data, size_t& size, Record& record) {
    if (size < sizeof(Record)) return false;
    std::memcpy(&record, data, sizeof(Record));
    data += sizeof(Record);
    size -= sizeof(Record);
    return true;
}

}  // namespace

// Fontconfig keeps its configuration for the life of the process (the board's texts load it), with or
// without the suite's suppression file in the environment.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static unsigned inputs = 0;
    if (!board()) board() = new Board;
    Lyn::BoardScene* scene = board()->view->getScene();
    while (size > 0) {
        const uint8_t kind = static_cast<uint8_t>(data[0] % KindCount);
        ++data;
        --size;
        if (kind == Write) {
            Lyn::GraphWritingWriteEvent record;
            if (!take(data, size, record)) break;
            // The record's spare byte carries nothing for the board; its low bit picks whether the
            // writer's indicator follows the segment, as the handler decides per record.
            scene->handleWritingWriteEvent(&record, (record.spare & 1) != 0);
        } else if (kind == Erase || kind == EraseSilently) {
            Lyn::GraphWritingEraseEvent record;
            if (!take(data, size, record)) break;
            scene->handleWritingEraseEvent(&record, kind == EraseSilently);
        } else if (kind == MovePointer) {
            qint16 page = 0;
            qint32 x = 0;
            qint32 y = 0;
            if (!take(data, size, page) || !take(data, size, x) || !take(data, size, y)) break;
            Lyn::BoardOffset offset;
            offset.page = page;
            offset.offset = QPointF(Lyn::TransformXFromStandardReal(x), Lyn::TransformYFromStandardReal(y));
            scene->movePointer(board()->view->convertOffsetToPosition(offset));
        } else if (kind == ShowPointer) {
            scene->showPointer();
        } else {
            scene->hidePointer();
        }
    }
    // The shown board repaints what the records changed, and deferred deletions and the layer's timers
    // run, as the event loop would between network reads; painting after every input would leave
    // little time for anything else.
    if (++inputs % 16 == 0) {
        QCoreApplication::processEvents();
        // Outside a running event loop, objects let go with deleteLater() would otherwise pile up for
        // the whole run, and every leak check scans them all.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (scene->getWritingLayer() && scene->getWritingLayer()->getUnitCount() > kMaxUnits) {
        delete board();
        board() = nullptr;
    }
    return 0;
}
