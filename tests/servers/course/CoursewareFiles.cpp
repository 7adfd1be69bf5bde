#include "CoursewareFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include "LoopbackHttpsServer.h"
#include "WebCoursewarePages.h"
#include "ZipArchiveWriter.h"

static void initCoursewareFilesResource() { Q_INIT_RESOURCE(coursewarefiles); }

namespace SkyvaneServers {

const QString CoursewareFiles::kLecturePdf = QStringLiteral("/课件/函数与图像 讲义.pdf");
const QString CoursewareFiles::kLecturePptx = QStringLiteral("/课件/函数与图像 互动课件.pptx");
const QString CoursewareFiles::kLecturePackage = QStringLiteral("/课件/函数与图像 互动课件.zip");
const QString CoursewareFiles::kGroupPdf = QStringLiteral("/课件/English Lesson 1 课文.pdf");
const QString CoursewareFiles::kSlidesPptx = QStringLiteral("/课件/英语 第一课.pptx");
const QString CoursewareFiles::kSlidesPackage = QStringLiteral("/课件/英语 第一课.zip");
const QString CoursewareFiles::kDemoVideo = QStringLiteral("/课件演示/函数图像动画.mp4");

namespace {

constexpr quint32 kUnixDirectory = (040755u << 16) | 0x10;

QByteArray h5Package() {
    return ZipArchiveWriter::build(
        {{"index.html",
          "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"css/style.css\">"
          "<title>函数与图像</title></head><body><h1>函数与图像</h1><p>拖动滑块，观察 y = kx + b 的变化。</p>"
          "<script src=\"js/main.js\"></script></body></html>"},
         {"css/", {}, kUnixDirectory},
         {"css/style.css", "body{font-family:sans-serif;background:#FFF7F0;color:#2E3D4B}h1{color:#FF6A00}"},
         {"js/", {}, kUnixDirectory},
         {"js/main.js", "document.title += ' · ready';"},
         {"data/", {}, 0x10},
         {"data/空白 记录.txt", {}}});
}

QByteArray slidePackage() {
    QList<ZipArchiveWriter::Entry> entries{{"index.html", WebCoursewarePages::slidePlayer()}, {"slides/", {}, 0x10}};
    for (int i = 1; i <= 3; ++i) {
        entries.append({QStringLiteral("slides/%1.html").arg(i).toUtf8(),
                        QStringLiteral("<html><body><h2>Lesson 1 · 第 %1 页</h2></body></html>").arg(i).toUtf8()});
    }
    return ZipArchiveWriter::build(entries);
}

}  // namespace

QByteArray CoursewareFiles::pdf(const QByteArray& text) {
    const QByteArray stream = "BT /F1 24 Tf 72 720 Td (" + text + ") Tj ET";
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> "
        ">>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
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

QByteArray CoursewareFiles::content(const QString& cloudPath) {
    // Built once: the packages must hash the same on every request.
    static const QByteArray lecture = h5Package();
    static const QByteArray slides = slidePackage();
    static const QByteArray groupPdf = pdf("English Lesson 1");
    static const QByteArray lecturePdf = pdf("Functions and graphs");
    static const QByteArray deck = pdf("Lesson 1 (original deck)");
    if (cloudPath == kLecturePackage) return lecture;
    if (cloudPath == kSlidesPackage) return slides;
    if (cloudPath == kGroupPdf) return groupPdf;
    if (cloudPath == kLecturePdf) return lecturePdf;
    if (cloudPath == kSlidesPptx || cloudPath == kLecturePptx) return deck;
    return {};
}

QString CoursewareFiles::md5Of(const QString& cloudPath) {
    return QString::fromLatin1(QCryptographicHash::hash(content(cloudPath), QCryptographicHash::Md5).toHex());
}

void CoursewareFiles::install(LoopbackHttpsServer& server) {
    initCoursewareFilesResource();
    server.onPrefix("GET", kFilesPrefix, [](const ServedRequest& request) {
        const QString cloudPath = QUrl::fromPercentEncoding(request.path.mid(static_cast<int>(qstrlen(kFilesPrefix))));
        const QByteArray bytes = content(cloudPath);
        if (bytes.isEmpty()) return ServedReply::raw(404, "no such file");
        const QByteArray type = cloudPath.endsWith(QLatin1String(".zip"))   ? "application/zip"
                                : cloudPath.endsWith(QLatin1String(".pdf")) ? "application/pdf"
                                                                            : "application/octet-stream";
        return ServedReply::raw(200, bytes, type);
    });
    WebCoursewarePages::install(server);
    server.onPrefix("GET", kSourcesPrefix, [&server](const ServedRequest& request) {
        const QString name = QString::fromUtf8(request.path.mid(static_cast<int>(qstrlen(kSourcesPrefix))));
        if (name.endsWith(QLatin1String(".png"))) {
            QFile icon(QStringLiteral(":/coursewarefiles/sources/") + name);
            if (name.contains(QLatin1Char('/')) || !icon.open(QIODevice::ReadOnly))
                return ServedReply::raw(404, "no icon");
            return ServedReply::raw(200, icon.readAll(), "image/png");
        }
        const QString other = server.url(QStringLiteral("/local/web/other/index.html"))
                                  .replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        for (int i = 1; i <= 3; ++i) {
            if (name == QStringLiteral("%1/index.html").arg(i))
                return ServedReply::raw(200, WebCoursewarePages::sourceSite(i, other), "text/html");
        }
        return ServedReply::raw(404, "no page");
    });
    server.on("GET", kSourceInfoPath, [&server](const ServedRequest&) {
        const QStringList names{QStringLiteral("课件资源"), QStringLiteral("习题库"), QStringLiteral("互动游戏")};
        QJsonArray sources;
        for (int i = 1; i <= 3; ++i) {
            const QString base = server.url(QString::fromLatin1(kSourcesPrefix));
            QJsonArray whitelist;
            if (i == 3) whitelist.append(kOtherBizType);
            sources.append(
                QJsonObject{{QStringLiteral("url"), base + QStringLiteral("%1/index.html").arg(i)},
                            {QStringLiteral("name"), names[i - 1]},
                            {QStringLiteral("parameters"), QJsonArray{QStringLiteral("uid"), QStringLiteral("role")}},
                            {QStringLiteral("normal_icon"), base + QStringLiteral("source%1.png").arg(i)},
                            {QStringLiteral("checked_icon"), base + QStringLiteral("source%1_checked.png").arg(i)},
                            {QStringLiteral("biz_whitelist"), whitelist}});
        }
        return ServedReply::json(QJsonObject{{QStringLiteral("code"), 0},
                                             {QStringLiteral("msg"), QStringLiteral("ok")},
                                             {QStringLiteral("sourceInfo"), sources}});
    });
}

}  // namespace SkyvaneServers
