/*
 * Turns a tool's resource number into a picture or a cursor through a fixed table of paths.
 * Pixmaps and cursors have separate caches, both keyed by the resource number, and each is filled
 * on first request. Copies scaled to a caller's size are made anew on each call.
 */
#include "ClassroomWindow/Board/Global/BoardGlobalResource.h"

#include <QImage>
#include <cmath>

namespace Lyn {

namespace {
constexpr int kCursorSide = 32;
}  // namespace

const QHash<int, QString> BoardGlobalResource::m_resourceTable{
    {ResourceEraser, QStringLiteral(":/Image/Pen/Eraser.png")},
    {ResourcePointer, QStringLiteral(":/Image/Pen/Pointer.png")},
    {ResourceMouseSelect, QStringLiteral(":/Image/Pen/MouseSelect.png")},
    {ResourcePenRed, QStringLiteral(":/Image/Pen/PenRed.png")},
    {ResourcePenBlue, QStringLiteral(":/Image/Pen/PenBlue.png")},
    {ResourcePenBlack, QStringLiteral(":/Image/Pen/PenBlack.png")},
    {ResourcePenGreen, QStringLiteral(":/Image/Pen/PenGreen.png")},
    {ResourcePenPurple, QStringLiteral(":/Image/Pen/PenPurple.png")},
    {ResourcePenGrey, QStringLiteral(":/Image/Pen/PenGrey.png")},
    {ResourcePenYellow, QStringLiteral(":/Image/Pen/PenYellow.png")},
    {ResourcePenPink, QStringLiteral(":/Image/Pen/PenPink.png")},
};

// A number without a table entry gives an empty path, and getPixmapResource then loads nothing.
QString BoardGlobalResource::resourcePath(BoardResource resource) { return m_resourceTable.value(resource); }

QPixmap BoardGlobalResource::getPixmapResource(BoardResource resource, const QSize& size) {
    QPixmap pixmap = m_pixmaps.value(resource);
    if (pixmap.isNull()) {
        QPixmap loaded;
        const QString path = resourcePath(resource);
        if (!path.isEmpty() && loaded.load(path)) {
            // The files are drawn at twice their display size.
            const QSize half(static_cast<int>(std::lround(loaded.width() * 0.5)),
                             static_cast<int>(std::lround(loaded.height() * 0.5)));
            // Halves round away from zero, so a file 65 by 64 is kept as 33 by 32.
            pixmap = loaded.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_pixmaps.insert(resource, pixmap);
        }
    }
    // A default QSize is -1 by -1 and therefore asks for the display size.
    if (size.width() < 0 || size.height() < 0 || pixmap.isNull()) return pixmap;
    // Scaling starts from the kept half-size picture, not from the file.
    return pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QCursor BoardGlobalResource::getCursorResource(BoardResource resource, const QPoint& hotSpot) {
    const auto found = m_cursors.constFind(resource);
    if (found != m_cursors.constEnd()) return found.value();
    QPixmap picture(resourcePath(resource));
    // Scaled before the cursor is made, so the hot spot counts in the 32 by 32 picture, whatever
    // the file's size.
    if (!picture.isNull() && picture.size() != QSize(kCursorSide, kCursorSide)) {
        picture = picture.scaled(kCursorSide, kCursorSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QCursor cursor(picture, hotSpot.x(), hotSpot.y());
    m_cursors.insert(resource, cursor);
    return cursor;
}

}  // namespace Lyn
