/*
 * Shows a converted slide deck in a web page and keeps its position in step with the room. The
 * page talks to it through a web channel: each message becomes a signal, and most handlers run a
 * turn later. User input and room commands become script commands, one at a time, which finish
 * when the page's progress reports say so. A position the room asked for is the pending target;
 * until the page reaches it, or it is given up, the page's own position is not published. The web
 * view comes and goes with the switcher, while the board, toolbar and channel stay.
 */
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineSettings>
#include <cmath>
#include <limits>

#include "ClassroomWindow/Board/Core/Layer/LayerBoardView.h"
#include "ClassroomWindow/Canvas/Base/ConvertingPanel.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCacheSolver.h"
#include "ClassroomWindow/Canvas/Base/DownloadStatusView.h"
#include "ClassroomWindow/Canvas/Base/LoadFailPanel.h"
#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommand.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEnginePage.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineRecoveryHelper.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineSwitcher.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceUrlMaker.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/WebEngineJsContext.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {

// These values are the message types the page sends, so they have to match the page's side and
// cannot be renumbered here alone.
enum PageMessageType {
    kMsgInitInfo = 1,
    kMsgLoadingStart = 2,
    kMsgLoadingEnd = 3,
    kMsgSlideChange = 4,
    kMsgNextAnim = 5,
    kMsgPreAnim = 6,
    kMsgProgressChange = 7,
    kMsgPlayingStart = 8,
    kMsgPlayingEnd = 9,
    kMsgSlideEnd = 10,
    kMsgOutlineLoad = 11,
    kMsgMediaState = 12,
    kMsgTriggerEvent = 13,
    kMsgProgressInfo = 14,
};

// Both ends belong to the range: 0 and the cap itself pass.
bool inRange(int value, int cap) { return value >= 0 && value <= cap; }

}  // namespace

