#pragma once

#include <QList>
#include <QString>

#include "Common/ui/ShadowDlg.h"
#include "Http/Supervision/GetOrgConfReponse.h"
#include "Http/Supervision/SupervisionCourseInfo.h"
#include "SupervisionWindow/Data/SupervisionFilteredData.h"

class QFrame;
class PSupervisionFilterToolbar;

namespace Lyn {

class ClassroomLauncher;
class SupervisionCourseManager;
class SupervisionHttpHelper;
class SupervisionListView;
class SupervisionPageSelector;
class SupervisionPeekerService;

// The staff window of the organisation's running classes: the filter band, a page of live host
// thumbnails and the page selector; a thumbnail enters its class through the class launcher. At most one
// exists; it deletes itself when closed. GUI thread only.
//
// Close order matters: the peek client calls into the thumbnail service and the list from its own
// threads, so it is destroyed in the close event, before any of them goes.
class SupervisionWindow : public ShadowDlg {
public:
    explicit SupervisionWindow(QWidget* parent = nullptr);
    ~SupervisionWindow() override;

    static void showSupervisionWindow();
    static void closeSupervisionWindow();
    static SupervisionWindow* currentSupervisionWindow();
    static bool supervisionWindowExist();
    static int windowTopSpacing() { return 50; }
    static int windowTitleBarHeight() { return 34; }
    static int windowBottomSpacing() { return 0; }

    // Parts, for the tests.
    SupervisionListView* listView() const { return m_listView; }
    SupervisionPageSelector* pageSelector() const { return m_pageSelector; }
    SupervisionCourseManager* courseManager() const { return m_courseManager; }
    SupervisionPeekerService* peekerService() const { return m_peekerService; }
    SupervisionHttpHelper* httpHelper() const { return m_httpHelper; }
    ClassroomLauncher* launcher() const { return m_launcher; }
    PSupervisionFilterToolbar* filterToolbar() const { return m_filterToolbar; }
    QFrame* emptyStateWidget() const { return m_emptyWidget; }
    QFrame* waitMask() const { return m_waitMask; }
    bool isInitialLoading() const { return m_initialLoading; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initUI();
    void createConnections();
    void onFilterDataChanged(const Lyn::SupervisionFilteredData::Data& data);
    void onOrgChanged(int orgId);
    void showNetErrorAndClose();
    void onPageMateChanged(int currentPage, int totalPage, const QList<Lyn::SupervisionCourseInfo>& courses);
    void onOrgConfFinished(const Lyn::GetOrgConfReponse& resp, bool ok);
    void onFetchServiceHostFinished(const QString& address);
    void onEnterRoomFailed(const QString& message);
    void onCourseSelected(const QString& courseId);
    void showEmptyStateWidget();
    void hideEmptyStateWidget();
    void showWaitEnterRoomMask();
    void hideWaitEnterRoomMask();
    void showInitLoadingState();
    void hideInitLoadingState();
    void moveSubWidget();

    SupervisionListView* m_listView = nullptr;
    SupervisionPageSelector* m_pageSelector = nullptr;
    SupervisionCourseManager* m_courseManager = nullptr;
    SupervisionPeekerService* m_peekerService = nullptr;
    SupervisionHttpHelper* m_httpHelper = nullptr;
    ClassroomLauncher* m_launcher = nullptr;
    QFrame* m_emptyWidget = nullptr;
    QFrame* m_waitMask = nullptr;
    PSupervisionFilterToolbar* m_filterToolbar = nullptr;
    bool m_initialLoading = true;
    // One net-error box at a time: the address and the course fetch may both fail.
    bool m_netErrorShown = false;
};

}  // namespace Lyn
