#pragma once

#include <QDebug>
#include <QList>
#include <QString>

#include "SupervisionWindow/Data/SupervisionPageManager.h"

namespace Lyn {

// The courses of the full list that match the filter bar's record, paged like the full list. While a
// filter is in force (a record with any condition was applied) the window's pages, page moves and
// pushes are the filtered set's: a pushed course joins it only when it matches the record.
class SupervisionFilteredData : public SupervisionPageManager {
    Q_OBJECT

public:
    // The filter record of the filter bar.
    struct Data {
        QList<int> dept_id_list;  // empty: any department
        int subject_id = 0;       // 0: any subject
        int grade_id = 0;         // 0: any grade
        QString content;          // empty: no text condition (nick name or host phone, case-sensitive)

        bool operator==(const Data& other) const;
        bool operator!=(const Data& other) const { return !(*this == other); }
        // No condition at all: every course passes.
        bool isTrivial() const;
        QString toLogString() const;
    };

    // The marker value while a filter is in force.
    static constexpr int kInForce = 1;

    explicit SupervisionFilteredData(QObject* parent = nullptr);

    // Keeps the courses of all that match filter and announces the first page of them. A filter equal to
    // the last one applied changes nothing, unless force (a new fetch re-applies the filter in force).
    void doFilter(const QList<SupervisionCourseInfo>& all, const Data& filter, bool force = false);
    bool isEnabled() const { return m_marker > 0; }
    void setEnabled() { m_marker = kInForce; }
    // Out of force: the marker drops and the kept courses go, the last record with them; no signal.
    void setDisabled();
    const Data& filterData() const { return m_filterData; }
    // Whether a course passes every test of filter; logs the first failing test.
    static bool matches(const SupervisionCourseInfo& info, const Data& filter);

public slots:
    void onCourseStarted(const Lyn::SupervisionCourseInfo& info) override;
    void onCourseFinished(const Lyn::SupervisionCourseInfo& info) override;

private:
    int m_marker = -1;
    Data m_filterData;
};

QDebug operator<<(QDebug stream, const SupervisionFilteredData::Data& data);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::SupervisionFilteredData::Data)