// The factory just keeps the pointer here, so it can take a view that is still being built.
PPTWebEngineView::PPTWebEngineView(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : CoursewareBaseWidget(mode, info, parent), cmd_factory_(this) {
    cache_solver_->setAutoDownloadCache(true);
    Init();
}

// The web view has to go while the channel and the helpers still exist; Qt would delete the child
// objects only later, in the base class destructor.
PPTWebEngineView::~PPTWebEngineView() { m_switcher->switchOut(); }

void PPTWebEngineView::Init() {
    content_frame_ = new QFrame(this);
    const bool dark = PCourseManager::getInstance()->getCurrentCourse()->getInfo().board != 0;
    content_frame_->setObjectName(dark ? QStringLiteral("PPTWebEngineViewContentFrameBlack")
                                       : QStringLiteral("PPTWebEngineViewContentFrame"));
    content_frame_->setStyleSheet(dark ? QStringLiteral("#PPTWebEngineViewContentFrameBlack{background:#3E3E3E;}")
                                       : QStringLiteral("#PPTWebEngineViewContentFrame{background:#F6F6F6;}"));
    SetContentWidget(content_frame_);

    ppt_toolbar_ = new PageToolbarView(this);
    SetBottomBar(ppt_toolbar_);
    // The filter catches resizes of the frame, from which the place of the page is worked out
    // again.
    content_frame_->installEventFilter(this);

    js_context_ = new WebEngineJsContext(this);
    // The channel belongs to this widget and not to the web view, so it outlives a switch out and
    // is handed to the next page.
    web_channel_ = new QWebChannel(this);
    web_channel_->registerObject(QStringLiteral("context"), js_context_);

    // Ours, over the page: the keys and clicks of a deck that does not take its own.
    input_overlay_ = new QWidget(content_frame_);
    input_overlay_->setObjectName(QStringLiteral("PPTWebEngineViewInputOverlay"));
    input_overlay_->setAttribute(Qt::WA_NoSystemBackground);
    input_overlay_->setFocusPolicy(Qt::StrongFocus);
    input_overlay_->installEventFilter(this);
    // Stays hidden until the init message tells that the deck does not take clicks and keys
    // itself.
    input_overlay_->hide();

    auto* board = new LayerBoardView(content_frame_);
    board_view_ = board;
    board->setId(static_cast<short>(cw_info_.id));
    board->setProxyWidget(input_overlay_);
    board->show();
    connect(board, &BoardView::ready, this, &CoursewareBaseWidget::processPendingBoardCommands);
    connect(board, &LayerBoardView::sigPreClicked, this, &PPTWebEngineView::slotPreTrigger);
    connect(board, &LayerBoardView::sigNextClicked, this, &PPTWebEngineView::slotNextTrigger);

    // A queued connection copies its arguments into an event, which works just for types
    // registered under the name the signal uses.
    qRegisterMetaType<PPTInitInfo>("PPTInitInfo");
    qRegisterMetaType<PPTProgressInfo>("PPTProgressInfo");
    qRegisterMetaType<PPTInitInfo>("Lyn::PPTWebEngineView::PPTInitInfo");
    recovery_helper_ = new PPTWebEngineRecoveryHelper(this);
    m_switcher = new PPTWebEngineSwitcher(this);
    // Not started here: the wait is timed from the moment a goto to the room's position is sent,
    // so a slow load does not use it up.
    target_timer_ = new QTimer(this);
    target_timer_->setSingleShot(true);
    target_timer_->setInterval(kTargetWaitMs);
    connect(target_timer_, &QTimer::timeout, this, [this] { giveUpTarget("the page did not get there in time"); });

    connect(ppt_toolbar_, &PageToolbarView::currentPageChanged, this, &PPTWebEngineView::OnPageChanged);
    connect(js_context_, &WebEngineJsContext::recvdMsg, this, &PPTWebEngineView::OnRecvJSMsg);
    // A page message is handled in a later turn of the event loop than the one that carried it in.
    connect(this, &PPTWebEngineView::signal_pptInitInfo, this, &PPTWebEngineView::OnPPTInitInfo, Qt::QueuedConnection);
    connect(this, &PPTWebEngineView::signal_pptLoadingEnd, this, &PPTWebEngineView::OnPPTLoadingEnd,
            Qt::QueuedConnection);
    connect(this, &PPTWebEngineView::signal_pptPlayingStart, this, &PPTWebEngineView::OnPPTPlayingStart,
            Qt::QueuedConnection);
    connect(this, &PPTWebEngineView::signal_pptPlayingEnd, this, &PPTWebEngineView::OnPPTPlayingEnd,
            Qt::QueuedConnection);
    connect(this, &PPTWebEngineView::signal_pptMediaState, this, &PPTWebEngineView::OnPPTMediaState,
            Qt::QueuedConnection);
    connect(this, &PPTWebEngineView::signal_pptProgressInfo, this, &PPTWebEngineView::OnPPTProgressInfo,
            Qt::QueuedConnection);
    connect(this, &PPTWebEngineView::signal_pptTriggerEvent, this, &PPTWebEngineView::OnPPTTriggerEvent,
            Qt::QueuedConnection);

    // Comes last because it works on the toolbar made above. There is no web view yet, so for the
    // page it has no effect.
    SetOperable(cw_info_.operable);
}

LayerBoardView* PPTWebEngineView::layerBoard() const { return qobject_cast<LayerBoardView*>(board_view_); }

// Such a deck is steered by slide through activeClick and gets no script command objects.
bool PPTWebEngineView::isZipDeck() const {
    return cw_info_.type == CW_SLIDES && cw_info_.original_file_url.endsWith(QLatin1String("zip"));
}

// Slides count from 1 and the list from 0: with counts 2, 0, 5 slide 3 gives 5. The result 0 can
// also mean that the count is not known yet or was refused, so callers that must tell these apart
// look at the list itself.
int PPTWebEngineView::clickCount(int slide) const {
    if (slide < 1 || slide > click_counts_.size()) return 0;
    return qMax(0, click_counts_[slide - 1]);
}

// --- The web view's life.

void PPTWebEngineView::createWebView() {
    auto* view = new CustomWebEngineView(content_frame_);
    // Channel, connections and settings belong to this one view and page, so they are set up again
    // for each new one.
    view->page()->setWebChannel(web_channel_);
    recovery_helper_->connectWebView(view);
    connect(view, &QWebEngineView::titleChanged, this, &PPTWebEngineView::OnTitleChange);
    connect(view, &QWebEngineView::loadFinished, this, &PPTWebEngineView::OnLoadFinished);
    connect(view, &CustomWebEngineView::signal_contexMenuEvent, this, &PPTWebEngineView::OnWebViewContextMenuEvent);
    QWebEngineSettings* settings = view->page()->settings();
    // Media in slides starts from a script.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // A package page is a local file: it may show its own folder's files, never read other local files.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    web_view_ = view;
    view->show();
    // A new child widget lies above its siblings. The order must be page, input overlay, board, or
    // the page would take the input meant for the other two.
    if (input_overlay_) input_overlay_->raise();
    if (board_view_) board_view_->raise();
}

void PPTWebEngineView::startupWebView() {
    if (!cw_info_.converted_file_url.isEmpty()) {
        // A deck with a package is looked for in the local cache; without one the converted page
        // is loaded from the network.
        if (!cw_info_.zip_file_url.isEmpty()) {
            tryOpenCacheFile();
        } else {
            loadNetworkUrl(cw_info_.converted_file_url);
        }
        return;
    }
    // Still being converted: the result comes with OnCWConverted.
    if (convert_panel_) {
        convert_panel_->show();
        convert_panel_->raise();
    } else {
        CreateConvertPanel();
    }
}

void PPTWebEngineView::destroyWebView() {
    // Click counts still on their way belong to the old page; the new round number makes their
    // callbacks drop them.
    ++click_count_round_;
    // Without a page nothing can arrive: the wait's bound starts again with the next goto.
    if (target_timer_) target_timer_->stop();
    // Deleted at once and not later, since switchIn does nothing as long as a web view exists.
    delete web_view_.data();
    web_view_.clear();
}

void PPTWebEngineView::loadNetworkUrl(const QString& url) {
    if (!web_view_) return;
    RUV_LOG_INFO(
        QStringLiteral("url=%1").arg(CustomWebEnginePage::loggableUrl(url)) + QStringLiteral(",") +
        QStringLiteral("converted_file_url=%1").arg(CustomWebEnginePage::loggableUrl(cw_info_.converted_file_url)));
    const QUrl address(url);
    // The deck page holds the channel to us: only our service's and the configured sources' hosts.
    if (!CoursewareSourceUrlMaker::mayLoadCourseware(address)) {
        RUV_LOG_WARNING(QStringLiteral("deck address refused (not a courseware host): ") +
                        CustomWebEnginePage::loggableUrl(url));
        // A refused address ends like a failed load, so the user sees the same panel with its
        // reload button.
        OnLoadFinished(false);
        return;
    }
    web_view_->load(address);
}

// Expects the folder of an unpacked package, with index.html directly in it.
void PPTWebEngineView::loadLocalHtml(const QString& dir) {
    const QString page = dir + QDir::separator() + QStringLiteral("index.html");
    RUV_LOG_INFO(QStringLiteral("html=%1").arg(page));
    if (!web_view_) return;
    web_view_->load(QUrl::fromLocalFile(page));
    RUV_LOG_INFO(QStringLiteral("load local html: ") + page);
    setWebViewEnabled(cw_info_.operable);
}

void PPTWebEngineView::setWebViewEnabled(bool enabled) {
    if (web_view_) web_view_->setEnabled(enabled);
}

void PPTWebEngineView::UpdateWebViewState() {
    // Before the init message the size is unknown, so 16:9 stands in. This also keeps the
    // divisions below from dividing by zero.
    if (ppt_init_info_.width == 0 || ppt_init_info_.height == 0) {
        ppt_init_info_.width = 16;
        ppt_init_info_.height = 9;
    }
    // The size comes from the page; 64 bits keep its product with the frame's size from
    // overflowing an int.
    const qint64 W = ppt_init_info_.width;
    const qint64 H = ppt_init_info_.height;
    const qint64 cw = content_frame_->width();
    const qint64 ch = content_frame_->height();
    // Fits the slide into the frame and centres it. A 16:9 deck in a frame of 1000 x 1000 gives
    // fitH 562 and fitW 1777, so the width limits and the area is 1000 x 562 at y 219. In 1600 x
    // 800, fitH is 900, so the height limits and the area is 1422 x 800 at x 89.
    const qint64 fitH = H * cw / W;
    const qint64 fitW = W * ch / H;
    QRect area;
    if (fitW > cw) {
        area = QRect(0, static_cast<int>((ch - fitH) / 2), static_cast<int>(cw), static_cast<int>(fitH));
    } else if (fitH > ch) {
        area = QRect(static_cast<int>((cw - fitW) / 2), 0, static_cast<int>(fitW), static_cast<int>(ch));
    } else {
        area = QRect(0, 0, static_cast<int>(fitW), static_cast<int>(fitH));
    }
    if (web_view_) web_view_->setGeometry(area);
    // The overlay covers exactly the page, so clicks on the bars beside it do not step the deck.
    if (input_overlay_) input_overlay_->setGeometry(area);
}

// --- Base operations.

void PPTWebEngineView::SetOperable(bool operable) {
    if (ppt_toolbar_) ppt_toolbar_->setEnabled(operable);
    // For a deck that leaves its input to the overlay, the page stays disabled whatever the rights
    // are; enabling it would let it take focus and clicks.
    if (ppt_init_info_.event_trigger || isZipDeck()) setWebViewEnabled(operable);
    CoursewareBaseWidget::SetOperable(operable);
}

void PPTWebEngineView::SetSlideOperable(bool operable) { Q_UNUSED(operable); }

void PPTWebEngineView::OnCWConverted(const QString& url) {
    // The base class goes first, so that the cache solver gets the courseware info as updated by
    // it.
    CoursewareBaseWidget::OnCWConverted(url);
    cache_solver_->onCoursewareUpdated(&cw_info_);
}

void PPTWebEngineView::OnBringToFront() {
    CoursewareBaseWidget::OnBringToFront();
    // While a download is on show there is nothing to open yet; OpenFileOnDownloadSucceed does the
    // switch in when it ends.
    if (!m_switcher->isSwitchInState() && !(download_view_ && download_view_->isVisible())) m_switcher->switchIn();
}

void PPTWebEngineView::OnBringToBackground() {
    CoursewareBaseWidget::OnBringToBackground();
    // The web view stays alive in the background, so a playing video would go on if it were not
    // stopped here.
    stopMediaAndSync();
}

void PPTWebEngineView::OnCacheMiss() {
    if (download_view_ && download_view_->isVisible()) download_view_->hide();
    // A miss that comes after a switch out is dropped, as there is no page to load into; the next
    // switch in starts over.
    if (m_switcher->isSwitchInState()) loadNetworkUrl(cw_info_.converted_file_url);
}

void PPTWebEngineView::OpenFileOnDownloadSucceed(const QString& file_path) {
    RUV_LOG_INFO(QStringLiteral("file_path=%1").arg(file_path));
    if (m_switcher->isSwitchInState()) {
        loadLocalHtml(file_path);
    } else {
        // No load here: switchIn runs startupWebView, which asks the cache by itself.
        m_switcher->switchIn();
    }
    CoursewareBaseWidget::OpenFileOnDownloadSucceed(file_path);
}

std::shared_ptr<CWMetaSyncCmd> PPTWebEngineView::CWMetaData() const {
    std::shared_ptr<CWMetaSyncCmd> meta = CoursewareBaseWidget::CWMetaData();
    meta->cw_package_url = cw_info_.zip_file_url;
    return meta;
}

// --- Page messages.

void PPTWebEngineView::OnRecvJSMsg(QString msg) {
    RUV_LOG_INFO(QStringLiteral("msg=%1").arg(msg));
    // The reader does the parsing and checking of the raw text; a message it rejects carries a
    // type that falls through to the default case.
    const CoursewarePageMessage::SlideMessage m = CoursewarePageMessage::readSlideMessage(msg);
    switch (m.type) {
        case kMsgInitInfo: {
            PPTInitInfo info;
            info.total_slides = m.total_slides;
            info.width = m.width;
            info.height = m.height;
            info.total_time = m.total_time;
            info.event_trigger = m.event_trigger;
            info.version = m.version;
            emit signal_pptInitInfo(info);
            break;
        }
        case kMsgLoadingStart:
            emit signal_pptLoadingStart();
            break;
        case kMsgLoadingEnd:
            // The recovery helper and the switcher receive this signal at once, our own handler a
            // turn later. Their position resync waits on a timer, 300 ms unless changed.
            emit signal_pptLoadingEnd();
            break;
        case kMsgSlideChange:
            emit signal_pptSlideChange(m.slide);
            break;
        case kMsgNextAnim:
            emit signal_pptMoveToNextAnim(m.step);
            break;
        case kMsgPreAnim:
            emit signal_pptMoveToPreAnim(m.step);
            break;
        case kMsgProgressChange:
            emit signal_pptProgressChange();
            break;
        case kMsgPlayingStart:
            emit signal_pptPlayingStart();
            break;
        case kMsgPlayingEnd:
            emit signal_pptPlayingEnd();
            break;
        case kMsgSlideEnd:
            emit signal_pptSlideEnd(m.slide, m.pres_end);
            break;
        case kMsgOutlineLoad:
            emit signal_pptSlideOutlineLoad();
            break;
        case kMsgMediaState:
            emit signal_pptMediaState(m.media_id, m.is_play, m.pos);
            break;
        case kMsgTriggerEvent:
            emit signal_pptTriggerEvent(m.trigger_id);
            break;
        case kMsgProgressInfo:
            emit signal_pptProgressInfo(m.slide, m.step, m.report_progress);
            break;
        default:
            break;  // not a message; the reader has logged why
    }
}

void PPTWebEngineView::OnTitleChange(QString title) { Q_UNUSED(title); }

void PPTWebEngineView::OnPPTInitInfo(PPTInitInfo init_info) {
    // The message was queued, so the deck may have been switched out since it was sent.
    if (!m_switcher->isSwitchInState()) return;
    RUV_LOG_INFO(QStringLiteral("OnPPTInitInfo: total_slides=%1, width=%2, height=%3, event_trigger=%4, version=%5")
                     .arg(init_info.total_slides)
                     .arg(init_info.width)
                     .arg(init_info.height)
                     .arg(init_info.event_trigger)
                     .arg(init_info.version));
    ppt_init_info_ = init_info;
    // From version 1 on the factory makes jumps; at 0 it tries single steps first.
    cmd_factory_.setVersion(init_info.version);
    ppt_toolbar_->setTotalPage(init_info.total_slides);
    ppt_toolbar_->setCurrentPage(1);
    if (LayerBoardView* board = layerBoard()) board->setPages(init_info.total_slides);
    // A deck with its own triggers gets the input directly. For others the page is disabled, and
    // the overlay and above it the board take the clicks and keys.
    if (init_info.event_trigger) {
        setWebViewEnabled(cw_info_.operable);
    } else {
        if (input_overlay_) {
            input_overlay_->show();
            input_overlay_->raise();
        }
        if (board_view_) {
            board_view_->show();
            board_view_->raise();
        }
        setWebViewEnabled(false);
    }
    askClickCounts(init_info.total_slides);
    // The real aspect ratio is known now and replaces the 16:9 used so far.
    UpdateWebViewState();
}

void PPTWebEngineView::askClickCounts(int total_slides) {
    // A reload brings a new init: the counts are those of the page as it is now.
    click_counts_.clear();
    // The answers come asynchronously, and a reload may start a new round before the old one is
    // answered. Each callback keeps its round number and drops its answer when that is no longer
    // the current one.
    const quint64 round = ++click_count_round_;
    QPointer<PPTWebEngineView> self(this);
    for (int slide = 1; slide <= total_slides && web_view_; ++slide) {
        web_view_->page()->runJavaScript(
            QStringLiteral("Presentation.ClickCount(%1)").arg(slide), [self, round, slide](const QVariant& answer) {
                if (!self || self->click_count_round_ != round) return;
                bool ok = false;
                int count = answer.toInt(&ok);
                // The answer is whatever the page's script returns, so a value that is no number
                // or out of range is not taken over.
                if (!ok || !inRange(count, CoursewarePageMessage::kMaxSlideSteps)) {
                    RUV_LOG_WARNING(
                        QStringLiteral("click count refused: slide=%1, answer=%2").arg(slide).arg(answer.toString()));
                    count = kUnknownClickCount;
                }
                // Answers are appended, so slide n sits at index n - 1 as long as they come in the
                // order asked. A refused one still takes its place: 2, refused, 4 leaves slide 3
                // with 4.
                self->click_counts_.append(count);
            });
    }
}

// From now on positions from the room are sent to the page directly; before, they are kept as the
// pending target.
void PPTWebEngineView::OnPPTLoadingEnd() { is_loading_end_ = true; }

// Until the matching end message, overlayEvent ignores keys and clicks.
void PPTWebEngineView::OnPPTPlayingStart() { is_playing_ = true; }

void PPTWebEngineView::OnPPTPlayingEnd() { is_playing_ = false; }

void PPTWebEngineView::OnLoadFinished(bool succeed) {
    // A successful load needs nothing more here, as the deck reports its own state through page
    // messages.
    if (succeed) return;
    if (!web_view_) {
        RUV_LOG_WARNING(QStringLiteral("deck load failed without a web view"));
        return;
    }
    RUV_LOG_WARNING(QStringLiteral("deck load failed: ") +
                    CustomWebEnginePage::loggableUrl(web_view_->url().toString()));
    if (!load_fail_panel_) {
        load_fail_panel_ = new LoadFailPanel(content_frame_);
        load_fail_panel_->resize(content_frame_->size());
        connect(load_fail_panel_, &LoadFailPanel::signal_reload, this, [this] {
            load_fail_panel_->hide();
            // Reloading goes to the network address, also when it was the local copy that failed.
            loadNetworkUrl(cw_info_.converted_file_url);
        });
    }
    load_fail_panel_->show();
    load_fail_panel_->raise();
}

// --- Input.

void PPTWebEngineView::mousePressEvent(QMouseEvent* event) {
    // Key events reach the filter through the overlay, so it has to hold the focus.
    if (input_overlay_) input_overlay_->setFocus(Qt::MouseFocusReason);
    CoursewareBaseWidget::mousePressEvent(event);
}

bool PPTWebEngineView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_frame_ && event->type() == QEvent::Resize) {
        // The page is placed by hand and not by a layout, so each resize of the frame has to move
        // it.
        UpdateWebViewState();
        if (load_fail_panel_) load_fail_panel_->resize(content_frame_->size());
    } else if (watched == input_overlay_ && overlayEvent(event)) {
        return true;
    }
    return CoursewareBaseWidget::eventFilter(watched, event);
}

