#pragma once

#include <QByteArray>
#include <QString>

namespace SkyvaneServers {

class LoopbackHttpsServer;

// The courseware of the demo courses on the static-file endpoint ("/local/files" followed by the file's
// cloud path: a PDF, a zip H5 package, a slide package, names with blanks and Chinese letters), and the
// courseware source configuration ("/netdisk/source_info") with three extension-resource sites, one of them
// only for another business type, whose pages and tab icons ("…_checked.png" and normal) it serves too.
class CoursewareFiles {
public:
    static constexpr const char* kFilesPrefix = "/local/files";
    static constexpr const char* kSourcesPrefix = "/local/sources/";
    static constexpr const char* kSourceInfoPath = "/netdisk/source_info";
    // The business type the third source is whitelisted for (no demo account has it).
    static constexpr int kOtherBizType = 99;

    // Cloud paths of the demo courseware.
    static const QString kLecturePdf;      // the lecture's main courseware
    static const QString kLecturePptx;     // an interactive deck, converted into the H5 package
    static const QString kLecturePackage;  // the H5 package (zip)
    static const QString kGroupPdf;        // the group class's main courseware
    static const QString kSlidesPptx;      // a slide deck and its package
    static const QString kSlidesPackage;
    // The video course's main courseware, made and served at start (CoursewareDemoFiles): not in content().
    static const QString kDemoVideo;

    static void install(LoopbackHttpsServer& server);
    // The bytes served for a cloud path; empty for an unknown one.
    static QByteArray content(const QString& cloudPath);
    static QString md5Of(const QString& cloudPath);
    // A small PDF of one page with one line of text.
    static QByteArray pdf(const QByteArray& text);
};

}  // namespace SkyvaneServers
