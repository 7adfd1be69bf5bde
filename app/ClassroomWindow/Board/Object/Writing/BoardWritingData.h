#pragma once

#include <QColor>
#include <QMetaType>
#include <QPointF>

namespace Lyn {

// One stroke segment between the writing layer, the scene and the board event handler.
struct BoardWritingData {
    enum Flag : quint8 {
        FlagPenWidth = 1,  // the width is a smart-pen width
        FlagHover = 2,     // no ink: only the writer's pen moves
        FlagSmooth = 4,    // a mouse stroke
    };

    quint8 flags = 0;
    double width = 0;
    QColor color;
    quint32 unitId = 0;
    quint32 userId = 0;
    QPointF point1;
    QPointF point2;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::BoardWritingData)
