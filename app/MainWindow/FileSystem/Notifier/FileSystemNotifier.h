#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "MainWindow/FileSystem/Notifier/FileStatusInfo.h"

namespace Lyn {

// Turns the file service's status pushes into fileStatusUpdated, for the folder its owner shows
// (failures pass whatever the folder). Each owner keeps its own as a child. GUI thread.
class FileSystemNotifier : public QObject {
    Q_OBJECT

public:
    static constexpr int kFileStatusMessage = 119;
    static constexpr int kFileMessage = 118;
    static constexpr int kTransFailed = 3;

    explicit FileSystemNotifier(QObject* parent = nullptr);

    // A folder path ending in "/"; empty passes every change.
    void setCurrentNotifiedPath(const QString& path) { m_notifiedPath = path; }
    QString currentNotifiedPath() const { return m_notifiedPath; }

    static void parseFileStatusInfo(const QJsonObject& obj, FileStatusInfo& info);
    static QString parseFilePath(const QJsonObject& obj);
    bool isCurrentPathNotification(int id, QJsonObject obj) const;

public slots:
    void parseMsgData(int id, QString msgData);

signals:
    void fileStatusUpdated(const Lyn::FileStatusInfo& info);

private:
    QString m_notifiedPath;
};

}  // namespace Lyn
