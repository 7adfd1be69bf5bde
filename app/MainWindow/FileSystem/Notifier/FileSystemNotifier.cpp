/*
 * Receives pushed messages from the WebSocket dispatcher, parses the file status ones and emits
 * those that concern the notified folder. parseMsgData is the path for live messages;
 * isCurrentPathNotification answers the folder question for an already parsed object. Both compare
 * folders as text through parseFilePath, so m_notifiedPath must have the same form, with its
 * closing slash.
 */
#include "MainWindow/FileSystem/Notifier/FileSystemNotifier.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>

#include "Common/Log/RuvLog.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

namespace Lyn {

namespace {

void readText(const QJsonObject& obj, const char* key, QString* out) {
    // A missing key leaves the field as it was, while a key holding null or another type clears
    // it.
    const QJsonValue value = obj.value(QLatin1String(key));
    if (!value.isUndefined()) *out = value.isString() ? value.toString() : QString();
}

// A whole number within 32 bits, else 0: a pushed 1e12 or 2.5 is no state.
void readNumber(const QJsonObject& obj, const char* key, qint32* out) {
    const QJsonValue value = obj.value(QLatin1String(key));
    if (value.isUndefined()) return;
    // The range is tested before the cast below, because converting a double outside the integer's
    // range is undefined. A fraction then fails the comparison: 2.5 is cut to 2, which differs
    // from 2.5.
    const double d = value.isDouble() ? value.toDouble() : 0.0;
    *out = (d >= -2147483648.0 && d <= 2147483647.0 && qint64(d) == d) ? qint32(d) : 0;
}

}  // namespace

FileSystemNotifier::FileSystemNotifier(QObject* parent) : QObject(parent) {
    // Qt must know the type to carry it through queued connections. The static makes the
    // registration run once, however many notifiers are created.
    static const int registered = qRegisterMetaType<Lyn::FileStatusInfo>();
    Q_UNUSED(registered)
    connect(WebSocketJobDispatcher::getInstance(), &WebSocketJobDispatcher::fileSysNotify, this,
            &FileSystemNotifier::parseMsgData);
}

void FileSystemNotifier::parseFileStatusInfo(const QJsonObject& obj, FileStatusInfo& info) {
    readText(obj, "filepath", &info.filepath);
    readNumber(obj, "trans_status", &info.trans_status);
    readNumber(obj, "upload_status", &info.upload_status);
    readNumber(obj, "trans_result_code", &info.trans_result_code);
    readText(obj, "trans_url", &info.trans_url);
    readText(obj, "trans_result_msg", &info.trans_result_msg);
    readText(obj, "trans_zip_url", &info.trans_zip_url);
}

QString FileSystemNotifier::parseFilePath(const QJsonObject& obj) {
    const QString path = obj.value(QLatin1String("filepath")).toString();
    if (path.isEmpty()) return QString();
    // "/docs/a.pptx" gives "/docs" and then "/docs/". A file in the root gives "/", which already
    // ends in a slash and must not get a second one.
    QString folder = QFileInfo(path).path();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

bool FileSystemNotifier::isCurrentPathNotification(int id, QJsonObject obj) const {
    // This message nests the path inside "file", whereas the status message has it at the top
    // level. An empty notified path is a wildcard for the status message alone, and failures get
    // no exception here.
    if (id == kFileMessage) {
        if (!obj.contains(QLatin1String("file"))) return false;
        return parseFilePath(obj.value(QLatin1String("file")).toObject()) == m_notifiedPath;
    }
    if (id == kFileStatusMessage) return m_notifiedPath.isEmpty() || parseFilePath(obj) == m_notifiedPath;
    return false;
}

void FileSystemNotifier::parseMsgData(int id, QString msgData) {
    if (id != kFileStatusMessage) return;
    // Text that is not a JSON object yields an empty object and a default info, which matches no
    // folder when one is set.
    const QJsonObject obj = QJsonDocument::fromJson(msgData.toUtf8()).object();
    FileStatusInfo info;
    parseFileStatusInfo(obj, info);
    if (m_notifiedPath.isEmpty() || parseFilePath(obj) == m_notifiedPath || info.trans_status == kTransFailed) {
        emit fileStatusUpdated(info);
        return;
    }
    RUV_LOG_INFO(QStringLiteral("m_notifiedPath=%1").arg(m_notifiedPath));
}

}  // namespace Lyn
