/*
 * Builds a day-by-day map of past courses from the pages of the course service. refresh() empties
 * the map and asks for the meta reply, which carries the newest page and the page count;
 * getNextPage() then steps one index down per older page. Both kinds of reply pass through
 * classifyData() and merge(), and m_bRefreshing decides whether a page reply ends in refreshDone
 * or dataModify. Pushed updates change the held objects in place, while deletion and list pushes
 * start a new refresh.
 */
#include "MainWindow/Schedule/Data/CoursePagedDataHolder.h"

#include <QSet>
#include <algorithm>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/GetCoursePagedMetaRequest.h"
#include "Http/Course/GetPageIndexCoursesRequest.h"
#include "Http/Course/GetPageIndexCoursesResponse.h"
#include "WebSocket/Job/Dispatcher/WebSocketCourseDispatchAgent.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

namespace Lyn {

namespace {

// Passed to each dayKeyOf() call here, so that classifyData() and insertSorted() get the same key
// for the same course.
constexpr int kLatestFirst = 0;

QString logPair(const char* name, const QString& value) {
    return QString::fromLatin1(name) + QStringLiteral("=") + value;
}

}  // namespace

CoursePagedDataHolder::CoursePagedDataHolder(QObject* parent) : QObject(parent), m_http(nullptr) {
    renewClient();
    // The agent connections are made once and outlast every refresh; only those to the HTTP client
    // are remade in renewClient().
    WebSocketCourseDispatchAgent* agent = WebSocketJobDispatcher::getInstance()->courseAgent();
    connect(agent, &WebSocketCourseDispatchAgent::historyCourseUpdateNotify, this,
            &CoursePagedDataHolder::slotCourseUpdated);
    connect(agent, &WebSocketCourseDispatchAgent::historyCourseDeleteNotify, this,
            &CoursePagedDataHolder::slotCourseDeleted);
    connect(agent, &WebSocketCourseDispatchAgent::historyListUpdatedNotify, this,
            &CoursePagedDataHolder::slotListUpdated);
}

void CoursePagedDataHolder::renewClient() {
    if (m_http) {
        disconnect(m_http, nullptr, this, nullptr);
        // Deleted later, not at once, because refresh() can be reached from a slot that one of
        // this client's own signals is still running. A pointer taken from http() must not be kept
        // across a refresh.
        m_http->deleteLater();
    }
    m_http = new CourseHttpHelper(this);
    connect(m_http, &CourseHttpHelper::getCoursePagedMetaReply, this,
            [this](const QSharedPointer<GetCoursePagedMetaResponse>& resp) { slotGetPagedMetaReply(resp); });
    connect(m_http, &CourseHttpHelper::getCoursePagedMetaNetError, this,
            [this](int code, const QString& msg) { onFetchDataNetError(code, msg); });
    connect(m_http, &CourseHttpHelper::getPageIndexCoursesReply, this,
            [this](const QSharedPointer<GetPageIndexCoursesResponse>& resp) { slotGetPageCoursesReply(resp); });
    connect(m_http, &CourseHttpHelper::getPageIndexCoursesNetError, this,
            [this](int code, const QString& msg) { onFetchDataNetError(code, msg); });
}

void CoursePagedDataHolder::refresh() {
    m_bRefreshing = true;
    RUV_LOG_INFO(logPair("m_bRefreshing", RuvDebugString(m_bRefreshing)));
    clear();
    // A page asked for before this refresh must not land in the new list.
    renewClient();
    // The old page request will never be answered here. Were the flag left set, a network error on
    // the meta request would count as a page failure and step curIndex from 0 to 1.
    m_pageAsked = false;
    GetCoursePagedMetaRequest request;
    request.version = 1;
    m_http->getCoursePagedMeta(request);
}

void CoursePagedDataHolder::clear() {
    m_courseMap.clear();
    m_pagedMeta = PagedMeta();
}

bool CoursePagedDataHolder::getNextPage() {
    if (m_pagedMeta.total == 0 || m_pagedMeta.pageSize == 0 || m_pagedMeta.curIndex == 0 ||
        m_pagedMeta.total == m_courseMap.size()) {
        return false;
    }
    // Stepped before the reply arrives; rollback(true) adds the step back if the request fails, so
    // the same page is asked for again.
    --m_pagedMeta.curIndex;
    m_pageAsked = true;
    GetPageIndexCoursesRequest request;
    request.index = static_cast<quint32>(m_pagedMeta.curIndex);
    request.version = 1;
    m_http->getPageIndexCourse(request);
    return true;
}

void CoursePagedDataHolder::slotGetPagedMetaReply(QSharedPointer<GetCoursePagedMetaResponse> resp) {
    if (!resp) return;
    if (resp->code != 0) {
        // State is settled before the signal goes out, so a listener may start a new refresh
        // straight from its slot.
        rollback(false);
        emit fetchDataError(resp->code);
        return;
    }
    m_pagedMeta.total = resp->total;
    m_pagedMeta.pages = resp->pages;
    m_pagedMeta.pageSize = resp->page_size;
    // Page indexes start at 0 and the newest page has the highest. With 5 pages curIndex becomes
    // 4, the page in this reply, and the next request asks for 3; with 0 pages it stays 0, which
    // isFinal() reports as the end.
    m_pagedMeta.curIndex = resp->pages > 0 ? resp->pages - 1 : 0;
    RUV_LOG_INFO(logPair("courses.size()", QString::number(resp->course_list.size())) + QStringLiteral(",") +
                 logPair("m_pagedMeta.curIndex", QString::number(m_pagedMeta.curIndex)));
    increase(resp->course_list);
    // Nine courses or fewer lead to a second request, ten do not. m_bRefreshing stays true
    // meanwhile, which makes the page reply finish the refresh.
    if (resp->course_list.size() <= kSmallFirstPage && m_pagedMeta.curIndex != 0) {
        // Too few to fill the page: the refresh ends with the next older page.
        if (getNextPage()) return;
    }
    m_bRefreshing = false;
    emit refreshDone();
}

void CoursePagedDataHolder::slotGetPageCoursesReply(QSharedPointer<GetCoursePagedMetaResponse> resp) {
    if (!resp) return;
    m_pageAsked = false;
    if (resp->code != 0) {
        rollback(true);
        emit fetchDataError(resp->code);
        return;
    }
    CourseDataMap increment;
    increase(resp->course_list, increment);
    // This page completes a refresh, so listeners are told to read the whole map and the increment
    // is not sent.
    if (m_bRefreshing) {
        m_bRefreshing = false;
        emit refreshDone();
        return;
    }
    RUV_LOG_INFO(logPair("groups.size()", QString::number(increment.size())));
    emit dataModify(increment);
}

void CoursePagedDataHolder::onFetchDataNetError(int code, const QString& msg) {
    // Both request kinds report network errors here; the flag, read before it is reset, tells
    // whether an index step has to be undone.
    const bool page = m_pageAsked;
    m_pageAsked = false;
    rollback(page);
    emit netError(code, msg);
}

void CoursePagedDataHolder::rollback(bool pageRequest) {
    if (pageRequest) ++m_pagedMeta.curIndex;
    m_bRefreshing = false;
}

void CoursePagedDataHolder::increase(const QVector<CourseInfo>& list) {
    CourseDataMap m;
    classifyData(list, m);
    RUV_LOG_INFO(logPair("increment.size()", QString::number(m.size())) + QStringLiteral(",") +
                 logPair("groups.size()", QString::number(m_courseMap.size())));
    merge(m);
}

void CoursePagedDataHolder::increase(const QVector<CourseInfo>& list, CourseDataMap& m) {
    CourseDataMap incoming;
    classifyData(list, incoming);
    // An empty page leaves the map as it is, and the caller still sends its signal, with an empty
    // increment.
    if (incoming.isEmpty()) {
        RUV_LOG_CRITICAL(QStringLiteral("CoursePagedDataHolder::increase next page data is empty"));
        return;
    }
    merge(incoming, &m);
}

void CoursePagedDataHolder::classifyData(const QVector<CourseInfo>& list, CourseDataMap& m) {
    for (const CourseInfo& info : list) {
        auto obj = QSharedPointer<CourseInfoObject>::create(info);
        m[CourseInfoObject::dayKeyOf(info, kLatestFirst)].append(obj);
    }
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (it.value().size() > 1) sortByCourseTime(it.value());
    }
}

