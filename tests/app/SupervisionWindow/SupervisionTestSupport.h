/*
 * Supplies the supervision tests with a fixed 24-cell page, numbered courses and a folder for
 * pictures. The course number n drives the ids, so a test can predict host, room and course id
 * from n alone. The page size lives in static state of SupervisionScalingSupport, which a test
 * using it has to give back at its end.
 */
#pragma once

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>
#include <QVector>

#include "Http/Supervision/SupervisionCourseInfo.h"
#include "SupervisionWindow/SupervisionScalingSupport.h"
#include "TestPaths.h"

namespace SkyvaneSupervisionTest {

// Where a picture for a person to look at goes: the build tree's folder of the supervision pictures.
inline QString pictureFile(const QString& name) {
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/supervision-display");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// An available screen on which a page holds exactly 24 cells (6 columns, 4 rows).
inline QRect screenFor24() { return QRect(0, 0, 988, 592); }

// The provider captures nothing and may outlive the caller, but it stays installed until a test
// replaces it with an empty one.
inline void usePageSize24() {
    Lyn::SupervisionScalingSupport::setAvailableGeometryProvider([] { return screenFor24(); });
    Lyn::SupervisionScalingSupport::reset();
    Lyn::SupervisionScalingSupport::caculatePageSize();
}

// Course n: room n, host 1000 + n, of organisation org.
inline Lyn::SupervisionCourseInfo course(int n, int org = 1001) {
    // For n = 5 this gives host 1005, course id c5, a phone number ending in 0005, subject 1 + 5 %
    // 3 = 3, grade 1 + 5 % 2 = 2 and department 100 + 5 % 4 = 101.
    Lyn::SupervisionCourseInfo c;
    c.room_id = n;
    c.host_uid = 1000u + static_cast<unsigned>(n);
    c.course_id = QStringLiteral("c%1").arg(n);
    c.nick_name = QStringLiteral("Host%1").arg(n);
    c.course_time = 1700000000u;
    c.host_phone = QStringLiteral("1380000%1").arg(n, 4, 10, QLatin1Char('0'));
    c.org_id = org;
    c.subject = 1 + n % 3;
    c.grade = 1 + n % 2;
    c.dept_id = 100 + n % 4;
    return c;
}

// Numbering starts at 1, so course n stands at list position n - 1. A count of 0 gives an empty
// list.
inline QVector<Lyn::SupervisionCourseInfo> courses(int count, int org = 1001) {
    QVector<Lyn::SupervisionCourseInfo> out;
    for (int i = 1; i <= count; ++i) out << course(i, org);
    return out;
}

inline QString jsonOf(const Lyn::SupervisionCourseInfo& c) {
    // QJsonValue has no constructor for unsigned integers, hence the casts to qint64.
    const QJsonObject o{{"room_id", c.room_id},         {"course_id", c.course_id},
                        {"nick_name", c.nick_name},     {"subject", c.subject},
                        {"course_time", static_cast<qint64>(c.course_time)},
                        {"host_uid", static_cast<qint64>(c.host_uid)},
                        {"grade", c.grade},             {"dept_id", c.dept_id},
                        {"host_phone", c.host_phone},   {"org_id", c.org_id}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Keeps the order of the list, so a comparison checks the sequence as well as the content.
inline QStringList idsOf(const QList<Lyn::SupervisionCourseInfo>& list) {
    QStringList ids;
    for (const auto& c : list) ids << c.course_id;
    return ids;
}

}  // namespace SkyvaneSupervisionTest
