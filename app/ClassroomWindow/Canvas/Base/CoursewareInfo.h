#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

#include "Common/SyncTypeConvert/CWBookmarkItem.h"

namespace Lyn {

// The kind of a courseware.
enum CoursewareType : qint32 {
    CoursewareTypeNone = 0,
    CoursewareTypeBoard = 1,
    CoursewareTypePdf = 2,
    CoursewareTypeDocument = 3,  // shown through its converted PDF
    CoursewareTypeSlides = 4,    // a web page built from the zip package
    CoursewareTypeAudio = 5,
    CoursewareTypeVideo = 6,
    CoursewareTypeH5 = 7,
    CoursewareTypePicture = 8,
};

// A web courseware's game kind from the courseware source panel; 0 for everything else.
enum GameType : qint32 { GameTypeNone = 0 };

// One courseware of the classroom canvas: what the room stores of it and what the views and the
// courseware cache read. A plain value.
struct CoursewareInfo {
    quint16 id = 0;
    quint16 zorder = 0;
    bool operable = false;
    bool pen_operable = false;
    quint32 flags = 0;  // 1 main board, 2 main courseware
    quint32 uid = 0;
    CoursewareType type = CoursewareTypeNone;
    QString net_path;
    QString file_name;
    QString original_file_url;
    QString converted_file_url;
    QString zip_file_url;
    QVector<CWBookmarkItem> bookmark_vec;
    bool is_public = false;
    qint32 sync_type = 0;
    GameType game_type = GameTypeNone;
};

}  // namespace Lyn
