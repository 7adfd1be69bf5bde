#pragma once

#include <QJsonValue>
#include <QMap>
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

    // What a slide deck page may claim at most: a deck of more slides, a slide of more steps, is refused.
    static constexpr int kMaxSlides = 5000;
    static constexpr int kMaxSlideSteps = 1000;
    // A slide deck page's message: a JSON object with a numeric "type" from 1 to 14; keys that are
    // missing read as 0, false or the empty string. Type 0: nothing to act on (not such an object, or
    // slide counts and positions outside 0 to the caps above).
    struct SlideMessage {
        int type = 0;
        int total_slides = 0;  // 1
        int total_time = 0;
        int width = 0;
        int height = 0;
        bool event_trigger = false;
        int version = 0;
        int slide = 0;  // 4, 10, 14
        int step = 0;   // 5, 6, 14
        int pres_end = 0;
        bool report_progress = false;
        QString media_id;  // 12
        bool is_play = false;
        double pos = 0;      // seconds
        int trigger_id = 0;  // 13
    };
    static SlideMessage readSlideMessage(const QString& msg);

    // An H5 page's bridge request. The page asks for "qor_bridge://" TYPE "?" KEY "=" VALUE ("&" ...);
    // that is no valid address of its own, so the web engine resolves it against the page's address
    // ("https://host/dir/qor_bridge://TYPE?..."): a bridge request is one whose path holds the prefix.
    // A request that only carries the text in its query is an ordinary one. A bridge request is to be
    // blocked; one with a "?" behind the type gives type and params (split at "&" and the first "=",
    // undecoded, a later key replacing an earlier one).
    enum BridgeRead { NotBridge = 0, BridgeWithoutRequest = 1, BridgeRequest = 2 };
    static const QString kBridgePrefix;  // "qor_bridge://"
    static constexpr int kMaxH5Pages = 5000;
    static BridgeRead readBridgeRequest(const QString& url, QString* type, QMap<QString, QString>* params);
};

}  // namespace Lyn
