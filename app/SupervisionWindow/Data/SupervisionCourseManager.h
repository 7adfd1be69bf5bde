#pragma once

#include "SupervisionWindow/Data/SupervisionFilteredData.h"
#include "SupervisionWindow/Data/SupervisionPageManager.h"

namespace Lyn {

// The one course source of the supervision window: the pages of every running course of the chosen
// organisation, plus the filtered set of the filter bar's record, whose announcements it passes on as
// its own. While a filter is in force the pages shown, the page moves and the pushed courses are the
// filtered set's; the full list stays current underneath, and every new fetch re-applies the filter.
class SupervisionCourseManager : public SupervisionPageManager {
    Q_OBJECT

public:
    explicit SupervisionCourseManager(QObject* parent = nullptr);

    // A record with any condition puts it in force over the full list; an all-trivial one cancels it.
    void setFilterData(const SupervisionFilteredData::Data& data);
    // Back to the full list, announced from its first page.
    void cancelFilter();
    // Asks for the running courses of orgId (-1: every organisation the user supervises).
    void startFetchData(int orgId);

    SupervisionFilteredData* filteredData() const { return m_filtered; }
    bool isFilterInForce() const { return m_filtered->isEnabled(); }
    void initPageMate(const QVector<Lyn::SupervisionCourseInfo>& courses) override;

public slots:
    void gotoNextPage() override;
    void gotoPrevPage() override;
    void onCourseStarted(const Lyn::SupervisionCourseInfo& info) override;
    void onCourseFinished(const Lyn::SupervisionCourseInfo& info) override;

private:
    SupervisionFilteredData* m_filtered = nullptr;
};

}  // namespace Lyn
