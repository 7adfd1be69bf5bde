/*
 * Builds and compares the addresses of classroom web pages and decides which hosts may receive the
 * session token or serve courseware. The make functions all end in makeCommonUrl, which splits the
 * address text at its first "?", sets the user parameters and joins the text again. The host
 * checks rest on a shared set that setSourceHosts replaces; until it has been called, the host of
 * the configuration service is the one that isCoursewareHost accepts. User data is read anew from
 * the login and the room at each build.
 */
#include "ClassroomWindow/CoursewareSource/CoursewareSourceUrlMaker.h"

#include <parlo/IZoneFrame.h>
#include <parlo/UserInfo.h>

#include <QSet>

#include "Base/ServerConfig.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceInfo.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

const QString CoursewareSourceUrlMaker::kTokenKey = QStringLiteral("token");
const QString CoursewareSourceUrlMaker::kUidKey = QStringLiteral("uid");
const QString CoursewareSourceUrlMaker::kCourseIdKey = QStringLiteral("courseid");
const QString CoursewareSourceUrlMaker::kRoleKey = QStringLiteral("role");

namespace {

// Room identities and the role values web pages know them by.
constexpr uint32_t kObserver = 3;
constexpr uint32_t kStudent = 6;
constexpr uint32_t kTeacher = 9;
constexpr uint32_t kAdmin = 12;

// Created on first use and shared by all callers. It holds lower-case host names, so lookups must
// lower-case theirs too.
QSet<QString>& sourceHosts() {
    static QSet<QString> hosts;
    return hosts;
}

// The text before the first "?" and the query after it; a text without one gains it at the end.
void splitAtQuery(const QString& text, QString& base, QUrlQuery& query) {
    const int at = text.indexOf(QLatin1Char('?'));
    if (at < 0) {
        base = text;
        query = QUrlQuery();
        return;
    }
    base = text.left(at);
    query = QUrlQuery(text.mid(at + 1));
}

QString joined(const QString& base, const QUrlQuery& query) {
    return base + QLatin1Char('?') + query.toString(QUrl::PrettyDecoded);
}

// The text with its token item left out, for the log.
QString loggable(const QString& base, QUrlQuery query) {
    // The query is a by-value copy, so the address being built keeps its token.
    query.removeAllQueryItems(CoursewareSourceUrlMaker::kTokenKey);
    return joined(base, query);
}

}  // namespace

void CoursewareSourceUrlMaker::setSourceHosts(const QVector<CoursewareSourceInfo>& sources) {
    QSet<QString> hosts;
    for (const CoursewareSourceInfo& source : sources) {
        const QString host = QUrl(source.url).host().toLower();
        // An address without a scheme, such as "host/path", parses with no host and adds nothing
        // to the set.
        if (!host.isEmpty()) hosts.insert(host);
    }
    // Replaces the set instead of extending it, so a source dropped from the configuration loses
    // its rights with the next answer.
    sourceHosts() = hosts;
}

bool CoursewareSourceUrlMaker::isCoursewareHost(const QUrl& url, const ServerConfig& config) {
    const QString host = url.host().toLower();
    // Refused up front, since a service address without a host would otherwise equal an empty one.
    if (host.isEmpty()) return false;
    // The match is on the exact host name: a source on "a.host" does not admit "b.a.host".
    if (sourceHosts().contains(host)) return true;
    return QUrl(config.getUrl(ServerConfig::NetdiskSourceInfo)).host().toLower() == host;
}

bool CoursewareSourceUrlMaker::mayCarryToken(const QUrl& url) {
    // The scheme decides first, so a configured host reached over plain http gets no token.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) return false;
    return isCoursewareHost(url, ServerConfig::GetInstance());
}

bool CoursewareSourceUrlMaker::mayLoadCourseware(const QUrl& url) {
    return mayLoadCourseware(url, ServerConfig::GetInstance());
}

// Wider than mayCarryToken in two ways: it accepts http as well as https, and the file hosts as
// well as the courseware hosts.
bool CoursewareSourceUrlMaker::mayLoadCourseware(const QUrl& url, const ServerConfig& config) {
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return false;
    // A converted deck or a cloud page is served where the file service hands out its files; the token
    // still goes only to the hosts above (mayCarryToken).
    return isCoursewareHost(url, config) || config.isFileHostUrl(url.toString(QUrl::FullyEncoded));
}

void CoursewareSourceUrlMaker::setUIDParameter(QUrlQuery& query) {
    // Taken out before it is added, so running an address that already has a uid through here
    // again does not pile up a second one.
    query.removeQueryItem(kUidKey);
    query.addQueryItem(kUidKey, QString::number(PLoginManager::getInstance()->getInfo().uid));
}

void CoursewareSourceUrlMaker::setTokenParameter(QUrlQuery& query) {
    query.removeQueryItem(kTokenKey);
    query.addQueryItem(kTokenKey, PLoginManager::getInstance()->getInfo().token);
}

