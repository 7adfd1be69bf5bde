#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>

#include "Common/media/MediaFrameSink.h"

namespace Lyn {

// Makes the cover of a video: its first decoded picture, scaled and cut to 512 x 288 with rounded corners,
// saved as a PNG in the user's cache folder under a name no other cover has. Pictures arrive on the
// player's thread and are handled there as QImage (never QPixmap off the GUI thread); finished() reaches
// the GUI thread queued.
class BoardPlayerCapture : public QObject, public MediaFrameSink {
    Q_OBJECT

public:
    static constexpr int kCoverWidth = 512;
    static constexpr int kCoverHeight = 288;
    static constexpr qreal kCornerRadius = 10;

    explicit BoardPlayerCapture(QObject* parent = nullptr);
    ~BoardPlayerCapture() override;

    int id() const { return 0; }
    // One decoded picture (player's thread): the first that can be saved becomes the cover.
    void receiveFrame(const QImage& frame, qint64 positionMs) override;
    bool receiveFrame(const QImage& frame);
    // The cover built from a picture.
    static QImage processPixmap(const QImage& source);
    // The saved cover; null until one was saved.
    QImage cover() const;
    // Where covers go (the user's cache folder at construction; tests may point it elsewhere).
    void setFolder(const QString& folder) { m_folder = folder; }
    QString folder() const { return m_folder; }

signals:
    void finished(const QString& file);

private:
    QString m_folder;
    mutable QMutex m_mutex;
    QImage m_pixmap;
};

}  // namespace Lyn
