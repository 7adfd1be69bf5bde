// libFuzzer target: the room's courseware records as the classroom canvas gets them. The first byte says
// who this member is (teacher or not, allowed to operate or not); then each step's first byte picks what
// the room does: a key set (a 2-byte length and the record's text, decoded as the room decoder does), a
// key deletion (4 bytes), a contest member package (its number, a 2-byte length and its bytes), or a
// join over every record set so far (after the canvas is rebuilt, as on a
// reconnection). Answer-sheet and contest records go to the class tools, as the class window routes
// them. Whatever arrives, the canvas keeps one view per id and never crashes.
#include <QApplication>
#include <QByteArray>
#include <QVector>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "CanvasFuzzPdf.h"
#include "CanvasFuzzRole.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/SyncTypeConvert/UserCameraStateCmd.h"

namespace {

using Cmd = std::shared_ptr<Lyn::BaseCmd>;

// A canvas that has made this many views only measures the allocator; start over past it.
constexpr int kMaxViews = 64;

QApplication* application() {
    static int argc = 1;
    static char name[] = "canvas_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

// Held for the process's life (the board registry it fills is a process-wide object that static
// destruction may take first); rebuilt for every input as on a reconnection.
Lyn::CanvasView*& canvas() {
    static Lyn::CanvasView* current = nullptr;
    return current;
}

bool takeBytes(const uint8_t*& data, size_t& size, size_t count, QByteArray* out) {
    if (size < count) return false;
    *out = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(count));
    data += count;
    size -= count;
    return true;
}

struct Store {
    QVector<Cmd> metas;
    QVector<Cmd> states;
    Cmd total;
    QVector<Cmd> sheetUsers;
    Cmd sheetBoard;
    Cmd sheetAction;
    void keep(const Cmd& cmd) {
        if (cmd->type == Lyn::kSyncCmdCWMeta) metas.append(cmd);
        if (cmd->type == Lyn::kSyncCmdCWState) states.append(cmd);
        if (cmd->type == Lyn::kSyncCmdCWTotalState) total = cmd;
        if (cmd->type == Lyn::kSyncCmdAnswerSheetUser) sheetUsers.append(cmd);
        if (cmd->type == Lyn::kSyncCmdAnswerSheetBoard) sheetBoard = cmd;
        if (cmd->type == Lyn::kSyncCmdAnswerSheetAction) sheetAction = cmd;
    }
};

bool isAnswerSheetRecord(const Cmd& cmd) {
    return cmd->type == Lyn::kSyncCmdAnswerSheetUser || cmd->type == Lyn::kSyncCmdAnswerSheetBoard ||
           cmd->type == Lyn::kSyncCmdAnswerSheetAction;
}

void checkSet(Lyn::CanvasView* view) {
    for (quint16 id : view->cwIds()) {
        Lyn::CoursewareBaseWidget* widget = view->cwWidget(id);
        if (!widget || widget->GetId() != id) std::abort();
    }
    if (!view->cwIds().isEmpty() && !view->currDisplayWidget()) std::abort();
    // An answer sheet lies over the courseware, its board id a 16-bit courseware id.
    if (Lyn::AnswerSheetView* sheet = view->answerSheetView()) {
        if (sheet->parentWidget() != view->cwLayer()) std::abort();
        if (sheet->getBoardId() < -32768 || sheet->getBoardId() > 32767) std::abort();
    }
}

}  // namespace

// The chat panel's QML engine (one per canvas, and the canvas is remade for every input) keeps blocks of
// its own that Qt frees only at exit; fontconfig's caches likewise. Neither holds anything of ours. The
// fast unwinder's stacks of those blocks stop inside Qt's core library, before the frame that names
// them: full stacks let the suppressions match (slower, still a few hundred inputs in a short run).
extern "C" const char* skyvane_fuzz_extra_asan_options();
extern "C" const char* skyvane_fuzz_extra_asan_options() {
    return "quarantine_size_mb=16:fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt5Qml.so\nleak:libQt5Quick.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    application();
    if (size < 1) return 0;
    const uint8_t who = data[0];
    ++data;
    --size;
    CanvasFuzz::setSelfTeacher((who & 1) != 0);
    const int state = (who & 2) != 0 ? 0x10 : 0;

    Lyn::CanvasView*& current = canvas();
    if (!current) {
        current = new Lyn::CanvasView(Lyn::ClassModeLive, nullptr);
        current->resize(1280, 720);
    } else if (current->cwIds().size() > kMaxViews) {
        delete current;
        current = new Lyn::CanvasView(Lyn::ClassModeLive, nullptr);
        current->resize(1280, 720);
    }
    current->PrepareRebuild();
    current->Rebuild();
    current->SetOperable(state, CanvasFuzz::selfTeacher());

    Store store;
    QByteArray bytes;
    while (size > 0) {
        const uint8_t op = data[0] % 4;
        ++data;
        --size;
        if (op == 0) {
            if (!takeBytes(data, size, 2, &bytes)) break;
            const size_t length = static_cast<uint8_t>(bytes[0]) | (static_cast<size_t>(static_cast<uint8_t>(bytes[1])) << 8);
            if (!takeBytes(data, size, std::min(length, size), &bytes)) break;
            const Cmd cmd = Lyn::ConvertJsonToSyncCmd(bytes);
            if (!cmd) continue;
            store.keep(cmd);
            if (cmd->type == Lyn::kSyncCmdCWTotalState) {
                current->HandleCWTotalStateCmd(cmd);
            } else if (isAnswerSheetRecord(cmd)) {
                current->handleAnswerSheetCommand(cmd);
            } else if (cmd->type == Lyn::kSyncCmdPKMeta) {
                current->HandlePKMetaData(cmd);
                current->HandlePKUserInfoPackageData(static_cast<int>(bytes.size() % 4), bytes);
            } else if (cmd->type == Lyn::kSyncCmdUserCameraState) {
                current->HandlePeerViewSyncCmd(std::dynamic_pointer_cast<Lyn::UserCameraStateCmd>(cmd));
            } else {
                current->HandleCWCmd(cmd);
            }
        } else if (op == 3) {
            // A contest member package: its number, then up to 900 bytes of packed records.
            if (!takeBytes(data, size, 3, &bytes)) break;
            const int number = static_cast<uint8_t>(bytes[0]);
            const size_t length = static_cast<uint8_t>(bytes[1]) | (static_cast<size_t>(static_cast<uint8_t>(bytes[2])) << 8);
            if (!takeBytes(data, size, std::min<size_t>({length, size, 900}), &bytes)) break;
            current->HandlePKUserInfoPackageData(number, bytes);
        } else if (op == 1) {
            if (!takeBytes(data, size, 4, &bytes)) break;
            unsigned key = 0;
            for (int i = 0; i < 4; ++i) key = (key << 8) | static_cast<uint8_t>(bytes[i]);
            current->HandleDeleteKey(key);
        } else {
            current->PrepareRebuild();
            current->Rebuild();
            current->SetOperable(state, CanvasFuzz::selfTeacher());
            current->HandleInitCWCmd(store.metas, store.states, store.total);
            current->handleAnswerSheetInitCommand(store.sheetUsers, store.sheetBoard, store.sheetAction);
        }
        checkSet(current);
        QCoreApplication::processEvents();
    }
    checkSet(current);
    CanvasFuzz::settlePdfRenders();
    return 0;
}