// Returns true for an event it used up, and false to let the normal handling go on. It acts on the
// release, so a key or button that is pressed and let go gives one step.
bool PPTWebEngineView::overlayEvent(QEvent* event) {
    if (event->type() != QEvent::KeyRelease && event->type() != QEvent::MouseButtonRelease) return false;
    if (!cw_info_.operable || is_playing_) return false;
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Right || key == Qt::Key_Down) {
            stepForward(false);
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Up) {
            slotPreTrigger();
            return true;
        }
        return false;
    }
    // The type check at the top leaves just the mouse release here, which makes this cast valid.
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (button == Qt::LeftButton) {
        stepForward(false);
        return true;
    }
    if (button == Qt::RightButton) {
        slotPreTrigger();
        return true;
    }
    return false;
}

void PPTWebEngineView::OnWebViewContextMenuEvent() {
    const int s = ppt_progress_info_.slide;
    const int k = ppt_progress_info_.step;
    // Goes back like a right click on the overlay, for pages that take their own input. The first
    // step of the first slide has nothing before it.
    if (s < 1 || (s == 1 && k == 0)) return;
    runCommand(PPTScriptCommandFactory::PrevCommand, true, -1, -1);
}

// Works out the next position from the click counts. With counts 2 and 0, slide 1 step 1 goes to
// 1/2, and 1/2 goes on to 2/0. With atEndStops the last step of the last slide whose count is
// known is the end.
void PPTWebEngineView::stepForward(bool atEndStops) {
    const int s = ppt_progress_info_.slide;
    const int k = ppt_progress_info_.step;
    const int n = click_counts_.size();
    if (s < 1 || s > n) {
        // The page has not given this slide's click count yet.
        RUV_LOG_INFO(QStringLiteral("step forward ignored: slide=%1, click counts known=%2").arg(s).arg(n));
        return;
    }
    if (atEndStops && s == n && k == clickCount(n)) return;
    if (k == clickCount(s)) {
        runGotoCommand(s + 1, 0, true);
    } else {
        runGotoCommand(s, k + 1, true);
    }
}

