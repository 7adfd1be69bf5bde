#pragma once

#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QVector>

namespace Lyn {

class ServerConfig;
struct CoursewareSourceInfo;

// Adds who is looking (uid, token, role and for the extension sites courseid) to the URLs of classroom
// web pages, takes the token out again, and compares source URLs without it. The parameters are set on
// the URL's text after its first "?", so a fragment route ("#/page?x=1") keeps them in its place. The
// session token only goes to https pages on the service's own host or on a configured source's host,
// and no log line carries it. GUI thread only.
class CoursewareSourceUrlMaker {
public:
    static const QString kTokenKey;
    static const QString kUidKey;
    static const QString kCourseIdKey;
    static const QString kRoleKey;

    static QUrl makeRoleCommonUrl(QUrl url);
    static QUrl makeRoleCommonUrlDirectly(QUrl url);
    static QUrl makeSourceCommonUrl(QUrl url);
    static QUrl makeSourceCommonUrlDirectly(QUrl url);
    static QUrl removeTokenParameter(QUrl url);
    static QUrl removeParameterDirectly(QUrl url, const QString& key);
    // The URL with the parameter key set to value (a first such item taken out, the pair appended), done
    // on the URL's text like the others, so a fragment route gets it in its place; nothing is logged.
    static QUrl setParameterDirectly(QUrl url, const QString& key, const QString& value);
    static bool isEqualSourceUrl(const QUrl& a, const QUrl& b);
    static void setUIDParameter(QUrlQuery& query);
    static void setTokenParameter(QUrlQuery& query);
    static void setRoleParameter(QUrlQuery& query);
    static void setCourseIdParameter(QUrlQuery& query);

    // The hosts of the configured courseware sources (the configuration's last answer).
    static void setSourceHosts(const QVector<CoursewareSourceInfo>& sources);
    // Whether the session token may travel to this URL.
    static bool mayCarryToken(const QUrl& url);
    // Whether a courseware page (a slide deck, an H5 page) may be loaded from this URL: http(s) from a
    // configured source's host or one of the service's hosts that files come from (client API, file
    // service, content delivery), the same hosts as media courseware.
    static bool mayLoadCourseware(const QUrl& url);
    // The same against another service table than the program's.
    static bool mayLoadCourseware(const QUrl& url, const ServerConfig& config);

private:
    static bool isCoursewareHost(const QUrl& url, const ServerConfig& config);
    static QUrl makeCommonUrl(const QUrl& url, bool withCourseId);
};

}  // namespace Lyn
