// libFuzzer target: room traffic through the class window's entry points, as the session bridge hands
// it on. A room of four known members (teacher, administrator, student, authorised student) is seated;
// the first byte says whether the local member teaches. Then each step's first byte picks what arrives:
// a control message from a member or a stranger, a key set, a key deletion, the join (every key set so
// far, after the canvas is rebuilt as on a reconnection), a graph record, the join's graph data, an id
// grant, a network state report, or a session notification. Whatever arrives, the window keeps one
// courseware view per id and never crashes; a window that latched closing is replaced.
#include <QApplication>
#include <QByteArray>
#include <QMap>
#include <QMultiMap>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "../../Canvas/fuzz/CanvasFuzzRole.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "parlo/ZoneFrameDefines.h"

namespace {

constexpr unsigned int kMembers[] = {1001, 1002, 2001, 2002, 9999};
constexpr int kMaxViews = 64;
constexpr int kMaxStore = 256;

QApplication* application() {
    static int argc = 1;
    static char name[] = "classroom_window_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

void seatRoom() {
    auto member = [](unsigned int uid, unsigned int identity, unsigned int bits) {
        Parlo::UserInfo info;
        info.uid = uid;
        info.identity = identity;
        info.state_bits = bits;
        info.nick_name = "m" + std::to_string(uid);
        return info;
    };
    CanvasFuzz::setRoomMembers({{1001, member(1001, Parlo::ezone_teacher, 0)},
                                {1002, member(1002, Parlo::ezone_admin, 0)},
                                {2001, member(2001, Parlo::ezone_student, 0)},
                                {2002, member(2002, Parlo::ezone_student, Parlo::UserStateAuth)}});
}

// Held for the process's life (the board registry the canvas fills is process-wide); replaced once it
// latched closing or holds too many views to measure anything but the allocator.
Lyn::ClassroomWindow*& window() {
    static Lyn::ClassroomWindow* current = nullptr;
    return current;
}

Lyn::ClassroomWindow* freshWindow() {
    Lyn::ClassroomWindow*& current = window();
    if (current && !current->IsClosingLatched() && current->canvasView()->cwIds().size() <= kMaxViews) return current;
    delete current;
    current = new Lyn::ClassroomWindow(Lyn::ClassModeLive, nullptr);
    current->resize(1280, 800);
    return current;
}

struct Reader {
    const uint8_t* data;
    size_t size;
    bool take(size_t count, QByteArray* out) {
        if (size < count) return false;
        *out = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(count));
        data += count;
        size -= count;
        return true;
    }
    bool byte(uint8_t* out) {
        if (size < 1) return false;
        *out = *data++;
        --size;
        return true;
    }
    bool word(unsigned int* out) {
        QByteArray bytes;
        if (!take(4, &bytes)) return false;
        *out = 0;
        for (int i = 0; i < 4; ++i) *out = (*out << 8) | static_cast<uint8_t>(bytes[i]);
        return true;
    }
    // A 2-byte length and that many bytes (or what is left).
    bool text(QByteArray* out) {
        QByteArray length;
        if (!take(2, &length)) return false;
        const size_t count = static_cast<uint8_t>(length[0]) | (static_cast<size_t>(static_cast<uint8_t>(length[1])) << 8);
        return take(count < size ? count : size, out);
    }
};

void checkWindow(Lyn::ClassroomWindow* w) {
    Lyn::CanvasView* view = w->canvasView();
    for (quint16 id : view->cwIds()) {
        Lyn::CoursewareBaseWidget* widget = view->cwWidget(id);
        if (!widget || widget->GetId() != id) std::abort();
    }
    if (!view->cwIds().isEmpty() && !view->currDisplayWidget()) std::abort();
}

void notify(Lyn::ClassroomWindow* w, uint8_t what, unsigned int value) {
    const unsigned int uid = kMembers[value % 5];
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = Parlo::ezone_student;
    switch (what % 12) {
        case 0: w->OnError(value & 0x3FF); break;
        case 1: w->OnReconnectNotify(value & 1); break;
        case 2: w->OnRoomStateChangeNotify(1, static_cast<ushort>(value), 0); break;
        case 3: w->OnRoomStateInitNotify(1, static_cast<ushort>(value), 0); break;
        case 4: w->OnAddRemoteUser(info); break;
        case 5: w->OnDelUser(info); break;
        case 6: w->OnUserAuthStateChange(uid, value & 1); break;
        case 7: w->OnVchErrorNotify(static_cast<int>(value)); break;
        case 8: w->OnConnectNotify(value & 0xFF); break;
        case 9: w->OnKickoutNotify(value); break;
        case 10: w->OnDisconnectNotify(); break;
        default: w->OnAddLocalUser(info); break;
    }
}

}  // namespace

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
    Reader in{data, size};
    uint8_t who = 0;
    if (!in.byte(&who)) return 0;
    CanvasFuzz::setSelfTeacher((who & 1) != 0);
    seatRoom();
    Lyn::ClassroomWindow* w = freshWindow();

    QMap<unsigned int, QByteArray> store;
    QMultiMap<qint32, QByteArray> graphs;
    uint8_t op = 0;
    while (in.byte(&op) && !w->IsClosingLatched()) {
        QByteArray bytes;
        unsigned int key = 0;
        unsigned int extra = 0;
        uint8_t pick = 0;
        switch (op % 9) {
            case 0:  // a control message
                if (!in.byte(&pick) || !in.text(&bytes)) break;
                w->OnCtrlMessage(kMembers[pick % 5], 0, 0, bytes);
                break;
            case 1:  // a key set
                if (!in.word(&key) || !in.text(&bytes)) break;
                if (store.size() < kMaxStore) store.insert(key, bytes);
                w->OnKVOpNotify(1, key, bytes);
                break;
            case 2:  // a key deletion
                if (!in.word(&key)) break;
                store.remove(key);
                w->OnKVOpNotify(2, key, QByteArray());
                break;
            case 3:  // the join, after a rebuild
                w->canvasView()->PrepareRebuild();
                w->canvasView()->Rebuild();
                w->OnKVSyncNotify(store);
                break;
            case 4:  // a graph record
                if (!in.byte(&pick) || !in.text(&bytes)) break;
                if (graphs.size() < kMaxStore) graphs.insert(static_cast<qint32>(pick), bytes);
                w->OnGraphData(kMembers[pick % 5], bytes);
                break;
            case 5:  // the join's graph data
                w->OnGraphSyncData(graphs);
                break;
            case 6:  // an id grant
                if (!in.byte(&pick) || !in.word(&key) || !in.word(&extra)) break;
                w->OnAtomicIdNotify(pick % 2, key, extra);
                break;
            case 7:  // a network state report
                if (!in.text(&bytes)) break;
                w->OnStateInfo(QString::fromUtf8(bytes));
                break;
            default:  // a session notification
                if (!in.byte(&pick) || !in.word(&key)) break;
                notify(w, pick, key);
                break;
        }
        checkWindow(w);
        QCoreApplication::processEvents();
    }
    checkWindow(w);
    return 0;
}
