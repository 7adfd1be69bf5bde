#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

#include "Common/core/PFileType.h"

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
