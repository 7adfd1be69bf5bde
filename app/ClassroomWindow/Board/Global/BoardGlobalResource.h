#pragma once

#include <QCursor>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

#include "ClassroomWindow/Board/Global/Singleton.h"

namespace Lyn {

// The board tools' pictures and cursors, each decoded once per process. GUI thread only.
class BoardGlobalResource : public Utility::Singleton<BoardGlobalResource> {
    friend class Utility::Singleton<BoardGlobalResource>;

public:
    enum BoardResource : int {
        ResourceEraser = 1,
        ResourcePointer = 2,
        ResourceMouseSelect = 3,
        ResourcePenRed = 10,
        ResourcePenBlue = 11,
        ResourcePenBlack = 12,
        ResourcePenGreen = 13,
        ResourcePenPurple = 14,
        ResourcePenGrey = 15,
        ResourcePenYellow = 16,
        ResourcePenPink = 17,
    };

    // The picture at its display size (half the file's) for a size with a negative side, else scaled
    // to the size. A picture that cannot be loaded is empty and tried again on the next call.
    QPixmap getPixmapResource(BoardResource resource, const QSize& size);
    // The first call for a resource fixes its hot spot.
    QCursor getCursorResource(BoardResource resource, const QPoint& hotSpot);

    static QString resourcePath(BoardResource resource);

private:
    BoardGlobalResource() = default;

    static const QHash<int, QString> m_resourceTable;
    QHash<int, QPixmap> m_pixmaps;
    QHash<int, QCursor> m_cursors;
};

}  // namespace Lyn