// Translates the room identity into the value pages expect: a teacher, 9 in the room, is sent as
// "1", a student, 6, as "0".
void CoursewareSourceUrlMaker::setRoleParameter(QUrlQuery& query) {
    query.removeQueryItem(kRoleKey);
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    Parlo::UserInfo info;
    // The old role is already gone here, so without a room or user info the address carries no
    // role rather than a stale one.
    if (!frame || frame->get_local_user_info(info) != 0) return;
    switch (info.identity) {
        case kObserver:
            query.addQueryItem(kRoleKey, QStringLiteral("3"));
            break;
        case kStudent:
            query.addQueryItem(kRoleKey, QStringLiteral("0"));
            break;
        case kTeacher:
            query.addQueryItem(kRoleKey, QStringLiteral("1"));
            break;
        case kAdmin:
            query.addQueryItem(kRoleKey, QStringLiteral("2"));
            break;
        default:
            // The bare key: the page learns a member is there whose role it does not know.
            query.addQueryItem(kRoleKey, QString());
            break;
    }
}

void CoursewareSourceUrlMaker::setCourseIdParameter(QUrlQuery& query) {
    query.removeQueryItem(kCourseIdKey);
    unsigned int roomId = 0;
    QString courseId;
    // Outside a course the parameter stays absent, and an older courseid has been removed above.
    if (HttpUiHooks::currentCourse(roomId, courseId)) query.addQueryItem(kCourseIdKey, courseId);
}

QUrl CoursewareSourceUrlMaker::makeCommonUrl(const QUrl& url, bool withCourseId) {
    QString base;
    QUrlQuery query;
    splitAtQuery(url.toString(QUrl::PrettyDecoded), base, query);
    setUIDParameter(query);
    if (mayCarryToken(url)) {
        setTokenParameter(query);
    } else {
        // A token that was already in the address must not travel to such a host either, so every
        // occurrence is removed.
        query.removeAllQueryItems(kTokenKey);
    }
    setRoleParameter(query);
    if (withCourseId) setCourseIdParameter(query);
    RUV_LOG_INFO(QStringLiteral("urlStr=%1").arg(loggable(base, query)));
    // The text was written in decoded form and may hold characters such as spaces, which tolerant
    // parsing encodes again.
    return QUrl(joined(base, query), QUrl::TolerantMode);
}

QUrl CoursewareSourceUrlMaker::makeRoleCommonUrl(QUrl url) { return makeRoleCommonUrlDirectly(url); }

QUrl CoursewareSourceUrlMaker::makeRoleCommonUrlDirectly(QUrl url) { return makeCommonUrl(url, false); }

QUrl CoursewareSourceUrlMaker::makeSourceCommonUrl(QUrl url) { return makeSourceCommonUrlDirectly(url); }

QUrl CoursewareSourceUrlMaker::makeSourceCommonUrlDirectly(QUrl url) { return makeCommonUrl(url, true); }

QUrl CoursewareSourceUrlMaker::removeTokenParameter(QUrl url) {
    // With a fragment route the token may stand behind the "#", where url.query() does not see it,
    // so the text is edited instead.
    if (url.hasFragment()) return removeParameterDirectly(url, kTokenKey);
    QUrlQuery query(url.query(QUrl::PrettyDecoded));
    query.removeQueryItem(kTokenKey);
    url.setQuery(query);
    return url;
}

QUrl CoursewareSourceUrlMaker::removeParameterDirectly(QUrl url, const QString& key) {
    QString base;
    QUrlQuery query;
    const QString text = url.toString(QUrl::PrettyDecoded);
    // Returned unchanged, because joined would append a "?" even for an empty query.
    if (!text.contains(QLatin1Char('?'))) return url;
    splitAtQuery(text, base, query);
    query.removeQueryItem(key);
    RUV_LOG_INFO(QStringLiteral("urlStr=%1").arg(loggable(base, query)));
    return QUrl(joined(base, query), QUrl::TolerantMode);
}

QUrl CoursewareSourceUrlMaker::setParameterDirectly(QUrl url, const QString& key, const QString& value) {
    QString base;
    QUrlQuery query;
    splitAtQuery(url.toString(QUrl::PrettyDecoded), base, query);
    // The pair moves to the end: setting a to 3 in "?a=1&b=2" gives "?b=2&a=3".
    query.removeQueryItem(key);
    query.addQueryItem(key, value);
    return QUrl(joined(base, query), QUrl::TolerantMode);
}

bool CoursewareSourceUrlMaker::isEqualSourceUrl(const QUrl& a, const QUrl& b) {
    // Only the token is disregarded; addresses that differ in uid, role or the order of their
    // parameters are unequal.
    return removeTokenParameter(a) == removeTokenParameter(b);
}

}  // namespace Lyn
