#pragma once

#include <QObject>
#include <QString>

namespace Lyn {

// One running download of a course picture, shared by every widget that waits for the same file; it
// reports once and is deleted by the event loop afterwards. GUI thread only.
class CourseDownloadTag : public QObject {
    Q_OBJECT

public:
    CourseDownloadTag(const QString& url, const QString& filePath, QObject* parent = nullptr);

    QString url() const { return m_url; }
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }

signals:
    void downloadFinished();
    void downloadNetError();

private:
    QString m_url;
    QString m_filePath;
};

}  // namespace Lyn
