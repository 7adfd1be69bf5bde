#pragma once

#include <QMetaType>
#include <QPointer>
#include <QVector>
#include <memory>

#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommand.h"
#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommandFactory.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/Canvas/PPT/PPTSyncInfo.h"

class QFrame;
class QTimer;
class QWebChannel;

namespace Lyn {

class CustomWebEngineView;
class LayerBoardView;
class LoadFailPanel;
class PageToolbarView;
class PPTScriptCommand;
class PPTWebEngineRecoveryHelper;
class PPTWebEngineSwitcher;
class WebEngineJsContext;

// The slides courseware view: a deck converted on the server into a script player, shown in a web view
// with a paged board over it (one board page per slide) and the page bar below, and kept at one
// (slide, step) on every member's machine through the room's key-value store. Media inside slides and
// animation triggers travel as control messages. The page talks to us through the channel object
// "context"; we drive it with short scripts. The web view exists only while the view is switched in.
class PPTWebEngineView : public CoursewareBaseWidget {
    Q_OBJECT
public:
    struct PPTInitInfo {
        int total_slides = 0;
        int width = 0;
        int height = 0;
        int total_time = 0;
        bool event_trigger = false;
        int version = 0;
    };
    struct PPTProgressInfo {
        int step = -1;
        int slide = -1;
        bool report_progress = false;
    };

    PPTWebEngineView(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~PPTWebEngineView() override;

    void SetOperable(bool operable) override;
    void SetSlideOperable(bool operable) override;
    void HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) override;
    void HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) override;
    void Sync() override;
    void OnCWConverted(const QString& url) override;
    void OnBringToFront() override;
    void OnBringToBackground() override;
    std::shared_ptr<CWMetaSyncCmd> CWMetaData() const override;

    void createWebView();
    void startupWebView();
    void destroyWebView();
    void loadNetworkUrl(const QString& url);
    void loadLocalHtml(const QString& dir);
    void UpdateWebViewState();

    void runGotoCommand(int slide, int step, bool sync);
    void runCommand(PPTScriptCommandFactory::CommandType type, bool need_sync, int a, int b);

    void HandlePPTSyncCmd(PPTSyncCommand* cmd);
    void HandleTriggerSyncCmd(const PPTTriggerSyncCommand* cmd);
    void SyncVideoState(const QString& id, bool is_play, double pos);
    void SyncTriggerEvent(int id);
    void SetPPTMediaState(const QString& id, bool is_play, double pos_ms);
    void PPTTriggerEvent(int id);
    void stopMediaAndSync();

    // The page's function calls as scripts (the media id as a script string literal, never pasted).
    static QString mediaStateScript(const QString& id, bool is_play, double pos_ms);
    static QString activeClickScript(int slide);
    // A zip deck is driven by its own page function instead of the player's interface.
    bool isZipDeck() const;

    CustomWebEngineView* webView() const { return web_view_.data(); }
    QWebChannel* webChannel() const { return web_channel_; }
    WebEngineJsContext* jsContext() const { return js_context_; }
    QFrame* contentFrame() const { return content_frame_; }
    PageToolbarView* pageToolbar() const { return ppt_toolbar_; }
    LayerBoardView* layerBoard() const;
    LoadFailPanel* loadFailPanel() const { return load_fail_panel_; }
    QWidget* inputOverlay() const { return input_overlay_; }
    PPTSyncInfo& syncInfo() { return sync_info_; }
    PPTScriptCommandFactory& commandFactory() { return cmd_factory_; }
    PPTWebEngineRecoveryHelper* recoveryHelper() const { return recovery_helper_; }
    PPTWebEngineSwitcher* switcher() const { return m_switcher; }
    PPTScriptCommand* currentCommand() const { return script_cmd_.data(); }
    PPTInitInfo initInfo() const { return ppt_init_info_; }
    PPTProgressInfo progressInfo() const { return ppt_progress_info_; }
    PPTSyncCommand pendingTarget() const { return pending_target_; }
    bool isLoadingEnd() const { return is_loading_end_; }
    bool isWaitingTarget() const { return is_waiting_target_; }
    // How long the wait for the room's position may last once the page was sent there.
    static constexpr int kTargetWaitMs = 10000;
    void setTargetWaitMs(int ms);
    bool isPlaying() const { return is_playing_; }
    // A slide's click count as the page answered, kUnknownClickCount where its answer was refused.
    static constexpr int kUnknownClickCount = -1;
    const QVector<int>& clickCounts() const { return click_counts_; }

