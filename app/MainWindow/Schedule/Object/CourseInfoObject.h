#pragma once

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QVector>

#include "Http/Course/CourseInfo.h"
#include "Http/Course/CourseMateResponse.h"
#include "MainWindow/Schedule/Object/SortableDateString.h"

namespace Lyn {

// One course of the schedule, held once per store and shared by every list, tree and card that shows it.
// The stores change its record in place and announce the change through its signals. Always made as a
// shared object without parent. GUI thread only.
class CourseInfoObject : public QObject {
    Q_OBJECT

public:
    explicit CourseInfoObject(const CourseInfo& info, QObject* parent = nullptr);
    ~CourseInfoObject() override;

    // Replaces the whole record; emits nothing (the caller announces the change).
    void updateData(const CourseInfo& info);
    CourseInfo& data() { return m_data; }
    const CourseInfo& data() const { return m_data; }

    // The day group a course belongs to: its start day in the service's time zone (low 32 bits of the
    // start taken as Unix seconds), with "hide" after it for a hidden course (app_hide 1).
    static SortableDateString dayKeyOf(const CourseInfo& info, int ascending);

signals:
    void updated();
    void deleted();
    void almostStart();
    void alreadyStart();
    void over();
    void mateHttpUpdated(QSharedPointer<Lyn::CourseMateResponse> resp) const;

private:
    CourseInfo m_data;
};

using CourseInfoObjectPtr = QSharedPointer<CourseInfoObject>;
// Courses grouped by day; no group is empty and no object occurs twice.
using CourseDataMap = QMap<SortableDateString, QVector<QSharedPointer<CourseInfoObject>>>;

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::CourseInfoObject>)
Q_DECLARE_METATYPE(QSharedPointer<const Lyn::CourseInfoObject>)
