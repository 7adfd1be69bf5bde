/*
 * Holds the upcoming courses, grouped by day in a sorted map and ordered by start time within each
 * day. refresh() requests the list, and the reply replaces everything: the map, the notifier's
 * courses and the collector's. After that the notifier's signals drive single changes, and each
 * slot updates the map and the collector before it emits, so that listeners read the new state.
 * The courseware cache is fed from the signals emitted here. Courses are shared objects, and they
 * are looked up in the map by identity, not by id.
 */
#include "MainWindow/Schedule/Data/CourseDataHolder.h"

#include <algorithm>

#include "Common/Log/RuvLog.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CourseListRequest.h"
#include "MainWindow/Schedule/Cache/MainCoursewareCacheManager.h"
#include "MainWindow/Schedule/Data/IncompleteCourseCollector.h"
#include "MainWindow/Schedule/Notifier/CourseNotifier.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

constexpr int kAscending = 1;
constexpr int kUpcomingKind = 1;
constexpr int kListVersion = 1;

// Median of three as pivot; not stable.
void quickSortByTime(QVector<QSharedPointer<CourseInfoObject>>& v, int lo, int hi) {
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const qint64 a = v[lo]->data().course_time, b = v[mid]->data().course_time, c = v[hi]->data().course_time;
        // The middle one of the three values: for 5, 9 and 7 it is max(min(5, 9), min(9, 7)) =
        // max(5, 7) = 7. Since the pivot is a value from the range, both scans below meet an
        // element that stops them.
        const qint64 pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        int i = lo, j = hi;
        while (i <= j) {
            while (v[i]->data().course_time < pivot) ++i;
            while (v[j]->data().course_time > pivot) --j;
            // Elements equal to the pivot are swapped too, so i and j move on with every swap and
            // the loop ends even when all times are equal.
            if (i <= j) {
                v[i].swap(v[j]);
                ++i;
                --j;
            }
        }
        // Recurse into the smaller side so the depth stays logarithmic.
        if (j - lo < hi - i) {
            quickSortByTime(v, lo, j);
            lo = i;
        } else {
            quickSortByTime(v, i, hi);
            hi = j;
        }
    }
}

}  // namespace

CourseDataHolder::CourseDataHolder(QObject* parent)
    : QObject(parent),
      m_notifier(new CourseNotifier(this)),
      m_collector(new IncompleteCourseCollector(this)),
      m_http(new CourseHttpHelper(this)) {
    // The notifier reports changes to single courses. Most go through a slot that updates the
    // store first; the countdown is passed straight on.
    connect(m_notifier, &CourseNotifier::courseAdded, this, &CourseDataHolder::slotCourseAdded);
    connect(m_notifier, &CourseNotifier::courseDeleted, this, &CourseDataHolder::slotCourseDeleted);
    connect(m_notifier, &CourseNotifier::courseOver, this, &CourseDataHolder::slotCourseOver);
    connect(m_notifier, &CourseNotifier::courseUpdated, this, &CourseDataHolder::slotCourseUpdated);
    connect(m_notifier, &CourseNotifier::courseMateUpdated, this, &CourseDataHolder::slotCourseMateUpdated);
    connect(m_notifier, &CourseNotifier::courseTimeUpdated, this, &CourseDataHolder::slotCourseTimeUpdated);
    connect(m_notifier, &CourseNotifier::sigCountdown, this, &CourseDataHolder::sigCountdown);
    connect(m_collector, &IncompleteCourseCollector::incompleteCountChanged, this,
            &CourseDataHolder::incompleteCountChanged);
    connect(m_collector, &IncompleteCourseCollector::incompleteCourseReset, this,
            &CourseDataHolder::incompleteCourseReset);
    connect(m_http, &CourseHttpHelper::courseListReply, this, &CourseDataHolder::resetData);
    connect(m_http, &CourseHttpHelper::courseListNetError, this, &CourseDataHolder::slotRefreshNetError);

    // The main courseware cache follows the courses it is fed here.
    MainCoursewareCacheManager* cache = MainCoursewareCacheManager::getInstance();
    // These connections hand the cache the record inside the shared object, read when the signal
    // is emitted, so the slots must have finished changing it by then.
    connect(this, &CourseDataHolder::courseAdded, cache,
            [cache](QSharedPointer<CourseInfoObject> obj) { cache->slotCourseAdded(obj->data()); });
    connect(this, &CourseDataHolder::courseUpdated, cache,
            [cache](QSharedPointer<const CourseInfoObject> obj) { cache->slotCourseUpdated(obj->data()); });
    connect(this, &CourseDataHolder::courseMateUpdated, cache,
            [cache](const QString& oldOriginUrl, QSharedPointer<const CourseInfoObject> obj) {
                cache->slotCourseMateUpdated(oldOriginUrl, obj->data());
            });
}

// The courses held so far stay in place until the reply or a network error arrives.
void CourseDataHolder::refresh() {
    CourseListRequest request;
    request.kind = kUpcomingKind;
    request.account = PLoginManager::getInstance()->getInfo().phoneno;
    request.version = kListVersion;
    m_http->queryCourseList(request);
}

