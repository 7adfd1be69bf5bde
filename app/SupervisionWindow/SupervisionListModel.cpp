#include "SupervisionWindow/SupervisionListModel.h"

#include "SupervisionWindow/SupervisionScalingSupport.h"

namespace Lyn {

SupervisionListModel::SupervisionListModel(QObject* parent) : QAbstractListModel(parent) {}

int SupervisionListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_courses.size(); }

bool SupervisionListModel::isCourse(const SupervisionCourseInfo& info) {
    return info.room_id > 0 && info.host_uid != 0 && !info.course_id.isEmpty() && info.course_time != 0;
}

QVariant SupervisionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_courses.size()) return {};
    const SupervisionCourseInfo& c = m_courses.at(index.row());
    switch (role) {
        case NickNameRole:
            return c.nick_name;
        case RoomIdRole:
            return c.room_id;
        case CourseIdRole:
            return c.course_id;
        case SubjectRole:
            return c.subject;
        case IsCourseRole:
            return isCourse(c);
        case HostUidRole:
            return c.host_uid;
        default:
            return {};
    }
}

QModelIndex SupervisionListModel::indexForUid(unsigned int uid) const {
    for (int i = 0; i < m_courses.size(); ++i) {
        if (m_courses.at(i).host_uid == uid) return index(i);
    }
    return {};
}

void SupervisionListModel::onPageDataChanged(const QList<Lyn::SupervisionCourseInfo>& courses) {
    beginResetModel();
    m_courses = courses;
    fillDefaultItem();
    endResetModel();
}

void SupervisionListModel::fillDefaultItem() {
    const int p = SupervisionScalingSupport::pageSize();
    while (m_courses.size() < p) m_courses.append(SupervisionCourseInfo());
}

}  // namespace Lyn
