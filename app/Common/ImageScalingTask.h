#pragma once

#include <QImage>
#include <QObject>
#include <QRunnable>
#include <QSize>
#include <QString>

namespace Lyn {

// Loads one image, cuts its largest centred square and scales it to a size, off the GUI thread.
// Runs once on the global thread pool, which deletes it; the signals come from the pool thread, so
// receivers on the GUI thread connect with queued connections. The result is an image: pixmaps belong to
// the GUI thread (and cannot be made at all once the application is gone, which a late task may see).
class ImageScalingTask : public QObject, public QRunnable {
    Q_OBJECT
public:
    ImageScalingTask(const QString& path, const QSize& size);

    void run() override;

    // "<path>_<width>_<height>": the pixmap-cache key of a scaled picture.
    static QString cacheKey(const QString& path, const QSize& size);

signals:
    void taskFinished(QImage image, QString cacheKey);
    void taskFailed();

private:
    const QString m_path;
    const QSize m_size;
};

}  // namespace Lyn
