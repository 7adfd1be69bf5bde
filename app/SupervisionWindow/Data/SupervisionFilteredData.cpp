#include "SupervisionWindow/Data/SupervisionFilteredData.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

bool SupervisionFilteredData::Data::operator==(const Data& other) const {
    return content == other.content && dept_id_list == other.dept_id_list && grade_id == other.grade_id &&
           subject_id == other.subject_id;
}

bool SupervisionFilteredData::Data::isTrivial() const {
    return dept_id_list.isEmpty() && subject_id == 0 && grade_id == 0 && content.isEmpty();
}

QString SupervisionFilteredData::Data::toLogString() const {
    return QStringLiteral("subject_id=%1").arg(RuvDebugString(subject_id)) + QStringLiteral(",") +
           QStringLiteral("grade_id=%1").arg(RuvDebugString(grade_id)) + QStringLiteral(",") +
           QStringLiteral("content=%1").arg(RuvDebugString(content)) + QStringLiteral(",") +
           QStringLiteral("dept_id_list=%1").arg(Ruv::listToLogString(dept_id_list));
}

QDebug operator<<(QDebug stream, const SupervisionFilteredData::Data& data) {
    stream.nospace().noquote() << data.toLogString();
    return stream;
}

SupervisionFilteredData::SupervisionFilteredData(QObject* parent) : SupervisionPageManager(parent) {
    qRegisterMetaType<Lyn::SupervisionFilteredData::Data>("Lyn::SupervisionFilteredData::Data");
}

bool SupervisionFilteredData::matches(const SupervisionCourseInfo& info, const Data& filter) {
    if (filter.subject_id != 0 && info.subject != filter.subject_id) {
        RUV_LOG_INFO(QStringLiteral("info.subject=%1").arg(RuvDebugString(info.subject)) + QStringLiteral(",") +
                     QStringLiteral("m_filterData.subject_id=%1").arg(RuvDebugString(filter.subject_id)));
        return false;
    }
    if (filter.grade_id != 0 && info.grade != filter.grade_id) {
        RUV_LOG_INFO(QStringLiteral("info.grade=%1").arg(RuvDebugString(info.grade)) + QStringLiteral(",") +
                     QStringLiteral("m_filterData.grade_id=%1").arg(RuvDebugString(filter.grade_id)));
        return false;
    }
    if (!filter.dept_id_list.isEmpty() && !filter.dept_id_list.contains(info.dept_id)) {
        RUV_LOG_INFO(QStringLiteral("info.dept_id=%1").arg(RuvDebugString(info.dept_id)) + QStringLiteral(",") +
                     QStringLiteral("m_filterData.dept_id_list=%1").arg(Ruv::listToLogString(filter.dept_id_list)));
        return false;
    }
    if (!filter.content.isEmpty() && !info.nick_name.contains(filter.content, Qt::CaseSensitive) &&
        !info.host_phone.contains(filter.content, Qt::CaseSensitive)) {
        RUV_LOG_INFO(QStringLiteral("info.host_nick_name=%1").arg(RuvDebugString(info.nick_name)));
        return false;
    }
    return true;
}

void SupervisionFilteredData::doFilter(const QList<SupervisionCourseInfo>& all, const Data& filter, bool force) {
    if (!force && filter == m_filterData) return;
    m_filterData = filter;
    clearData();
    for (const SupervisionCourseInfo& info : all) {
        if (matches(info, filter)) m_allData.append(info);
    }
    setCurrentPage(0);
    // The search text may be a phone number: it is not logged.
    RUV_LOG_INFO(QStringLiteral("m_filterData.content.size()=%1").arg(RuvDebugString(filter.content.size())) +
                 QStringLiteral(",") + QStringLiteral("all.count()=%1").arg(RuvDebugString(all.count())) +
                 QStringLiteral(",") + QStringLiteral("m_allData.count()=%1").arg(RuvDebugString(m_allData.count())));
    emit pageMateUpdated(0, totalPage(), getCurrentPageData());
}

void SupervisionFilteredData::setDisabled() {
    m_marker = -1;
    clearData();
    m_filterData = Data();
    setCurrentPage(0);
}

void SupervisionFilteredData::onCourseStarted(const Lyn::SupervisionCourseInfo& info) {
    if (!isEnabled() || !accepts(info) || !matches(info, m_filterData)) return;
    SupervisionPageManager::onCourseStarted(info);
}

void SupervisionFilteredData::onCourseFinished(const Lyn::SupervisionCourseInfo& info) {
    if (!isEnabled()) return;
    SupervisionPageManager::onCourseFinished(info);
}

}  // namespace Lyn
