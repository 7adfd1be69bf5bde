#pragma once

#include <QMap>
#include <QPointer>
#include <memory>

#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"

class QTimer;

namespace Lyn {

class CustomWebEngineView;
class H5CWSchemeHandler;
class H5CWSyncCommand;
class H5CWToolbar;
class H5CWUrlInterceptor;
class LayerBoardView;
class LoadFailPanel;

// The H5 courseware view: an interactive HTML lesson with pages in a web view, a paged board over it
// and a small page bar. The page tells its state through bridge requests (caught by the interceptor on
// its page), we drive it through window.qor_bridge.sendMessage; the page state goes to the room under
// the courseware id and other members' states are applied here.
class H5CWView : public CoursewareBaseWidget {
    Q_OBJECT
public:
    H5CWView(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~H5CWView() override;

    void SetOperable(bool operable) override;
    void HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) override;
    void HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) override;
    void Sync() override;
    void CloseContext() override;
    bool toolBarShouldFaded() const override;
    virtual void loadCourseware();

    void GotoPage(int page);
    void GotoNext();
    void GotoPrev();
    void CreateNew();
    void CopyCurrent();
    void ApplyPendingSyncCmd();

    CustomWebEngineView* webView() const { return web_view_; }
    H5CWToolbar* pageToolbar() const { return page_toolbar_; }
    QWidget* proxyWidget() const { return proxy_widget_; }
    LayerBoardView* boardOverlay() const;
    H5CWUrlInterceptor* urlInterceptor() const { return url_interceptor_; }
    LoadFailPanel* loadFailPanel() const { return load_fail_panel_; }
    int totalPages() const { return total_pages_; }
    int currentPage() const { return curr_page_; }
    QString slideUuid() const { return slide_uuid_; }
    bool isPlayerReady() const { return is_player_ready_; }
    bool hasPendingSyncCmd() const { return pending_sync_cmd_ != nullptr; }
    // The page a pending state sent the player to; -1 when nothing is awaited.
    int awaitedPage() const { return awaited_page_; }
    // How long the player may take to report the page a pending state sent it to.
    static constexpr int kAwaitedPageMs = 10000;
    void setAwaitedPageMs(int ms);

public slots:
    void OnNextClicked();
    void OnPrevClicked();
    void OnPageChanged(int page_num);
    void OnCreateNewClicked();
    void OnCopyClicked();
    void OnUrlRequest(QString type, QMap<QString, QString> param_map);
    void OnLoadFinished();
    void OnStateChange(int total_pages, int curr_page, QString slide_uuid);
    void HandleH5CWSyncCmd(Lyn::H5CWSyncCommand* h5cw_sync_cmd);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Loads url when it is a courseware host's; otherwise the load-fail panel and a log line.
    bool loadCoursewareUrl(const QUrl& url);

    CustomWebEngineView* web_view_ = nullptr;
    H5CWToolbar* page_toolbar_ = nullptr;
    QWidget* proxy_widget_ = nullptr;  // the input overlay

private:
    void runScript(const QString& script);
    void writeState(int flag);
    void showLoadFail();
    void stopAwaitingPage(const char* why);

    int total_pages_ = 0;
    int curr_page_ = 0;
    QString slide_uuid_;
    bool is_player_ready_ = false;
    bool is_applying_ = false;
    // The page a pending state sent the player to: nothing is published until the page is there.
    int awaited_page_ = -1;
    QTimer* awaited_page_timer_ = nullptr;
    std::shared_ptr<BaseCmd> pending_sync_cmd_;
    H5CWSchemeHandler* scheme_handler_ = nullptr;
    H5CWUrlInterceptor* url_interceptor_ = nullptr;
    LoadFailPanel* load_fail_panel_ = nullptr;
};

}  // namespace Lyn
