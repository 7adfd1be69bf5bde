#pragma once

#include <QMatrix>
#include <QSizeF>
#include <QString>

#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureImage.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/IBoardUploadNotifier.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

class BoardObjectLayer;
class BoardPictureLoader;

// A picture on a board: a cloud picture (downloaded into the cache or found there), or a local picture
// shown at once and announced only once its upload has a cloud path. Resized by four corner handles
// (keeping its shape) and turned in 90-degree steps by its tool bar's button. The decoded image is
// rotated once per change of angle, never on a repaint. A cloud picture placed here is announced before
// its file is here; a file this machine then does not decode makes it refused, to be taken off again.
class BoardPictureObject : public BoardStandardObject, public IBoardUploadNotifier {
    Q_OBJECT

public:
    explicit BoardPictureObject(BoardObjectLayer* layer);
    ~BoardPictureObject() override;

    bool isPrepared() const { return !m_cloudPath.isEmpty(); }
    // Placed here from the cloud, and its file turned out to be one this machine does not decode.
    bool isRefused() const { return m_refused; }
    int getAngle() const { return m_angle; }
    QString getCloudPath() const { return m_cloudPath; }
    QString getLocalPath() const { return m_localPath; }
    // In scene coordinates; (0, 0) until the picture has a size.
    QSizeF getSize() const;
    const BoardPictureImage& getImage() const { return m_image; }
    BoardPictureLoader* getLoader() const { return m_loader; }

    // Position in layer units, size in scene coordinates, angle in degrees.
    void setProperties(const QPointF& position, const QSizeF& size, int angle);
    void setCloudPath(const QString& path);
    // A cloud picture placed here: announced, and its file checked once it is here.
    void loadCloudPicture(const QString& path);
    void loadLocalPicture(const QString& path);
    void rotateClockwise();
    bool rotatePictureFile();
    bool loadPictureFile();
    void calculatePictureRect();
    // The first size of a picture of the given pixel size in a viewport of the given size (layer units).
    static QSizeF fitSize(const QSizeF& image, const QSizeF& viewport);

    QRectF rect() const override;
    void draw(QPainter* painter) override;
    void squeeze() override;
    void unsqueeze() override;
    bool isRemovable() const override { return isEditable(); }
    void updateLocalPicture(const QString& cloudPath) override;

signals:
    // The file of a picture placed here by loadCloudPicture is one BoardPictureImage does not decode
    // (too large, unreadable): every board would hold an item that shows nothing.
    void refused();

protected:
    BoardBoundingBox* createBoundingBox() override;

public slots:
    void onLoadedPictureOk();
    void onLoadedPictureError();
    void onLoadedPictureProgress(int progress);
    void onBoundingBoxResized();
    void onBoundingBoxResizing();

private:
    bool sizeUnset() const { return m_size.width() <= 0 || m_size.height() <= 0; }
    QMatrix matrixForAngle() const;

    QString m_cloudPath;
    QString m_localPath;
    QSizeF m_size{-1, -1};
    int m_angle = 0;
    bool m_placedHere = false;  // by loadCloudPicture
    bool m_refused = false;
    QMatrix m_matrix;
    BoardPictureImage m_image;
    BoardPictureLoader* m_loader = nullptr;  // child, made by the first load
};

}  // namespace Lyn
