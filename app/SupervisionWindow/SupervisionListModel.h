#pragma once

#include <QAbstractListModel>
#include <QList>

#include "Http/Supervision/SupervisionCourseInfo.h"

namespace Lyn {

// The courses of the shown supervision page, padded with empty records up to the page size.
class SupervisionListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role : int {
        NickNameRole = Qt::UserRole + 1,  // 257
        RoomIdRole,                       // 258
        CourseIdRole,                     // 259
        SubjectRole,                      // 260
        IsCourseRole,                     // 261: a real course (room, host, course id and time set)
        HostUidRole,                      // 262
    };

    explicit SupervisionListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The first row whose host is uid, or an invalid index.
    QModelIndex indexForUid(unsigned int uid) const;
    const QList<SupervisionCourseInfo>& courses() const { return m_courses; }
    static bool isCourse(const SupervisionCourseInfo& info);

public slots:
    void onPageDataChanged(const QList<Lyn::SupervisionCourseInfo>& courses);

private:
    void fillDefaultItem();

    QList<SupervisionCourseInfo> m_courses;
};

}  // namespace Lyn