void CoursePagedDataHolder::sortByCourseTime(QVector<QSharedPointer<CourseInfoObject>>& courses) {
    std::stable_sort(courses.begin(), courses.end(),
                     [](const QSharedPointer<CourseInfoObject>& a, const QSharedPointer<CourseInfoObject>& b) {
                         // Strictly greater, as the sort needs a strict ordering; equal starts
                         // keep the order they came in. Starts 100, 300, 200 become 300, 200, 100.
                         return a->data().course_time > b->data().course_time;
                     });
}

void CoursePagedDataHolder::merge(const CourseDataMap& m, CourseDataMap* added) {
    // Pages shift while courses become past, so two pages can hold the same course: each course_id
    // is taken once, wherever it came from.
    QSet<QString> held;
    for (auto it = m_courseMap.cbegin(); it != m_courseMap.cend(); ++it) {
        for (const auto& obj : it.value()) held.insert(obj->data().course_id);
    }
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        for (const auto& obj : it.value()) {
            const QString id = obj->data().course_id;
            // Courses with an empty id cannot be told apart, so they are kept without this check.
            if (!id.isEmpty() && held.contains(id)) {
                RUV_LOG_INFO(QStringLiteral("courseId exist：") + QStringLiteral(",") + logPair("courseId", id));
                continue;
            }
            // Recorded at once, so a course listed twice within the same incoming map is caught
            // too.
            held.insert(id);
            insertSorted(obj);
            if (added) (*added)[it.key()].append(obj);
        }
    }
}