// The old courses go even when the reply is an error, which leaves the store empty. A null reply
// is reported as code -1.
void CourseDataHolder::resetData(QSharedPointer<CourseListResponse> resp) {
    clearAllData();
    if (!resp || resp->code != 0) {
        const int code = resp ? resp->code : -1;
        // The badge must not keep counting courses the store no longer holds.
        emit incompleteCourseReset(0);
        emit refreshErrorRespond(code);
        return;
    }
    classfiy(resp->course_list);
    // Comes after classfiy(), as the collector is reset from the finished map.
    m_collector->reset(m_courseMap);
    downloadAllCourseCache(resp->course_list);
    m_notifier->onScheduleViewReady();
    emit refreshFinished();
}

void CourseDataHolder::clearAllData() {
    m_courseMap.clear();
    m_notifier->clear();
    m_collector->clear();
}

void CourseDataHolder::classfiy(const QVector<CourseInfo>& courses) {
    for (const CourseInfo& info : courses) {
        const QSharedPointer<CourseInfoObject> obj = createNewCourseObject(info);
        // operator[] creates the day on its first course. Courses are appended unsorted, and
        // sort() orders each day once at the end.
        m_courseMap[CourseInfoObject::dayKeyOf(info, kAscending)].append(obj);
        m_notifier->addNotifiedCourse(obj);
    }
    sort();
}

void CourseDataHolder::sort() {
    for (auto day = m_courseMap.begin(); day != m_courseMap.end(); ++day) sortByCourseTime(day.value());
}

void CourseDataHolder::sortByCourseTime(QVector<QSharedPointer<CourseInfoObject>>& courses) {
    if (courses.size() > 1) quickSortByTime(courses, 0, courses.size() - 1);
}

void CourseDataHolder::downloadAllCourseCache(const QVector<CourseInfo>& courses) {
    for (const CourseInfo& course : courses) {
        if (!course.mate_info.net_path.isEmpty()) MainCoursewareCacheManager::getInstance()->download(course);
    }
}

QSharedPointer<CourseInfoObject> CourseDataHolder::createNewCourseObject(const CourseInfo& info) {
    QSharedPointer<CourseInfoObject> obj = QSharedPointer<CourseInfoObject>::create(info);
    // slotCourseHttpMateUpdated finds out through sender() which course a reply belongs to, so
    // every object has to be connected here.
    connect(obj.data(), &CourseInfoObject::mateHttpUpdated, this, &CourseDataHolder::slotCourseHttpMateUpdated);
    return obj;
}

QSharedPointer<CourseInfoObject> CourseDataHolder::searchFutureInviteCode(const QString& code) const {
    for (const auto& day : m_courseMap) {
        for (const auto& obj : day) {
            if (obj->data().invitationCode == code) return obj;
        }
    }
    // A null pointer tells the caller that no held course has this code.
    return {};
}

QSharedPointer<const CourseInfoObject> CourseDataHolder::getIncompeleteCourseTop() const { return m_collector->top(); }

bool CourseDataHolder::isTrialCourseExist() const {
    const quint32 uid = PLoginManager::getInstance()->getInfo().uid;
    for (const auto& day : m_courseMap) {
        for (const auto& obj : day) {
            if (obj->data().class_type == 1 && obj->data().host_uid == uid) return true;
        }
    }
    return false;
}

CourseInfo CourseDataHolder::trialCourseInfo() const {
    const quint32 uid = PLoginManager::getInstance()->getInfo().uid;
    for (const auto& day : m_courseMap) {
        for (const auto& obj : day) {
            if (obj->data().class_type == 1 && obj->data().host_uid == uid) return obj->data();
        }
    }
    // Without a match the caller gets a default record; isTrialCourseExist() applies the same test
    // and tells the two cases apart.
    return CourseInfo();
}

void CourseDataHolder::insertByDay(const QSharedPointer<CourseInfoObject>& obj) {
    const SortableDateString key = CourseInfoObject::dayKeyOf(obj->data(), kAscending);
    auto day = m_courseMap.find(key);
    if (day == m_courseMap.end()) {
        m_courseMap.insert(key, {obj});
        return;
    }
    day.value().append(obj);
    // The new course was appended at the end, so its day is sorted again; a day with a single
    // course needs no sorting.
    sortByCourseTime(day.value());
}

SortableDateString CourseDataHolder::dayHolding(const CourseInfoObject* obj) const {
    // The day a record names is tried first; a course whose record changed may still sit elsewhere.
    const SortableDateString key = CourseInfoObject::dayKeyOf(obj->data(), kAscending);
    const auto named = m_courseMap.constFind(key);
    if (named != m_courseMap.cend()) {
        for (const auto& held : named.value()) {
            if (held.data() == obj) return key;
        }
    }
    for (auto day = m_courseMap.cbegin(); day != m_courseMap.cend(); ++day) {
        for (const auto& held : day.value()) {
            if (held.data() == obj) return day.key();
        }
    }
    // A key with empty text means the course is not held, which is what the callers test for.
    return SortableDateString(QString(), kAscending);
}

