#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "MainWindow/Schedule/ScheduleViewV2.h"

namespace Lyn {

class CourseDataHolder;

// Keeps the two schedule pages current without reloading a page nobody looks at: the shown page
// reloads at once, the hidden one is marked to reload when it is shown next. Hears courses that end or
// change in the course store and the push channel's login answer after a reconnection. GUI thread only.
class ScheduleViewManager : public QObject {
    Q_OBJECT

public:
    static constexpr int kToastMs = 3000;

    // store: the upcoming courses heard; none means CourseDataHolder::getInstance().
    explicit ScheduleViewManager(QObject* parent, CourseDataHolder* store = nullptr);

    // The main window's content area lies below the schedule's libraries; the program hands it the
    // schedule pages and this switcher through its shell calls once, before the main window is built.
    static void plugIntoContentArea();

    void setFutureView(Lyn::ScheduleViewV2* page);
    void setHistoryView(Lyn::ScheduleViewV2* page);
    void setCurrentView(QWidget* page);

    ScheduleViewV2* currentView() const { return m_current; }

public slots:
    void onCourseOver();
    void onloginNotify(QString json);

private:
    QPointer<ScheduleViewV2> m_future;
    QPointer<ScheduleViewV2> m_history;
    QPointer<ScheduleViewV2> m_current;
};

}  // namespace Lyn
