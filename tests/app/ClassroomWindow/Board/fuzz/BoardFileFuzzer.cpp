// libFuzzer target: arbitrary bytes read as a board data file into a board, kept local. Whatever the file
// holds, the board neither crashes nor spends more memory or time than the file's own size allows.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

namespace {

QApplication* application() {
    static int argc = 1;
    static char name[] = "board_file_fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

// The folder of the file each input is written to, for the whole run: the board in use at the end is never
// deleted, and an object, not a pointer, goes at the run's end (libFuzzer ends it with exit()).
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

struct Board {
    Board() {
        Lyn::SetLocalViewSize(800, 450);
        view = std::make_unique<Lyn::PlainBoardView>(nullptr);
        view->resize(800, 450);
        view->setId(1);
        QCoreApplication::processEvents();
    }
    std::unique_ptr<Lyn::PlainBoardView> view;
};

Board*& board() {
    static Board* current = nullptr;
    return current;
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
    if (!board()) board() = new Board;
    // A fresh id block each time: a file of many objects must not use the ids up for the next.
    Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 30000);
    const QString path = folder().path() + QStringLiteral("/in.bs");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    board()->view->getEventHandler()->doLoadDataFromFile(path, false);
    board()->view->getEventHandler()->doSaveDataToFile(path);
    if (++inputs % 16 == 0) {
        QCoreApplication::processEvents();
        // Outside a running event loop, items the board let go with deleteLater() would otherwise
        // pile up for the whole run, and every leak check scans them all.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (inputs % 64 == 0) {
        delete board();
        board() = nullptr;
    }
    return 0;
}
