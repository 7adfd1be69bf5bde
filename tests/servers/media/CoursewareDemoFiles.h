#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "LoopbackHttpsServer.h"
#include "MediaFixtures.h"
#include "StaticFileEndpoint.h"

namespace SkyvaneServers {

class CloudFileService;

// The demo teacher's courseware that shows the classroom's conversion wait and its media view (README),
// made at start-up: in the teacher's "/课件演示/" a document that converts once it is opened (into a
// multi-page PDF), one whose conversion then fails (code 1005), a video (also the video course's main
// courseware, CoursewareFiles::kDemoVideo) and a sound; in the public "/公共资料/" a document that converts
// once opened (its clients poll). The files are served as static files (HEAD, ranges) under
// "/local/files" followed by the cloud path, percent-encoded as a browser sends it and in plain UTF-8 as
// FFmpeg sends an address it was given so.
class CoursewareDemoFiles {
public:
    static const QString kFolder;
    static const QString kConvertingDoc;
    static const QString kFailingDoc;
    static const QString kPublicDoc;
    static const QString kAudio;
    static const QString kConvertedPdfPath;  // served path of the documents' converted form
    static constexpr int kConvertedPages = 8;
    // How long after the first opening a conversion ends.
    static constexpr int kConversionMs = 6000;
    static constexpr int kFailedCode = 1005;

    explicit CoursewareDemoFiles(LoopbackHttpsServer& server);

    // Tests: shorter conversions, a smaller video.
    void setConversionMs(int ms) { m_conversionMs = ms; }
    void setVideo(const MediaFixtures::Clip& clip) { m_video = clip; }

    // Writes the media into folder (kept there), serves the files and enters them into uid's and the public
    // cloud space; false and a reason when one cannot be made.
    bool install(const QString& folder, CloudFileService& cloud, quint32 uid, QString* error);
    // The served address of a cloud path (percent-encoded), empty when it is not one of these.
    QString urlOf(const QString& cloudPath) const;
    QStringList cloudPaths() const;

    // A PDF of pages pages, each a coloured band and its number: no font files needed to make it.
    static QByteArray pagesPdf(int pages);

private:
    void serve(const QString& cloudPath, const QByteArray& bytes);

    LoopbackHttpsServer& m_server;
    int m_conversionMs = kConversionMs;
    MediaFixtures::Clip m_video;
    QStringList m_paths;
    std::vector<std::unique_ptr<StaticFileEndpoint>> m_files;
};

}  // namespace SkyvaneServers
