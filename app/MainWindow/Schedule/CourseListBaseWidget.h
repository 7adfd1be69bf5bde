#pragma once

#include <QFrame>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CreateTrialResponse.h"
#include "Http/Course/JoinCourseResponse.h"

class QStackedWidget;

namespace Lyn {

class CourseHttpHelper;
class CourseTreeWidget;
class NetStatusListener;
class TipPanel;

// The body of a schedule page: the course tree, or the tip panel in its place while loading, when the
// list is empty and when the network failed; starts trial classes from the tip panel. The upcoming and
// the past list derive from it. GUI thread only.
class CourseListBaseWidget : public QFrame {
    Q_OBJECT

public:
    enum CourseListState : int { StateReady = 0, StateNetError = 2 };
    static constexpr int kToastMs = 3000;
    // The service's answer when trial classes are asked for too often.
    static constexpr int kTrialTooFrequent = 50;

    explicit CourseListBaseWidget(QWidget* parent = nullptr);
    ~CourseListBaseWidget() override;

    virtual void refreshImpl() = 0;
    virtual void procEditRequest(const QString& text);
    virtual void jumpTo();
    virtual void raiseIntactTree();
    virtual void resetTree();
    virtual CourseTreeWidget* createIntactTree() = 0;
    virtual void setNoClassTipPanel() = 0;

    void refresh();
    void setTipPanelButtonDisabled(bool disabled);
    void setCurrentTreeWidget(const Lyn::CourseTreeWidget* tree);

    // Through the main window, which refuses while a class window is open.
    static void enterRoom(const Lyn::CourseInfo& course);
    static void enterRoomReplay(const Lyn::CourseInfo& course);

    // The wait text for trial classes asked for too often; minuteKey names the minute unit.
    static QString trialWaitMessage(int tryInterval, const char* minuteKey);

    CourseListState state() const { return m_state; }
    // The loading panel shows: a refresh is under way.
    bool isLoading() const;
    TipPanel* tipPanel() const { return m_tipPanel; }
    QStackedWidget* stack() const { return m_stack; }
    CourseTreeWidget* courseTree() const { return m_tree; }
    CourseHttpHelper* http() const { return m_http; }
    NetStatusListener* netListener() const { return m_netListener; }

signals:
    void statusChanged(Lyn::CourseListBaseWidget::CourseListState state);
    void closeTrialEntrance();
    void openTrialEntrance();
    void sigTreeRefreshDone();
    // A refresh ended without a tree (network failure or error answer): the page may retry by hand.
    void sigRefreshFailed();

public slots:
    void OnJoinCourseReply(QSharedPointer<Lyn::JoinCourseResponse> pResp);
    void OnJoinCourseNetError(int code, const QString& msg);
    void OnTryClicked();
    void OnCreateTrialReply(QSharedPointer<Lyn::CreateTrialResponse> pResp);
    void OnCreateTrialNetError(int code, const QString& msg);
    void onRefreshDone();
    void onRefreshNetError(int code, const QString& msg);
    void onRespondError(int code);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Shows the network-error panel (state 2), with the text given or the panel's own.
    void showErrorPanel(const QString& text = QString());
    virtual void onTreeCreated(CourseTreeWidget* tree);

    QStackedWidget* m_stack;
    TipPanel* m_tipPanel;
    CourseHttpHelper* m_http;
    NetStatusListener* m_netListener;
    CourseListState m_state = StateReady;
    CourseTreeWidget* m_tree = nullptr;
};

}  // namespace Lyn