void PPTWebEngineView::slotNextTrigger() { stepForward(true); }

void PPTWebEngineView::slotPreTrigger() { runCommand(PPTScriptCommandFactory::PrevCommand, true, -1, -1); }

void PPTWebEngineView::OnPageChanged(int page) {
    if (page == ppt_progress_info_.slide) return;
    // The page number is brought into the deck's range: 12 in a deck of 10 becomes 10. Before the
    // init the total is 0, and the inner qMax keeps the upper bound from falling below 1.
    const int target = qBound(1, page, qMax(1, ppt_init_info_.total_slides));
    runCommand(PPTScriptCommandFactory::GotoCommand, true, target, 0);
}

// --- Commands.

void PPTWebEngineView::runScript(const QString& script) {
    if (web_view_) web_view_->page()->runJavaScript(script);
}

QString PPTWebEngineView::activeClickScript(int slide) {
    return QStringLiteral("activeClick(%1,\"%2\")").arg(slide).arg(QString());
}

void PPTWebEngineView::setTargetWaitMs(int ms) { target_timer_->setInterval(ms); }

// Tells whether the page could ever report this position. With 10 slides and the counts 2 and 0
// known so far, 1/2 passes, 1/3 and 11/0 do not, and a step on slide 5 is limited just by the
// general cap.
bool PPTWebEngineView::isReachableTarget(const PPTSyncCommand& target) const {
    if (!inRange(target.slide, CoursewarePageMessage::kMaxSlides) ||
        !inRange(target.step, CoursewarePageMessage::kMaxSlideSteps) || target.slide < 1) {
        return false;
    }
    const int total = ppt_init_info_.total_slides;
    // A total of 0 means that no init has come yet, so the deck's length cannot rule anything out.
    if (total > 0 && target.slide > total) return false;
    // The click counts come one by one after the init: a slide whose count the page gave bounds the step
    // (one it refused to give bounds nothing).
    if (target.slide <= click_counts_.size() && click_counts_[target.slide - 1] != kUnknownClickCount &&
        target.step > click_counts_[target.slide - 1]) {
        return false;
    }
    return true;
}