    int currentSlide() const { return ppt_progress_info_.slide; }
    int currentStep() const { return ppt_progress_info_.step; }
    // The click count the page gave for a slide (from 1); 0 for one it has not given (yet) or refused.
    int clickCount(int slide) const;

signals:
    void signal_pptInitInfo(Lyn::PPTWebEngineView::PPTInitInfo init_info);
    void signal_pptLoadingStart();
    void signal_pptLoadingEnd();
    void signal_pptSlideChange(int slide);
    void signal_pptMoveToNextAnim(int step);
    void signal_pptMoveToPreAnim(int step);
    void signal_pptProgressChange();
    void signal_pptPlayingStart();
    void signal_pptPlayingEnd();
    void signal_pptSlideEnd(int slide, int pres_end);
    void signal_pptSlideOutlineLoad();
    void signal_pptMediaState(QString id, bool is_play, double pos);
    void signal_pptProgressInfo(int slide, int step, bool report_progress);
    void signal_pptTriggerEvent(int id);

public slots:
    void onScriptCommandFinished();
    void OnTitleChange(QString title);
    void OnLoadFinished(bool succeed);
    void OnWebViewContextMenuEvent();
    void OnPageChanged(int page);
    void OnRecvJSMsg(QString msg);
    void OnPPTInitInfo(Lyn::PPTWebEngineView::PPTInitInfo init_info);
    void OnPPTLoadingEnd();
    void OnPPTPlayingStart();
    void OnPPTPlayingEnd();
    void OnPPTMediaState(QString id, bool is_play, double pos);
    void OnPPTProgressInfo(int slide, int step, bool report_progress);
    void OnPPTTriggerEvent(int id);
    void OnCacheMiss() override;
    void OpenFileOnDownloadSucceed(const QString& file_path) override;
    void slotPreTrigger();
    void slotNextTrigger();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Init();
    void runScript(const QString& script);
    // One step on from the current position by the click counts; atEndStops keeps the last step of the
    // last slide where it is.
    void stepForward(bool atEndStops);
    void askClickCounts(int total_slides);
    void setWebViewEnabled(bool enabled);
    bool overlayEvent(QEvent* event);
    // The room's position as a target to wait for: within the protocol's limits and, once the page has
    // told them, within the deck's slides and their click counts.
    bool isReachableTarget(const PPTSyncCommand& target) const;
    void setCommand(PPTScriptCommand* command);
    // Ends the wait for the room's position without the page having reported it there.
    void giveUpTarget(const char* why);

    bool is_loading_end_ = false;
    bool is_playing_ = false;
    bool is_waiting_target_ = false;
    // The command that sends the page to the pending target; it finishes only there.
    QPointer<PPTScriptCommand> target_cmd_;
    QTimer* target_timer_ = nullptr;
    QPointer<CustomWebEngineView> web_view_;
    WebEngineJsContext* js_context_ = nullptr;
    QPointer<QWidget> input_overlay_;
    QVector<int> click_counts_;
    // Bumped at every init and whenever the web view goes: click-count answers of an older round are
    // dropped.
    quint64 click_count_round_ = 0;
    PPTInitInfo ppt_init_info_;
    PPTProgressInfo ppt_progress_info_;
    PPTSyncCommand pending_target_;
    PageToolbarView* ppt_toolbar_ = nullptr;
    LoadFailPanel* load_fail_panel_ = nullptr;
    QWebChannel* web_channel_ = nullptr;
    PPTSyncInfo sync_info_;
    QPointer<PPTScriptCommand> script_cmd_;
    PPTWebEngineRecoveryHelper* recovery_helper_ = nullptr;
    PPTWebEngineSwitcher* m_switcher = nullptr;
    PPTScriptCommandFactory cmd_factory_;
    QFrame* content_frame_ = nullptr;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::PPTWebEngineView::PPTInitInfo)
Q_DECLARE_METATYPE(Lyn::PPTWebEngineView::PPTProgressInfo)
