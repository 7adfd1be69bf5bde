// Arbitrary bytes as what a classroom web page sends over "context": the first line is the address of
// the page that sends, the rest the message. It is read as an operable H5 page's command (text with or
// without the prefix, and as a JSON value), as a slide deck page's message, as an H5 page's bridge
// request and as a courseware source site's request; nothing crashes, a deck message stays within its
// caps, a bridge request is one only by its path, a request is only ever an http(s) address from the
// source's own origin.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <cstdlib>

#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"
#include "Common/Log/RuvLog.h"
#include "Common/WebCourseInfoMsg.h"

// Qt 5.15's JSON parser loses the first value of a key given twice when that value is an array or an
// object; Qt is built without frame pointers, so the slow unwinder is needed to see that frame.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=10"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:QJsonDocument::fromJson\n"; }

namespace {
void quiet(int, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (Ruv::setLogHandler(&quiet), true);
    (void)silenced;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const int newline = bytes.indexOf('\n');
    const QUrl page(QString::fromUtf8(newline < 0 ? QByteArray() : bytes.left(newline)));
    const QString message = QString::fromUtf8(newline < 0 ? bytes : bytes.mid(newline + 1));

    using Lyn::CoursewarePageMessage;
    const CoursewarePageMessage::H5Command text = CoursewarePageMessage::readH5CommandText(message);
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
    const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    const CoursewarePageMessage::H5Command json = CoursewarePageMessage::readH5Command(value);
    // A text that is a command object reads as the same command as that object.
    if (!message.contains(CoursewarePageMessage::kCommandPrefix) && doc.isObject() &&
        (text.command != json.command || text.current != json.current || text.total != json.total))
        std::abort();

    // As a slide deck page's message: a known type or none, and never a count or position past the caps.
    const CoursewarePageMessage::SlideMessage slide = CoursewarePageMessage::readSlideMessage(message);
    if (slide.type < 0 || slide.type > 14) std::abort();
    if (slide.type == 1 && (slide.total_slides < 0 || slide.total_slides > CoursewarePageMessage::kMaxSlides ||
                            slide.width < 0 || slide.height < 0))
        std::abort();
    if (slide.type == 14 && (slide.slide < 0 || slide.slide > CoursewarePageMessage::kMaxSlides || slide.step < 0 ||
                             slide.step > CoursewarePageMessage::kMaxSlideSteps))
        std::abort();
    if (slide.type != 0 && !doc.isObject()) std::abort();

    // As a request address of an H5 page: a bridge request only with the prefix before any "?", and
    // its parameters are exactly the "=" parts of its query.
    QString type;
    QMap<QString, QString> params;
    const CoursewarePageMessage::BridgeRead read = CoursewarePageMessage::readBridgeRequest(message, &type, &params);
    const int prefixAt = message.indexOf(CoursewarePageMessage::kBridgePrefix);
    const int queryAt = message.indexOf(QLatin1Char('?'));
    const bool bridge = prefixAt >= 0 && (queryAt < 0 || queryAt > prefixAt);
    if (bridge != (read != CoursewarePageMessage::NotBridge)) std::abort();
    if (read != CoursewarePageMessage::BridgeRequest && (!type.isEmpty() || !params.isEmpty())) std::abort();
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (it.key().contains(QLatin1Char('&')) || it.key().contains(QLatin1Char('=')) ||
            it.value().contains(QLatin1Char('&')))
            std::abort();
    }

    const QUrl source(QStringLiteral("https://res.example.com/home?uid=1"));
    for (const QUrl& from : {source, page}) {
        Lyn::WebCourseInfoMsg request;
        if (!CoursewarePageMessage::readWebCourseware(message, from, source, &request)) continue;
        const QUrl address(request.url);
        const QString scheme = address.scheme().toLower();
        if (request.url.isEmpty() || address.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            std::abort();
        if (!CoursewarePageMessage::sameOrigin(from, source)) std::abort();
    }
    return 0;
}