// Ends the wait for the room's position without reaching it, after which the page's own position
// may be published again. Does nothing when no wait is on, so a late timeout does no harm.
void PPTWebEngineView::giveUpTarget(const char* why) {
    if (!is_waiting_target_) return;
    RUV_LOG_WARNING(QStringLiteral("deck position of the room not reached (slide=%1, step=%2): %3")
                        .arg(pending_target_.slide)
                        .arg(pending_target_.step)
                        .arg(QLatin1String(why)));
    is_waiting_target_ = false;
    pending_target_.slide = -1;
    pending_target_.step = -1;
    target_timer_->stop();
    // Its goto finishes only at the target: left in place it would hold back every later publication.
    if (target_cmd_ && target_cmd_ == script_cmd_) {
        // Reached just when the goto to the target is still the current command; a later command
        // that took its place is left to finish.
        script_cmd_->deleteLater();
        script_cmd_.clear();
    }
    target_cmd_.clear();
}

// Keeps one command current, as progress reports go to script_cmd_ alone.
void PPTWebEngineView::setCommand(PPTScriptCommand* command) {
    // A command replaced before it finished gets no more reports: it would live as long as the view.
    if (script_cmd_ && script_cmd_ != command) script_cmd_->deleteLater();
    script_cmd_ = command;
}

