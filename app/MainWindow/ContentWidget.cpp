/*
 * Builds four pages and shows one at a time in a stack under a title bar. The pages sit in a map
 * keyed by page number, which both the stack order and transTo rely on. The two schedule pages and
 * their manager come from hook functions that may be unset, so each hook is tested before it is
 * called. A page switch goes through transTo, which prepares the target page, stops the device
 * tests if needed and only then changes the stack.
 */
#include "MainWindow/ContentWidget.h"

#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "Base/ServerConfig.h"
#include "Common/ui/CommonTitleBar.h"
#include "MainWindow/DeviceDetectView.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/FileSystem/FileSystemWidget.h"
#include "update/PVersionInfo.h"

namespace Lyn {

namespace {

const char* const kTitleName = "ContentWidgetTitle";

// A page another area builds; an empty page while that area is missing.
QWidget* pageOr(QWidget* built, QWidget* parent) {
    if (built) return built;
    auto* empty = new QFrame(parent);
    empty->setObjectName(QStringLiteral("ContentWidgetEmptyPage"));
    return empty;
}

}  // namespace

ContentWidget::ContentWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ContentWidget"));
    // The argument picks the kind of schedule page: 0 for Upcoming, 1 for History. Without the
    // hook a plain frame takes the slot, so the map has an entry for each page number.
    auto schedule = [this](int type) {
        return pageOr(MainWindowUiHooks::createScheduleView ? MainWindowUiHooks::createScheduleView(type, this)
                                                            : nullptr,
                      this);
    };
    m_pages.insert(Upcoming, schedule(0));
    m_pages.insert(History, schedule(1));
    auto* cloudFiles = new FileSystemWidget(this);
    cloudFiles->setTitle();
    m_pages.insert(CloudFiles, cloudFiles);
    m_pages.insert(DeviceCheck, new DeviceDetectView(this));

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new CommonTitleBar(nullptr);
    m_titleBar->setFixedHeight(kTitleHeight);
    m_titleBar->setObjectName(QString::fromLatin1(kTitleName));
    m_stack = new QStackedWidget(nullptr);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // QMap iterates in ascending key order, so a page's stack index equals its Page value;
    // setCurrentIndex(Upcoming) depends on that. Page numbers must stay gapless from 0.
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) m_stack->addWidget(it.value());
    m_stack->setCurrentIndex(Upcoming);
    m_titleBar->SetTitle(getContentTitle(QString()));
    layout->addWidget(m_titleBar);
    layout->addWidget(m_stack);
    setLayout(layout);

    if (DeviceDetectView* devices = deviceDetectView()) {
        connect(devices, &DeviceDetectView::deviceDetectedFlagChanged, this,
                &ContentWidget::deviceDetectedFlagChanged);
    }
    if (MainWindowUiHooks::createScheduleViewManager) {
        m_scheduleManager =
            MainWindowUiHooks::createScheduleViewManager(this, m_pages.value(Upcoming), m_pages.value(History));
    }
    if (m_scheduleManager && MainWindowUiHooks::scheduleViewManagerSetCurrentView) {
        MainWindowUiHooks::scheduleViewManagerSetCurrentView(m_scheduleManager, m_pages.value(Upcoming));
    }
    // createScheduleView is tested too, because without it the History page is only the empty
    // frame, not a schedule view.
    if (MainWindowUiHooks::scheduleViewRefresh && MainWindowUiHooks::createScheduleView) {
        MainWindowUiHooks::scheduleViewRefresh(m_pages.value(History));
    }
}

// Drops the pointers only; the pages are children of the stack and Qt deletes them with it.
ContentWidget::~ContentWidget() { m_pages.clear(); }

DeviceDetectView* ContentWidget::deviceDetectView() const {
    return qobject_cast<DeviceDetectView*>(m_pages.value(DeviceCheck));
}

QString ContentWidget::getContentTitle(const QString& title) {
    const ServerConfig& config = ServerConfig::GetInstance();
    // In the PD environment the title stays as given. Elsewhere environment and version follow it:
    // an empty title, "qa" and "1.2" give "QA 1.2".
    if (config.GetEnv() == ServerConfig::PD) return title;
    return title + config.GetEnvStr().toUpper() + QLatin1Char(' ') +
           PVersionInfo::getAppVerionInfo().fullVersionString();
}

void ContentWidget::setTitleObjectName(const QString& name) {
    if (m_titleBar->objectName() == name) return;
    m_titleBar->setObjectName(name);
    // Qt does not match style sheet rules again when an object name changes, so the style is
    // removed and applied anew.
    m_titleBar->style()->unpolish(m_titleBar);
    m_titleBar->style()->polish(m_titleBar);
}

void ContentWidget::transTo(int type) {
    // An unknown number changes nothing, and the current page stays.
    if (!m_pages.contains(type)) return;
    m_titleBar->SetTitle(getContentTitle(QString()));
    switch (type) {
        case Upcoming:
        case History:
            if (m_scheduleManager && MainWindowUiHooks::scheduleViewManagerSetCurrentView) {
                MainWindowUiHooks::scheduleViewManagerSetCurrentView(m_scheduleManager, m_pages.value(type));
            }
            break;
        case DeviceCheck:
            if (DeviceDetectView* devices = deviceDetectView()) devices->Refresh();
            break;
        default:
            break;
    }
    setTitleObjectName(QString::fromLatin1(kTitleName));
    // Runs on a switch between two other pages as well, such as Upcoming to History, so Stop must
    // bear repeated calls.
    if (type != DeviceCheck) {
        if (DeviceDetectView* devices = deviceDetectView()) devices->Stop();
    }
    m_stack->setCurrentWidget(m_pages.value(type));
}

void ContentWidget::forwardToSchedule() {
    if (MainWindowUiHooks::createScheduleView && MainWindowUiHooks::scheduleViewJumpTo) {
        MainWindowUiHooks::scheduleViewJumpTo(m_pages.value(Upcoming));
    }
}

}  // namespace Lyn
