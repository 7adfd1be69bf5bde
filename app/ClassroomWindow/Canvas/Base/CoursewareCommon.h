#pragma once

#include <QSize>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include "Common/SyncTypeConvert/CWBookmarkItem.h"
#include "Common/core/PFileType.h"

class QDebug;

namespace Lyn {

// The kind of a courseware on the canvas. The cloud file entry's own FILE_TYPE numbers these apart
// (5 is video there and audio here): map by name, never by number.
enum CoursewareType : qint32 {
    CW_NONE = 0,     // a file kind the canvas does not handle
    CW_BOARD = 1,    // a blank board, and board files
    CW_PDF = 2,
    CW_DOCUMENT = 3, // shown through its converted PDF
    CW_SLIDES = 4,   // shown as a web page built from the zip package
    CW_AUDIO = 5,
    CW_VIDEO = 6,
    CW_H5 = 7,       // a web page
    CW_PICTURE = 8,  // placed onto the current courseware, never one of its own
};

// The courseware kind of a file suffix (without the dot, any case); CW_NONE when no set holds it. Inline,
// over the shared extension sets, so the cloud file lists classify files without the canvas library.
inline CoursewareType GetCoursewareTypeBySuffix(const QString& suffix) {
    switch (PFileType::kindOfSuffix(suffix)) {
        case PFileType::Pdf: return CW_PDF;
        case PFileType::Audio: return CW_AUDIO;
        case PFileType::Video: return CW_VIDEO;
        case PFileType::Presentation: return CW_SLIDES;
        case PFileType::Document: return CW_DOCUMENT;
        case PFileType::Picture: return CW_PICTURE;
        case PFileType::Html: return CW_H5;
        case PFileType::Board: return CW_BOARD;
        case PFileType::None: break;
    }
    return CW_NONE;
}

// A web courseware's game kind from the courseware source panel; 0 for everything else.
enum GameType : qint32 { GameTypeNone = 0, GameTypeFirst = 1, GameTypeLast = 3 };

// Flag values of CoursewareInfo::flags.
constexpr quint32 kCWFlagMainBoard = 1;
constexpr quint32 kCWFlagMainCourseware = 2;

// One courseware of the classroom canvas: what the room stores of it (the meta command) and what the
// views and the courseware cache read. A plain value.
struct CoursewareInfo {
    quint16 id = 0;
    quint16 zorder = 0;
    bool operable = false;
    bool pen_operable = false;
    quint32 flags = 0;  // kCWFlagMainBoard, kCWFlagMainCourseware
    quint32 uid = 0;
    CoursewareType type = CW_NONE;
    QString net_path;
    QString file_name;
    QString original_file_url;
    QString converted_file_url;
    QString zip_file_url;
    QVector<CWBookmarkItem> bookmark_vec;
    bool is_public = false;  // never sent to the room
    qint32 sync_type = 0;    // 1: members browse on their own; anything else: they follow the teacher
    GameType game_type = GameTypeNone;

    bool isGame() const { return game_type >= GameTypeFirst && game_type <= GameTypeLast; }
    QString toLogString() const;
};

QDebug operator<<(QDebug debug, const CoursewareInfo& info);
QDebug operator<<(QDebug debug, const CWBookmarkItem& item);

// The process-wide courseware id and z-order counters. No id above kMaxGeneratedCoursewareId is handed
// out (GenerateCoursewareId gives 0 then), and the z-order stops at 65535; both with a warning.
constexpr quint16 kMaxGeneratedCoursewareId = 4095;
void SetMaxCoursewareId(quint16 id);
quint16 GetCurrMaxCoursewareId();
quint16 GenerateCoursewareId();
void SetMaxZOrderId(quint16 zorder);
quint16 GetCurrMaxZOrderId();
quint16 GenerateZOrderId();

// The local view size that positions travelling in the standard space (19200 x 10800) map onto.
void SetLocalViewSize(int width, int height);
QSize GetLocalViewSize();

// Standard space to the local view and back; the identity while no local size is set.
double TransformXToStandardReal(double x);
double TransformYToStandardReal(double y);
double TransformXFromStandardReal(double x);
double TransformYFromStandardReal(double y);
// The same in 64-bit integers, truncated toward zero.
int TransformXToStandard(int x);
int TransformYToStandard(int y);
int TransformXFromStandard(int x);
int TransformYFromStandard(int y);

}  // namespace Lyn
