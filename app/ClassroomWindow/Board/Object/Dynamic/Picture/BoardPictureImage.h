#pragma once

#include <QImage>
#include <QMatrix>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QImageReader;

namespace Lyn {

// The decoded picture of a board picture: decoded at about as many pixels as the largest screen shows
// (never above the file's own size), with the rotation kept so that a later decode (after squeezing)
// carries it again. No image object while squeezed. A file that BoardImageBound does not admit at the size
// it would be read at (as its headers tell) is not decoded at all.
class BoardPictureImage {
public:
    BoardPictureImage() = default;
    ~BoardPictureImage();

    void load();
    void unload();
    bool loadImageFile();
    bool setPath(const QString& path);
    void setMatrix(const QMatrix& matrix);

    bool isNull() const;
    int getWidth() const;
    int getHeight() const;
    QSize getSize() const;
    QRect getRect() const;
    const QImage* getImage() const { return m_image.get(); }
    const QString& getPath() const { return m_path; }
    const QMatrix& getMatrix() const { return m_matrix; }

    // The size a file of size base is decoded at, for the largest screen's size (geometry units) and
    // the device pixel ratio.
    static QSize readSize(const QSize& base, const QSize& screen, double ratio);
    // The size the reader's file is decoded at on this machine (no larger than its own), or an invalid
    // size when it is not decoded: its size is unknown, or BoardImageBound refuses it. Reads headers only.
    static QSize decodeSize(QImageReader& reader);
    // The file is a picture this machine decodes into some pixels (as far as its headers tell).
    static bool canDecode(const QString& path);
    // Not the identity beyond rounding.
    static bool isTransformed(const QMatrix& matrix);

private:
    QString m_path;
    QMatrix m_matrix;
    std::unique_ptr<QImage> m_image;
};

}  // namespace Lyn
