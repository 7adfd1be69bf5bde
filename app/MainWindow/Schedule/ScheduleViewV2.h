#pragma once

#include <QFrame>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CreateTrialResponse.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace Lyn {

class AppStatusListener;
class CourseHttpHelper;
class CourseListBaseWidget;
class ScheduleEditBox;

// One schedule page of the main window: a title bar (title picture, entry box, refresh button; on the
// upcoming page also the trial-class button and, for staff with the monitor right, the supervision
// button) above the course list page. GUI thread only.
class ScheduleViewV2 : public QFrame {
    Q_OBJECT

public:
    enum ViewType : int { FutureView = 0, HistoryView = 1 };
    static constexpr int kRefreshDelayMs = 200;
    static constexpr int kToastMs = 3000;

    // list: the course list page to show (tests give their own); none builds the one of the view type.
    explicit ScheduleViewV2(ViewType type, QWidget* parent = nullptr, CourseListBaseWidget* list = nullptr);

    void Refresh();
    void jumpTo();
    void openTrialClassEntrance();
    void closeTrialClassEntrance();

    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty = true) { m_dirty = dirty; }
    ViewType viewType() const { return m_type; }
    ScheduleEditBox* editBox() const { return m_editBox; }
    QPushButton* refreshButton() const { return m_refreshBtn; }
    QPushButton* triesButton() const { return m_triesBtn; }
    QPushButton* supervisionButton() const { return m_supervisionBtn; }
    CourseListBaseWidget* listPage() const { return m_list; }
    CourseHttpHelper* trialClient() const { return m_trialHttp; }
    QTimer* refreshTimer() const { return m_refreshTimer; }

    // Blanks and tabs go wherever they stand.
    static QString stripBlanks(const QString& text);

public slots:
    void onRefreshBtnClicked();
    void onRefreshTimeout();
    void onInviteCodeEntered();
    void onTriesBtnClicked();
    void onCreateTrialDone(QSharedPointer<Lyn::CreateTrialResponse> pResp);
    void onCreateTrialNetError(int code, QString msg);
    void onSupervisionBtnClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTitleBar(QFrame* titleBar);

    ViewType m_type;
    ScheduleEditBox* m_editBox;
    QPushButton* m_refreshBtn;
    CourseListBaseWidget* m_list;
    CourseHttpHelper* m_trialHttp;
    QTimer* m_refreshTimer;
    QHBoxLayout* m_titleLayout = nullptr;
    QPushButton* m_triesBtn = nullptr;
    bool m_dirty = true;
    AppStatusListener* m_appStatus;
    // Upcoming page of a user with the monitor right only, decided when the page is built.
    QPushButton* m_supervisionBtn = nullptr;
};

}  // namespace Lyn
