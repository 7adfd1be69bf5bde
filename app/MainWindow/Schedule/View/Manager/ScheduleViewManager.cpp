/*
 * Routes course and login events to the two schedule pages, reloading one and marking the other.
 * The current page, set by setCurrentView, decides which is which, and a mark left on a hidden
 * page is honoured when that page becomes current. The pages are held by QPointer, so a destroyed
 * page reads as null and the handlers return early. plugIntoContentArea fills the main window's
 * hooks with functions that create and drive these objects through plain QWidget and QObject
 * pointers.
 */
#include "MainWindow/Schedule/View/Manager/ScheduleViewManager.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "Base/Locale.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/ToastWidget.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/ScheduleViewV2.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

namespace Lyn {

ScheduleViewManager::ScheduleViewManager(QObject* parent, CourseDataHolder* store) : QObject(parent) {
    CourseDataHolder* courses = store ? store : CourseDataHolder::getInstance();
    connect(courses, &CourseDataHolder::courseOver, this, &ScheduleViewManager::onCourseOver);
    connect(courses, &CourseDataHolder::courseUpdated, this, [this] { onCourseOver(); });
    connect(WebSocketJobDispatcher::getInstance(), &WebSocketJobDispatcher::loginResponseNotify, this,
            &ScheduleViewManager::onloginNotify);
}

void ScheduleViewManager::plugIntoContentArea() {
    MainWindowUiHooks::createScheduleView = [](int type, QWidget* parent) -> QWidget* {
        // Type 0 is the page of upcoming courses; every other value gives the history page.
        return new ScheduleViewV2(type == 0 ? ScheduleViewV2::FutureView : ScheduleViewV2::HistoryView, parent);
    };
    MainWindowUiHooks::scheduleViewRefresh = [](QWidget* view) {
        // The cast gives null for a null pointer or a widget of another class, and the call then
        // does nothing.
        if (auto* page = qobject_cast<ScheduleViewV2*>(view)) page->Refresh();
    };
    MainWindowUiHooks::scheduleViewJumpTo = [](QWidget* view) {
        if (auto* page = qobject_cast<ScheduleViewV2*>(view)) page->jumpTo();
    };
    MainWindowUiHooks::createScheduleViewManager = [](QObject* parent, QWidget* future, QWidget* history) -> QObject* {
        auto* manager = new ScheduleViewManager(parent);
        manager->setFutureView(qobject_cast<ScheduleViewV2*>(future));
        manager->setHistoryView(qobject_cast<ScheduleViewV2*>(history));
        return manager;
    };
    MainWindowUiHooks::scheduleViewManagerSetCurrentView = [](QObject* manager, QWidget* view) {
        if (auto* switcher = qobject_cast<ScheduleViewManager*>(manager)) switcher->setCurrentView(view);
    };
}

void ScheduleViewManager::setFutureView(ScheduleViewV2* page) { m_future = page; }

void ScheduleViewManager::setHistoryView(ScheduleViewV2* page) { m_history = page; }

void ScheduleViewManager::setCurrentView(QWidget* page) {
    if (!m_future || !m_history) return;
    // Any widget other than the future page selects the history page.
    m_current = page == m_future.data() ? m_future : m_history;
    if (m_current->isDirty()) m_current->Refresh();
}

void ScheduleViewManager::onCourseOver() {
    if (!m_history) return;
    // Before the first setCurrentView nothing is current, so the history page is only marked.
    if (m_history == m_current) {
        RUV_LOG_INFO(QStringLiteral("m_historyView Refresh"));
        m_history->Refresh();
    } else {
        RUV_LOG_INFO(QStringLiteral("m_historyView setDirty"));
        m_history->setDirty(true);
    }
}

void ScheduleViewManager::onloginNotify(QString json) {
    const QJsonObject obj = QJsonDocument::fromJson(json.toUtf8()).object();
    if (!obj.contains(QLatin1String("start_seq")) || !obj.contains(QLatin1String("reconnect"))) return;
    // Only start_seq 0 together with reconnect 1 goes on; 5 and 1 returns. The default of -1 keeps
    // a start_seq that is not a number from passing as 0.
    if (obj.value(QLatin1String("start_seq")).toInt(-1) != 0 || obj.value(QLatin1String("reconnect")).toInt() != 1) {
        return;
    }
    ScheduleViewV2* other = m_current == m_future ? m_history.data() : m_future.data();
    if (!m_current || !other) return;
    ToastWidget::Display(m_current, Locale::Text("IDS_SCHEDULE_REFRESH"), kToastMs);
    m_current->Refresh();
    other->setDirty(true);
}

}  // namespace Lyn