// Sends the page to a position, for steps forward, room commands and the resyncs after a switch in
// or a crash. With sync true the position is published once the command finishes.
void PPTWebEngineView::runGotoCommand(int slide, int step, bool sync) {
    RUV_LOG_INFO(QStringLiteral("slide=%1, step=%2, sync=%3").arg(slide).arg(step).arg(sync));
    if (!m_switcher->isSwitchInState() || !web_view_) return;
    const bool toTarget = is_waiting_target_ && slide == pending_target_.slide && step == pending_target_.step;
    // From here on the page has been sent to the room's position: the wait for it is bounded.
    if (toTarget) target_timer_->start();
    // The step is dropped for these decks. No command object is made, so sync has no effect and no
    // finish follows.
    if (isZipDeck()) {
        runScript(activeClickScript(slide));
        return;
    }
    PPTScriptCommand* command = cmd_factory_.createGotoCommand(slide, step);
    // The command is registered and marked before it runs, so that the page's reports find it and
    // its finish sees the right sync flag.
    setCommand(command);
    if (toTarget) target_cmd_ = command;
    command->setNeedSync(sync);
    command->run(web_view_.data());
}

// The position a, b counts for a goto. A step back is worked out from the current position, and
// callers pass -1 for both.
void PPTWebEngineView::runCommand(PPTScriptCommandFactory::CommandType type, bool need_sync, int a, int b) {
    if (!m_switcher->isSwitchInState() || !web_view_) return;
    if (isZipDeck()) {
        runScript(activeClickScript(a));
        return;
    }
    if (type == PPTScriptCommandFactory::PrevCommand) {
        const int s = ppt_progress_info_.slide;
        const int k = ppt_progress_info_.step;
        // Slide 0 is no position: nothing before the first step of the first slide.
        if (s < 1) {
            RUV_LOG_INFO(QStringLiteral("step back ignored: the page has not reported a position yet"));
            return;
        }
        if (s == 1 && k == 0) return;
        // Going back from 3/0 leads to the last step of slide 2, so two counts must be known. With
        // one, clickCount(2) would read 0 and the steps of slide 2 would be skipped.
        if (s >= 2 && k == 0 && click_counts_.size() < s - 1) {
            RUV_LOG_INFO(QStringLiteral("step back ignored: slide %1's click count not known yet").arg(s - 1));
            return;
        }
    }
    // A goto that happens to aim at the awaited position counts as the room's goto too: it starts
    // the timer and is dropped if the target is given up.
    const bool toTarget = is_waiting_target_ && type == PPTScriptCommandFactory::GotoCommand &&
                          a == pending_target_.slide && b == pending_target_.step;
    if (toTarget) target_timer_->start();
    PPTScriptCommand* command = cmd_factory_.createCommand(type, a, b);
    setCommand(command);
    if (toTarget) target_cmd_ = command;
    command->setNeedSync(need_sync);
    command->run(web_view_.data());
}

void PPTWebEngineView::onScriptCommandFinished() {
    // Published once at the end of the move, not at each report on the way. The flag is read from
    // the command, so this comes before letting go of it.
    if (!is_waiting_target_ && cw_info_.operable && script_cmd_ && script_cmd_->needSync()) Sync();
    if (script_cmd_) {
        RUV_LOG_INFO(QStringLiteral("ppt_progress_info_.slide=%1").arg(ppt_progress_info_.slide) + QStringLiteral(",") +
                     QStringLiteral("ppt_progress_info_.step=%1").arg(ppt_progress_info_.step));
        // We are inside the command's own finished signal, so it must not be deleted before that
        // returns.
        script_cmd_->deleteLater();
        script_cmd_.clear();
    }
}

// --- Position and room.

void PPTWebEngineView::OnPPTProgressInfo(int slide, int step, bool report_progress) {
    RUV_LOG_INFO(QStringLiteral("slide=%1, step=%2, report_progress=%3").arg(slide).arg(step).arg(report_progress));
    ppt_toolbar_->setCurrentPage(slide);
    if (slide != ppt_progress_info_.slide || step != ppt_progress_info_.step) {
        ppt_progress_info_.slide = slide;
        ppt_progress_info_.step = step;
        bool reached = true;
        // While a target is awaited, a report is the target itself, a sign that the deck has no
        // such position, or a stop on the way. The first two end the wait and count as reached.
        if (is_waiting_target_) {
            if (slide == pending_target_.slide && step == pending_target_.step) {
                is_waiting_target_ = false;
                pending_target_.slide = -1;
                pending_target_.step = -1;
                target_timer_->stop();
                target_cmd_.clear();
            } else if (!isReachableTarget(pending_target_)) {
                // The deck, as the page now tells it, has no such position: this report is where it is, and
                // no later switch-in goes there again.
                giveUpTarget("the deck has no such position");
                // A command without a position replaces the unreachable one, so lastSyncCmd passes
                // over it.
                sync_info_.setInitCmd(PPTSyncCommand());
            } else {
                // On the way to the target: the position is remembered, but neither published nor
                // shown on the board.
                reached = false;
            }
        }
        if (reached) {
            // Without a running command the page moved by itself, such as by a click it handled.
            // With one, publishing is left to onScriptCommandFinished, so a move is not sent
            // twice.
            if (!script_cmd_ && cw_info_.operable && report_progress) Sync();
            ppt_toolbar_->setCurrentPage(slide);
            // Board pages count from 0: slide 3 is page 2.
            if (LayerBoardView* board = layerBoard()) board->setPage(slide - 1);
        }
    }
    // Must come after the position and the wait are updated, because the command may finish right
    // here and Sync reads both. It also runs for an unchanged position, or a goto to where the
    // deck already is would not finish.
    if (script_cmd_) script_cmd_->setProgress(slide, step, report_progress);
}

