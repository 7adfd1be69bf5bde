#include "CoursewareDemoFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>

#include "CloudFileService.h"
#include "CoursewareFiles.h"

namespace SkyvaneServers {

const QString CoursewareDemoFiles::kFolder = QStringLiteral("/课件演示/");
const QString CoursewareDemoFiles::kConvertingDoc = QStringLiteral("/课件演示/函数与图像 练习.docx");
const QString CoursewareDemoFiles::kFailingDoc = QStringLiteral("/课件演示/函数与图像 草稿.docx");
const QString CoursewareDemoFiles::kPublicDoc = QStringLiteral("/公共资料/函数与图像 公开讲义.docx");
const QString CoursewareDemoFiles::kAudio = QStringLiteral("/课件演示/函数图像讲解.mp3");
const QString CoursewareDemoFiles::kConvertedPdfPath = QStringLiteral("/local/converted/函数与图像 练习.pdf");

namespace {

QString md5Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QByteArray encodedPath(const QString& path) { return QUrl::toPercentEncoding(path, "/"); }

}  // namespace

CoursewareDemoFiles::CoursewareDemoFiles(LoopbackHttpsServer& server) : m_server(server) {
    m_video.size = QSize(1280, 720);
    m_video.frames = 20 * m_video.fps;
}

QByteArray CoursewareDemoFiles::pagesPdf(int pages) {
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its contents per page.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {},
                              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    for (int i = 0; i < pages; ++i) {
        const int pageObject = 4 + 2 * i;
        kids += QByteArray::number(pageObject) + " 0 R ";
        // A band whose colour moves round the hue circle, so neighbouring pages differ at a glance.
        const double hue = double(i) / pages;
        const double r = 0.55 + 0.4 * qAbs(hue * 6.0 - 3.0) / 3.0;
        const double g = 0.95 - 0.4 * hue;
        const double b = 0.6 + 0.35 * hue;
        const QByteArray stream = QByteArray::number(r, 'f', 3) + " " + QByteArray::number(g, 'f', 3) + " " +
                                  QByteArray::number(b, 'f', 3) + " rg 0 560 595 282 re f 0 0 0 rg BT /F1 40 Tf 60 680 Td " +
                                  "(Functions and graphs) Tj ET BT /F1 28 Tf 60 600 Td (Exercise page " +
                                  QByteArray::number(i + 1) + " of " + QByteArray::number(pages) +
                                  ") Tj ET 0.3 0.3 0.3 RG 2 w 60 120 m 535 500 l S 60 500 m 297 120 l 535 500 l S";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                       QByteArray::number(pageObject + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>";
        objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages) + " >>";
    QByteArray out = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets) out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

void CoursewareDemoFiles::serve(const QString& servedPath, const QByteArray& bytes) {
    const QByteArray encoded = encodedPath(servedPath);
    for (const QByteArray& path : {encoded, servedPath.toUtf8()}) {
        auto endpoint = std::make_unique<StaticFileEndpoint>(m_server, path);
        endpoint->setContent(bytes);
        endpoint->setLastModified(QByteArrayLiteral("Sun, 20 Dec 2026 10:00:00 GMT"));
        m_files.push_back(std::move(endpoint));
        if (encoded == servedPath.toUtf8()) break;
    }
}

QString CoursewareDemoFiles::urlOf(const QString& cloudPath) const {
    if (!m_paths.contains(cloudPath)) return {};
    return m_server.url(QString::fromLatin1(encodedPath(QString::fromLatin1(CoursewareFiles::kFilesPrefix) + cloudPath)));
}

QStringList CoursewareDemoFiles::cloudPaths() const { return m_paths; }

bool CoursewareDemoFiles::install(const QString& folder, CloudFileService& cloud, quint32 uid, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    const QDir dir(folder);
    const QString videoFile = dir.filePath(QStringLiteral("courseware-video.mp4"));
    const QString audioFile = dir.filePath(QStringLiteral("courseware-audio.mp3"));
    MediaFixtures::Tone tone;
    tone.frequencyHz = 392.0;
    tone.durationMs = 15000;
    tone.channels = 2;
    if (!MediaFixtures::writeClip(videoFile, m_video, error) || !MediaFixtures::writeTone(audioFile, tone, error))
        return false;
    QByteArray video;
    QByteArray audio;
    for (const auto& [file, bytes] : {std::pair<QString, QByteArray*>{videoFile, &video}, {audioFile, &audio}}) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("cannot read %1").arg(file);
            return false;
        }
        *bytes = in.readAll();
    }
    const QByteArray pdf = pagesPdf(kConvertedPages);
    // The documents' own bytes are never opened by the classroom (it shows their converted form): the PDF
    // stands in for them.
    const QString prefix = QString::fromLatin1(CoursewareFiles::kFilesPrefix);
    struct Entry {
        QString path;
        bool isPublic;
        const QByteArray* bytes;
    };
    const quint32 now = quint32(QDateTime::currentSecsSinceEpoch());
    for (const Entry& e : {Entry{kConvertingDoc, false, &pdf}, Entry{kFailingDoc, false, &pdf},
                           Entry{kPublicDoc, true, &pdf}, Entry{CoursewareFiles::kDemoVideo, false, &video},
                           Entry{kAudio, false, &audio}}) {
        m_paths << e.path;
        serve(prefix + e.path, *e.bytes);
        CloudFileService::File file;
        file.path = e.path;
        file.md5 = md5Hex(*e.bytes);
        file.size = quint32(e.bytes->size());
        file.createTime = now;
        // Addresses in records carry the raw path, as the service's others do: the clients encode it.
        file.fileUrl = m_server.url(prefix + e.path);
        const bool document = e.path.endsWith(QLatin1String(".docx"));
        // Documents convert when opened; the media are ready as uploaded.
        file.transStatus = document ? 1 : 2;
        if (!document) file.transUrl = file.fileUrl;
        cloud.addFile(uid, e.isPublic, file);
    }
    serve(kConvertedPdfPath, pdf);
    const QString converted = m_server.url(kConvertedPdfPath);
    cloud.scriptConversionOnOpen(uid, false, kConvertingDoc, 2, 0, m_conversionMs, converted);
    cloud.scriptConversionOnOpen(uid, false, kFailingDoc, 3, kFailedCode, m_conversionMs, QString());
    cloud.scriptConversionOnOpen(uid, true, kPublicDoc, 2, 0, m_conversionMs, converted);
    return true;
}

}  // namespace SkyvaneServers
