#pragma once

#include <QMovie>


namespace Lyn {

// The converting animation every converting row shows; it runs only while some cell shows it.
class FileSystemMovie : public QMovie {
    Q_OBJECT

public:
    explicit FileSystemMovie(QObject* parent = nullptr);
    FileSystemMovie(const QString& fileName, const QByteArray& format = QByteArray(), QObject* parent = nullptr);

    void increaseRefCount();
    void decreaseRefCount();
    // The cells went with a model reset: nothing shows the animation any more.
    void resetRefCount();
    int refCount() const { return m_refCount; }

private:
    int m_refCount = 0;
};

}  // namespace Lyn