void CoursePagedDataHolder::insertSorted(const QSharedPointer<CourseInfoObject>& obj) {
    // The key comes from the object's current data, so new values must be written before this
    // call. A day not yet in the map is created here.
    QVector<QSharedPointer<CourseInfoObject>>& day = m_courseMap[CourseInfoObject::dayKeyOf(obj->data(), kLatestFirst)];
    const qint64 start = obj->data().course_time;
    // After every course that starts at the same time or later: a later page keeps its place behind.
    auto pos = std::find_if(day.begin(), day.end(), [start](const QSharedPointer<CourseInfoObject>& o) {
        // In a day with starts 300, 200, 200, 100, a new 200 goes in just before the 100.
        return o->data().course_time < start;
    });
    day.insert(pos, obj);
}

void CoursePagedDataHolder::removeFromDays(const CourseInfoObject* obj) {
    // Searches by pointer through all days, because slotCourseUpdated() has already written the
    // new start and the key worked out from it may name another day.
    for (auto it = m_courseMap.begin(); it != m_courseMap.end(); ++it) {
        auto& day = it.value();
        for (int i = 0; i < day.size(); ++i) {
            if (day.at(i).data() != obj) continue;
            day.remove(i);
            // The erase invalidates the iterator and the day reference, so the method must return
            // without touching either again.
            if (day.isEmpty()) m_courseMap.erase(it);
            return;
        }
    }
}

const QVector<QSharedPointer<CourseInfoObject>>* CoursePagedDataHolder::getDateCourse(
    const SortableDateString& key) const {
    auto it = m_courseMap.constFind(key);
    // The pointer leads into m_courseMap and is good only until the map next changes; null means
    // that the day is not loaded.
    return it == m_courseMap.cend() ? nullptr : &it.value();
}

int CoursePagedDataHolder::getDistanceByDate(const SortableDateString& key) const {
    auto it = m_courseMap.constFind(key);
    if (it == m_courseMap.cend()) return -1;
    // Position of the day in key order, counted from 0: the third day gives 2. A day that is not
    // loaded gives -1.
    return static_cast<int>(std::distance(m_courseMap.cbegin(), it));
}

void CoursePagedDataHolder::slotCourseUpdated(int, const QJsonObject& obj) {
    const QJsonValue course = obj.value(QLatin1String("course"));
    if (!course.isObject()) return;
    CourseInfo info;
    CourseHttpHelper::parseCourseInfoInterface(course.toObject(), info);
    // An empty id would match every held course that has no id.
    if (info.course_id.isEmpty()) return;
    // Collected first, since moving a course changes the map that is being walked. The shared
    // pointers also keep a course alive while it is in no day.
    QVector<QSharedPointer<CourseInfoObject>> matches;
    for (auto it = m_courseMap.cbegin(); it != m_courseMap.cend(); ++it) {
        for (const auto& held : it.value()) {
            if (held->data().course_id == info.course_id) matches.append(held);
        }
    }
    bool moved = false;
    for (const auto& held : matches) {
        // Compared before updateData() overwrites the old values.
        const bool timeChanged = held->data().course_time != info.course_time || held->data().app_hide != info.app_hide;
        held->updateData(info);
        if (timeChanged) {
            // A new start moves the course to its day and place.
            removeFromDays(held.data());
            insertSorted(held);
            moved = true;
        }
        emit held->updated();
    }
    // The list page rebuilds its tree on refreshDone, which shows the moved course in its new place.
    if (moved && !m_bRefreshing) emit refreshDone();
}

// The payload is not read: the list starts over from the newest page, and older pages loaded
// before must be asked for again.
void CoursePagedDataHolder::slotCourseDeleted(int, const QJsonObject&) { refresh(); }

void CoursePagedDataHolder::slotListUpdated() { refresh(); }

}  // namespace Lyn
