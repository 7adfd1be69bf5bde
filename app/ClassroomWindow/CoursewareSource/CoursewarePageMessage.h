#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

namespace Lyn {

struct WebCourseInfoMsg;

// Reads what classroom web pages send over the channel object "context". Page content is outside input:
// what does not read as a command or a web courseware of an http(s) address gives nothing to act on.
// Widget-free and stateless.
class CoursewarePageMessage {
public:
    static const QString kCommandPrefix;  // "qor_cw_cmd://"

    // An operable H5 page's command.
    struct H5Command {
        QString command;   // "close", "jump", "endjump"; anything else is ignored by the courseware
        int current = -1;  // "jump": the board page, from 0
        int total = -1;    // "jump": the board's page count when it has none yet
    };
    // A command text: every prefix removed, the rest a JSON object (anything else: an empty command).
    static H5Command readH5CommandText(const QString& msg);
    static H5Command readH5Command(const QJsonValue& json);

    // A courseware source site's request to open a web courseware: only from a page on the chosen
    // source's origin (scheme, host and port), only a JSON object with an http(s) "url". False otherwise.
    static bool readWebCourseware(const QString& json, const QUrl& pageUrl, const QUrl& sourceUrl,
                                  WebCourseInfoMsg* out);
    static bool sameOrigin(const QUrl& a, const QUrl& b);
    static bool isWebAddress(const QUrl& url);
};

}  // namespace Lyn