bool CourseDataHolder::removeFromDays(const CourseInfoObject* obj) {
    const SortableDateString key = dayHolding(obj);
    if (key.text.isEmpty()) return false;
    auto day = m_courseMap.find(key);
    day.value().erase(
        std::remove_if(day.value().begin(), day.value().end(),
                       [obj](const QSharedPointer<CourseInfoObject>& held) { return held.data() == obj; }),
        day.value().end());
    // No empty day may stay behind: the tree counts map entries as days and would build a header
    // without cards.
    if (day.value().isEmpty()) m_courseMap.erase(day);
    return true;
}

void CourseDataHolder::slotRefreshNetError(int code, const QString& msg) {
    clearAllData();
    emit incompleteCourseReset(0);
    emit refreshNetError(code, msg);
}

void CourseDataHolder::slotCourseDeleted(QSharedPointer<CourseInfoObject> obj) {
    if (!obj) return;
    m_collector->onCourseDeleted(obj->data().course_id);
    // The course leaves the map before courseDeleted goes out, so listeners no longer find it
    // there.
    removeFromDays(obj.data());
    RUV_LOG_INFO(QStringLiteral("obj->data().course_id=%1").arg(obj->data().course_id));
    emit courseDeleted(obj);
}

void CourseDataHolder::slotCourseAdded(const CourseInfo& info) {
    const QSharedPointer<CourseInfoObject> obj = createNewCourseObject(info);
    m_collector->onCourseAdded(obj);
    // Has to precede courseAdded: the tree looks the day up in the map when it gets the signal and
    // ignores a day it cannot find.
    insertByDay(obj);
    m_notifier->addNotifiedCourse(obj);
    RUV_LOG_INFO(QStringLiteral("obj->data().course_id=%1").arg(obj->data().course_id));
    emit courseAdded(obj);
}

void CourseDataHolder::slotCourseOver(QSharedPointer<CourseInfoObject> obj) {
    if (!obj) return;
    // A course that is over leaves like a deleted one, so listeners get courseDeleted first and
    // then courseOver.
    slotCourseDeleted(obj);
    RUV_LOG_INFO(QStringLiteral("obj->data().course_id=%1").arg(obj->data().course_id));
    emit courseOver();
}

void CourseDataHolder::slotCourseUpdated(QSharedPointer<CourseInfoObject> obj, const CourseInfo& info) {
    if (!obj) return;
    const SortableDateString before = dayHolding(obj.data());
    obj->updateData(info);
    // A change of app_hide moves the course between the visible and the hidden group of its day.
    if (!before.text.isEmpty() && before != CourseInfoObject::dayKeyOf(info, kAscending)) {
        removeFromDays(obj.data());
        insertByDay(obj);
    }
    m_collector->onCourseUpdated(obj);
    emit courseUpdated(obj);
}

void CourseDataHolder::slotCourseMateUpdated(QSharedPointer<CourseInfoObject> obj, const MateInfo& mateInfo) {
    if (!obj) return;
    // Copied before copyMate overwrites it, because the cache is told the old address along with
    // the updated course.
    const QString oldOriginUrl = obj->data().mate_info.origin_url;
    copyMate(obj->data(), mateInfo);
    // Courseware given or taken away changes whether the course still needs one.
    m_collector->onCourseUpdated(obj);
    emit courseMateUpdated(oldOriginUrl, obj);
}

void CourseDataHolder::slotCourseHttpMateUpdated(QSharedPointer<CourseMateResponse> resp) {
    auto* sender = qobject_cast<CourseInfoObject*>(this->sender());
    if (!sender || !resp) return;
    copyMate(sender->data(), resp->mate_info);
    // The collector takes a shared pointer, and sender() gives a raw one, so the owner is looked
    // up by course id. Another object may be known under that id by now, for example after a
    // change of time; the comparison keeps a late reply to the old object from reaching the
    // collector.
    const QSharedPointer<CourseInfoObject> held = m_notifier->knownCourses().value(sender->data().course_id);
    if (held.data() == sender) m_collector->onCourseUpdated(held);
}

// A new time is handled as a removal followed by an addition, so the course gets a new object and
// is sorted into its new day. Pointers to the old object do not follow the course. Removing first
// keeps the map from holding both at once.
void CourseDataHolder::slotCourseTimeUpdated(QSharedPointer<CourseInfoObject> obj, const CourseInfo& newInfo) {
    if (!obj) return;
    slotCourseDeleted(obj);
    emit obj->deleted();
    slotCourseAdded(newInfo);
}

// Copies these seven fields one by one, so anything else in the course's mate_info keeps its
// value. A field added to MateInfo must be added here as well to be carried over.
void CourseDataHolder::copyMate(CourseInfo& info, const MateInfo& mate) {
    info.mate_info.net_path = mate.net_path;
    info.mate_info.origin_url = mate.origin_url;
    info.mate_info.trans_url = mate.trans_url;
    info.mate_info.trans_status = mate.trans_status;
    info.mate_info.trans_zip_url = mate.trans_zip_url;
    info.mate_info.trans_zip_md5 = mate.trans_zip_md5;
    info.mate_info.md5 = mate.md5;
}

}  // namespace Lyn