void PPTWebEngineView::Sync() {
    PPTSyncCommand cmd;
    cmd.to_uid = 0;
    cmd.ver = 1;
    cmd.cw_id = cw_info_.id;
    cmd.cw_zorder = cw_info_.zorder;
    cmd.cw_sync_type = 0;
    cmd.flag = 0;
    // While a target is awaited the record names that target and not the page's passing position.
    if (is_waiting_target_) {
        const bool known = PPTSyncInfo::hasPosition(pending_target_);
        cmd.slide = known ? pending_target_.slide : -1;
        cmd.step = known ? pending_target_.step : -1;
    } else {
        cmd.slide = ppt_progress_info_.slide;
        cmd.step = ppt_progress_info_.step;
    }
    RUV_LOG_INFO(QStringLiteral("ppt_sync_cmd.slide=%1").arg(cmd.slide) + QStringLiteral(",") +
                 QStringLiteral("ppt_sync_cmd.step=%1").arg(cmd.step));
    ZoneFrameWrapper::GetInstance()->KVSet(cw_info_.id, &cmd);
    // Noted as the newest position, so a later reload or switch in comes back to it.
    sync_info_.setLastSendCmd(cmd);
}

void PPTWebEngineView::HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    if (!cmd) return;
    // The cast gives null for other command types; those go to the base class alone.
    auto* state = dynamic_cast<const PPTSyncCommand*>(cmd.get());
    if (state && PPTSyncInfo::hasPosition(*state) && !isReachableTarget(*state)) {
        // A position the page cannot report would hold every publication back for good.
        RUV_LOG_WARNING(QStringLiteral("deck position of the room refused: slide=%1, step=%2")
                            .arg(state->slide)
                            .arg(state->step));
    } else if (state) {
        pending_target_ = *state;
        sync_info_.setInitCmd(*state);
        // Slide 1, step 0 is where a page starts, so there is nothing to wait for.
        const bool target = PPTSyncInfo::hasPosition(*state) && !(state->slide == 1 && state->step == 0);
        if (is_loading_end_ && target) {
            // Set before the command is made, because runCommand looks at it to recognise the goto
            // to the target and start its timer.
            is_waiting_target_ = true;
            runCommand(PPTScriptCommandFactory::GotoCommand, false, state->slide, state->step);
        } else if (!is_loading_end_) {
            // The page starts at its first slide and says so: that is no position to give the room.
            is_waiting_target_ = target;
        }
    }
    // Called in every case, also after a refused position, since the base class handles the
    // command by its own rules.
    CoursewareBaseWidget::HandleInitSyncCmd(cmd);
}

void PPTWebEngineView::HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    if (!cmd) return;
    auto* state = dynamic_cast<PPTSyncCommand*>(cmd.get());
    if (is_loading_end_) {
        if (state) HandlePPTSyncCmd(state);
    } else if (state && PPTSyncInfo::hasPosition(*state) && !isReachableTarget(*state)) {
        RUV_LOG_WARNING(QStringLiteral("deck position of the room refused: slide=%1, step=%2")
                            .arg(state->slide)
                            .arg(state->step));
    } else if (state) {
        // Applied once the page is up (the switch-in resync); until the page is there, its own first
        // position is not published over the room's.
        pending_target_ = *state;
        // Stored as the starting position and not as received, so the same position sent again
        // after loading is not taken for a repeat in HandlePPTSyncCmd.
        sync_info_.setInitCmd(*state);
        is_waiting_target_ = PPTSyncInfo::hasPosition(*state) && !(state->slide == 1 && state->step == 0);
    }
    CoursewareBaseWidget::HandleSyncCmd(cmd);
}

void PPTWebEngineView::HandlePPTSyncCmd(PPTSyncCommand* cmd) {
    if (!cmd) return;
    RUV_LOG_INFO(QStringLiteral("ppt_sync_cmd->slide=%1").arg(cmd->slide) + QStringLiteral(",") +
                 QStringLiteral("ppt_sync_cmd->step=%1").arg(cmd->step));
    // A command that lacks a slide or step carries no position and changes nothing.
    if (cmd->slide == -1 || cmd->step == -1) return;
    // Beyond the deck as the page told it, the goto would never finish and hold back this member's reports.
    if (!isReachableTarget(*cmd)) {
        RUV_LOG_WARNING(
            QStringLiteral("received deck position refused: slide=%1, step=%2").arg(cmd->slide).arg(cmd->step));
        return;
    }
    const PPTSyncCommand last = sync_info_.lastRecivedCmd();
    // A repeat of the last received position would restart the same move, so it is skipped. Zip
    // decks are sent there each time.
    const bool same = PPTSyncInfo::hasPosition(last) && last.slide == cmd->slide && last.step == cmd->step;
    if (isZipDeck() || !same) {
        RUV_LOG_INFO(QStringLiteral("PPTWebEngineView::HandlePPTSyncCmd received cmd on switch out state:") +
                     QStringLiteral(":") +
                     QStringLiteral("m_switcher->isSwitchInState()=%1").arg(m_switcher->isSwitchInState()));
        // Recorded before the goto, which does nothing while switched out; the next switch in then
        // finds this position.
        sync_info_.setLastRecivedCmd(*cmd);
        // The room already has this position, so reaching it must not publish it again.
        runGotoCommand(cmd->slide, cmd->step, false);
    }
    ppt_toolbar_->setCurrentPage(cmd->slide);
}

