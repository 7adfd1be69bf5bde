#pragma once

#include <QFrame>
#include <QMap>

class QStackedWidget;

namespace Lyn {

class CommonTitleBar;
class DeviceDetectView;

// The main window's right-hand area: a title strip above the four pages (upcoming courses, history,
// cloud files, device check), one shown at a time. Keeps the schedule pages' refresh bookkeeping and
// stops the device tests whenever their page is left.
class ContentWidget : public QFrame {
    Q_OBJECT

public:
    enum Page : int { Upcoming = 0, History = 1, CloudFiles = 2, DeviceCheck = 3 };
    static constexpr int kTitleHeight = 36;

    explicit ContentWidget(QWidget* parent);
    ~ContentWidget() override;

    void transTo(int type);
    static QString getContentTitle(const QString& title);
    void setTitleObjectName(const QString& name);

    CommonTitleBar* titleBar() const { return m_titleBar; }
    QStackedWidget* stack() const { return m_stack; }
    QWidget* page(int index) const { return m_pages.value(index); }
    DeviceDetectView* deviceDetectView() const;
    QObject* scheduleManager() const { return m_scheduleManager; }

signals:
    void deviceDetectedFlagChanged();

public slots:
    void forwardToSchedule();

private:
    CommonTitleBar* m_titleBar = nullptr;
    QStackedWidget* m_stack = nullptr;
    QMap<int, QWidget*> m_pages;
    QObject* m_scheduleManager = nullptr;
};

}  // namespace Lyn
