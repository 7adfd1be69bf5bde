// libFuzzer target of the file-status push reader: each input is a 119 message for notifiers with and
// without a folder; what passes must name that folder or report a failure.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

#include "MainWindow/FileSystem/Notifier/FileSystemNotifier.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using namespace Lyn;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

// Qt 5.15's JSON parser loses the value it was building when a document with a repeated key fails further
// on; the loss is inside Qt. Full stacks (Qt has no frame pointers) let the entry name the parse.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:QJsonDocument::fromJson\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FileSystemNotifier all;
    static FileSystemNotifier folder;
    folder.setCurrentNotifiedPath(QStringLiteral("/docs/"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    int allCount = 0;
    int folderCount = 0;
    FileStatusInfo last;
    const auto a = QObject::connect(&all, &FileSystemNotifier::fileStatusUpdated, [&](const FileStatusInfo&) { ++allCount; });
    const auto f = QObject::connect(&folder, &FileSystemNotifier::fileStatusUpdated,
                                    [&](const FileStatusInfo& info) { ++folderCount; last = info; });
    for (int id : {118, 119, 120}) emit WebSocketJobDispatcher::getInstance()->fileSysNotify(id, text);
    QObject::disconnect(a);
    QObject::disconnect(f);
    check(allCount == 1);
    check(folderCount <= 1);
    if (folderCount == 1) {
        const QJsonObject obj = QJsonDocument::fromJson(text.toUtf8()).object();
        check(FileSystemNotifier::parseFilePath(obj) == QLatin1String("/docs/") || last.trans_status == 3);
    }
    FileStatusInfo info;
    FileSystemNotifier::parseFileStatusInfo(QJsonDocument::fromJson(text.toUtf8()).object(), info);
    (void)info.toLogString();
    return 0;
}