// --- Media and triggers.

QString PPTWebEngineView::mediaStateScript(const QString& id, bool is_play, double pos_ms) {
    // The id comes from another member: it enters the script as a string literal, whatever it holds.
    QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact));
    // Qt writes JSON documents as arrays or objects, so the id is wrapped in an array and the
    // brackets are cut off again. ["v1"] becomes "v1", with its quotes.
    literal = literal.mid(1, literal.size() - 2);
    // Line and paragraph separators end a line in older script engines.
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    // The room counts in milliseconds and the page in seconds: the id v1 playing at 2500 gives
    // window.SetMediaState("v1", 1, 2.5).
    return QStringLiteral("window.SetMediaState(%1, %2, %3)")
        .arg(literal)
        .arg(is_play ? 1 : 0)
        .arg(QString::number(pos_ms / 1000.0, 'g', QLocale::FloatingPointShortest));
}

void PPTWebEngineView::SetPPTMediaState(const QString& id, bool is_play, double pos_ms) {
    if (!web_view_) return;
    runScript(mediaStateScript(id, is_play, pos_ms));
}

void PPTWebEngineView::PPTTriggerEvent(int id) {
    if (!web_view_) return;
    runScript(QStringLiteral("Presentation.RunTrigger(%1)").arg(id));
}

void PPTWebEngineView::OnPPTMediaState(QString id, bool is_play, double pos) {
    RUV_LOG_INFO(QStringLiteral("id=%1, is_play=%2, pos=%3").arg(id).arg(is_play).arg(pos));
    // The page gives the position in seconds; SyncVideoState converts it.
    SyncVideoState(id, is_play, pos);
}

void PPTWebEngineView::OnPPTTriggerEvent(int id) {
    SyncTriggerEvent(id);
    RUV_LOG_INFO(QStringLiteral("trigger_id=%1").arg(id));
}

void PPTWebEngineView::SyncVideoState(const QString& id, bool is_play, double pos) {
    // Media state is sent by the teacher alone, and not while the deck is still on its way to the
    // room's position.
    if (is_waiting_target_ || !ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) return;
    const double ms = pos * 1000.0;
    // The range is checked before the cast, as converting a double that does not fit an int32 is
    // undefined. NaN and infinity fail the first test.
    if (!std::isfinite(ms) || ms < 0 || ms > std::numeric_limits<qint32>::max()) {
        RUV_LOG_WARNING(QStringLiteral("media position refused: %1").arg(pos));
        return;
    }
    PPTTriggerSyncCommand cmd;
    cmd.to_uid = 0;
    cmd.ver = 1;
    cmd.cw_id = cw_info_.id;
    cmd.element_id = id;
    // Gives 1 for playing and 2 for stopped, the bits that HandleTriggerSyncCmd tests on the
    // receiving side.
    cmd.flag = 2 - (is_play ? 1 : 0);
    cmd.value = static_cast<qint32>(ms);
    // Kept so that stopMediaAndSync knows which element to stop.
    sync_info_.setMediaCommand(cmd);
    ZoneFrameWrapper::GetInstance()->SendCtrlMsg(0, 0, &cmd);
}

void PPTWebEngineView::SyncTriggerEvent(int id) {
    PPTTriggerSyncCommand cmd;
    cmd.to_uid = 0;
    cmd.ver = 1;
    cmd.cw_id = cw_info_.id;
    cmd.flag = 4;
    // With flag 4 the value holds the trigger's id, not a time.
    cmd.value = id;
    ZoneFrameWrapper::GetInstance()->SendCtrlMsg(0, 0, &cmd);
}

void PPTWebEngineView::HandleTriggerSyncCmd(const PPTTriggerSyncCommand* cmd) {
    if (!cmd) return;
    // The bits are tested one by one. A command with both media bits stops first and then plays,
    // so it ends up playing.
    if (cmd->flag & 2) {
        SetPPTMediaState(cmd->element_id, false, cmd->value);
        sync_info_.setMediaCommand(*cmd);
    }
    if (cmd->flag & 1) {
        SetPPTMediaState(cmd->element_id, true, cmd->value);
        sync_info_.setMediaCommand(*cmd);
    }
    if (cmd->flag & 4) PPTTriggerEvent(cmd->value);
}

void PPTWebEngineView::stopMediaAndSync() {
    const PPTTriggerSyncCommand media = sync_info_.lastMediaCommand();
    // Nothing to stop: no media command has been sent or received yet, or it names no element.
    if (media.cw_id <= 0 || media.flag == 0 || media.element_id.isEmpty()) return;
    RUV_LOG_INFO(QStringLiteral("stop media: id=%1, pos=%2").arg(media.element_id).arg(media.value));
    // The own page is stopped whatever the role; telling the room about it below is up to the
    // teacher.
    SetPPTMediaState(media.element_id, false, media.value);
    if (!is_waiting_target_ && ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) {
        SyncVideoState(media.element_id, false, static_cast<double>(media.value / 1000));
    }
}

}  // namespace Lyn
