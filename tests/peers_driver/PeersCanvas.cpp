#include "PeersCanvas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Board/BoardCWView.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Gadget/PK/PKStudentObject.h"
#include "ClassroomWindow/Gadget/PK/PKTeacherObject.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/MM/MMVideoPlayerQtAVView.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarView.h"
#include "ClassroomWindow/Canvas/PDF/PDFBoardView.h"
#include "ClassroomWindow/Canvas/PDF/PDFView.h"
#include "ClassroomWindow/Canvas/H5/H5CWView.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include <QWebEnginePage>
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include <QPushButton>
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "ClassroomWindow/ScreenShareView.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/SyncTypeConvert/UserCameraStateCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "PeersClassroom.h"
#include "PeersWindow.h"
#include "model/user/PUserManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>

#include "parlo/IZoneFrame.h"

namespace PeersDriver {

namespace {
constexpr uint kKVSet = 1;
constexpr uint kKVDelete = 2;
constexpr int kTriggerType = 30;
using Lyn::ZoneFrameWrapper;
using Cmd = std::shared_ptr<Lyn::BaseCmd>;

Lyn::PlainBoardView* displayedBoard(Lyn::CanvasView* canvas) {
    Lyn::CoursewareBaseWidget* view = canvas ? canvas->currDisplayWidget() : nullptr;
    return view ? qobject_cast<Lyn::PlainBoardView*>(view->GetBoardView()) : nullptr;
}

void viewMouse(QGraphicsView* view, QEvent::Type type, const QPointF& at) {
    QWidget* viewport = view->viewport();
    const QPoint local = at.toPoint();
    QMouseEvent event(type, local, viewport->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}
}  // namespace

PeersCanvas::PeersCanvas(PeersScript& script, PeersWindow& window, QObject* parent) : QObject(parent), m_window(window) {
    script.add(QStringLiteral("canvas"), [this](const QStringList&) {
        attach();
        out(QStringLiteral("OK canvas"));
    });
    script.add(QStringLiteral("cwopen"), [this](const QStringList& a) {
        bool opened = false;
        if (m_canvas) {
            Lyn::CoursewareInfo info;
            info.file_name = a.value(0);
            info.type = Lyn::CanvasView::GetCWTypeByFileName(info.file_name);
            info.net_path = QStringLiteral("/cloud/") + info.file_name;
            info.original_file_url = a.value(1);
            // A converted deck's player page and its package, as the cloud space hands them over.
            info.converted_file_url = a.value(2);
            info.zip_file_url = a.value(3);
            info.uid = PUserManager::getInstance()->getLocalUser()->getInfo().uid;
            opened = m_canvas->HandleCWOpen(info);
        }
        out(QStringLiteral("OK cwopen %1").arg(opened ? 1 : 0));
    });
    // An audio or video file as a courseware of its own (as the course's main courseware arrives), where
    // cwopen puts it onto the current board.
    script.add(QStringLiteral("cwmedia"), [this](const QStringList& a) {
        bool opened = false;
        if (m_canvas) {
            Lyn::CoursewareInfo info;
            info.file_name = a.value(0);
            info.type = Lyn::CanvasView::GetCWTypeByFileName(info.file_name);
            info.net_path = QStringLiteral("/cloud/") + info.file_name;
            info.original_file_url = a.value(1);
            info.uid = PUserManager::getInstance()->getLocalUser()->getInfo().uid;
            opened = info.type == Lyn::CW_AUDIO || info.type == Lyn::CW_VIDEO;
            if (opened) m_canvas->OpenAndSyncCW(info);
        }
        out(QStringLiteral("OK cwmedia %1").arg(opened ? 1 : 0));
    });
    script.add(QStringLiteral("cwclick"), [this](const QStringList& a) {
        if (m_canvas) m_canvas->onTabbarTabClicked(static_cast<short>(a.value(0).toInt()));
        out(QStringLiteral("OK cwclick"));
    });
    script.add(QStringLiteral("cwclose"), [this](const QStringList& a) {
        if (m_canvas && m_canvas->tabbarView()) m_canvas->tabbarView()->closeTab(static_cast<short>(a.value(0).toInt()));
        out(QStringLiteral("OK cwclose"));
    });
    script.add(QStringLiteral("cwscroll"), [this](const QStringList& a) {
        Lyn::PlainBoardView* board = displayedBoard(m_canvas);
        if (board) board->setBoardPosition(a.value(0).toInt());
        out(QStringLiteral("OK cwscroll %1").arg(board ? board->getBoardPosition() : -1));
    });
    script.add(QStringLiteral("cwstroke"), [this](const QStringList&) {
        if (Lyn::PlainBoardView* board = displayedBoard(m_canvas)) {
            Lyn::BoardViewManager::getInstance()->setAction(Lyn::ActionWriting);
            const int top = board->getBoardPosition();
            viewMouse(board, QEvent::MouseButtonPress, QPointF(200, 200));
            for (int x = 220; x <= 900; x += 20) viewMouse(board, QEvent::MouseMove, QPointF(x, 200 + (x % 80)));
            viewMouse(board, QEvent::MouseButtonRelease, QPointF(900, 220));
            Q_UNUSED(top);
        }
        out(QStringLiteral("OK cwstroke"));
    });
    script.add(QStringLiteral("cwtext"), [this](const QStringList& a) {
        int id = -1;
        if (Lyn::PlainBoardView* board = displayedBoard(m_canvas)) {
            auto* text = new Lyn::BoardTextObject(false, board->getScene()->getObjectLayer());
            text->setText(a.join(QLatin1Char(' ')));
            text->setPosition(text->transformToScaled(QPointF(300, 300 + board->getBoardPosition())));
            text->setObjectId(Lyn::BoardGlobalData::getInstance()->newObjectId());
            text->setCreatorId(static_cast<quint32>(Lyn::BoardGlobalData::getInstance()->getUserId()));
            board->getScene()->addElement(text);
            emit text->created();
            id = text->getObjectId();
        }
        out(QStringLiteral("OK cwtext %1").arg(id));
    });
    script.add(QStringLiteral("cwdelete"), [this](const QStringList& a) {
        Lyn::PlainBoardView* board = displayedBoard(m_canvas);
        Lyn::BoardStandardObject* item =
            board ? board->getEventHandler()->getObject(static_cast<quint16>(a.value(0).toUInt())) : nullptr;
        if (item) item->processRemoving();
        out(QStringLiteral("OK cwdelete"));
    });
    script.add(QStringLiteral("cwkey"), [this](const QStringList& a) {
        if (m_canvas) m_canvas->HandleDeleteKey(a.value(0).toUInt(nullptr, 16));
        out(QStringLiteral("OK cwkey"));
    });
    // The displayed PDF courseware: scroll to a board position, page through the page bar, press the teacher's
    // sync switch, and dump the page, the offset within it, the position and the page count.
    script.add(QStringLiteral("pdfscroll"), [this](const QStringList& a) {
        Lyn::PDFView* view = displayedPdf();
        if (view) view->SetPDFPosition(a.value(0).toInt());
        out(QStringLiteral("OK pdfscroll %1").arg(view ? view->GetPDFPosition() : -1));
    });
    script.add(QStringLiteral("pdfpage"), [this](const QStringList& a) {
        Lyn::PDFView* view = displayedPdf();
        if (view) emit view->pageToolbar()->currentPageChanged(a.value(0).toInt());
        out(QStringLiteral("OK pdfpage %1").arg(view ? view->currentPage() + 1 : -1));
    });
    script.add(QStringLiteral("pdfsync"), [this](const QStringList&) {
        Lyn::PDFView* view = displayedPdf();
        if (view) emit view->pageToolbar()->getSyncSlideButton()->sigClicked(view->pageToolbar()->getSyncSlideButton()->id());
        out(QStringLiteral("OK pdfsync %1").arg(view ? view->GetCoursewareInfo().sync_type : -1));
    });
    script.add(QStringLiteral("pdfdump"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        Lyn::PDFView* view = displayedPdf();
        Lyn::PDFBoardView* board = view ? view->pdfBoard() : nullptr;
        out(QStringLiteral("PDF page=%1 offset=%2 pos=%3 count=%4 sync=%5")
                .arg(board ? board->getPage() : -1)
                .arg(board ? board->getPageOffset() : -1)
                .arg(view ? view->GetPDFPosition() : -1)
                .arg(view ? view->pageCount() : -1)
                .arg(view ? view->GetCoursewareInfo().sync_type : -1));
    });
    // The displayed media courseware: the overlay's play/pause, its slider (seconds), its loop switch, and
    // a dump of whether the player started, its state (0 stopped, 1 playing, 2 paused), position, duration
    // and loop mode.
    script.add(QStringLiteral("mmplay"), [this](const QStringList&) {
        Lyn::MMVideoPlayerQtAVView* view = displayedMedia();
        if (view) view->PlayOrPause();
        out(QStringLiteral("OK mmplay %1").arg(view ? 1 : 0));
    });
    script.add(QStringLiteral("mmseek"), [this](const QStringList& a) {
        Lyn::MMVideoPlayerQtAVView* view = displayedMedia();
        if (view) view->OnSliderPositionChanged(a.value(0).toInt());
        out(QStringLiteral("OK mmseek %1").arg(view ? 1 : 0));
    });
    script.add(QStringLiteral("mmloop"), [this](const QStringList&) {
        Lyn::MMVideoPlayerQtAVView* view = displayedMedia();
        if (view) {
            Lyn::MMToolbarView* bar = view->maskLayer()->toolbar();
            (view->isLoop() ? bar->loopButton() : bar->notLoopButton())->click();
        }
        out(QStringLiteral("OK mmloop %1").arg(view && view->isLoop() ? 1 : 0));
    });
    script.add(QStringLiteral("mmdump"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        Lyn::MMVideoPlayerQtAVView* view = displayedMedia();
        out(QStringLiteral("MEDIA started=%1 state=%2 pos=%3 duration=%4 loop=%5")
                .arg(view && view->isStarted() ? 1 : 0)
                .arg(view ? view->playerState() : -1)
                .arg(view ? view->player()->position() : -1)
                .arg(view ? view->player()->duration() : -1)
                .arg(view && view->isLoop() ? 1 : 0));
    });
    // An H5 courseware as the courseware panel opens one.
    script.add(QStringLiteral("cwh5"), [this](const QStringList& a) {
        if (m_canvas) m_canvas->OpenH5CW(a.value(0), a.value(1), 0);
        out(QStringLiteral("OK cwh5"));
    });
    // The displayed slides or H5 courseware: a step forward or back (the board's next and previous, the H5
    // bar's arrows), a page through its page bar, and a dump of where the view is with every call its page
    // recorded (answered once the page has given them).
    script.add(QStringLiteral("step"), [this](const QStringList& a) {
        const bool back = a.value(0) == QLatin1String("prev");
        Lyn::PPTWebEngineView* slides = displayedSlides();
        Lyn::H5CWView* h5 = displayedH5();
        if (slides) back ? slides->slotPreTrigger() : slides->slotNextTrigger();
        if (h5) back ? h5->OnPrevClicked() : h5->OnNextClicked();
        out(QStringLiteral("OK step %1").arg(slides || h5 ? 1 : 0));
    });
    script.add(QStringLiteral("page"), [this](const QStringList& a) {
        Lyn::PPTWebEngineView* slides = displayedSlides();
        Lyn::H5CWView* h5 = displayedH5();
        if (slides) emit slides->pageToolbar()->currentPageChanged(a.value(0).toInt());
        if (h5) h5->OnPageChanged(a.value(0).toInt());
        out(QStringLiteral("OK page %1").arg(slides || h5 ? 1 : 0));
    });
    script.add(QStringLiteral("slidedump"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        Lyn::PPTWebEngineView* slides = displayedSlides();
        Lyn::H5CWView* h5 = displayedH5();
        QString head =
            QStringLiteral("SLIDE kind=%1 slide=%2 step=%3 page=%4 total=%5 loaded=%6")
                .arg(slides ? 1 : h5 ? 2 : 0)
                .arg(slides ? slides->currentSlide() : -1)
                .arg(slides ? slides->currentStep() : -1)
                .arg(h5 ? h5->currentPage() : -1)
                .arg(slides ? slides->initInfo().total_slides : h5 ? h5->totalPages() : -1)
                .arg((slides && slides->isLoadingEnd()) || (h5 && h5->isPlayerReady()) ? 1 : 0);
        QWebEngineView* web = slides ? static_cast<QWebEngineView*>(slides->webView())
                                     : h5 ? static_cast<QWebEngineView*>(h5->webView()) : nullptr;
        head += QStringLiteral(" local=%1 counted=%2")
                    .arg(web && web->url().isLocalFile() ? 1 : 0)
                    .arg(slides ? slides->clickCounts().size() : -1);
        if (!web) return out(head + QStringLiteral(" calls=[]"));
        const QString record = slides ? QStringLiteral("window.deckCalls") : QStringLiteral("window.bridgeCalls");
        web->page()->runJavaScript(QStringLiteral("JSON.stringify(%1 || [])").arg(record), [head](const QVariant& calls) {
            const QString text = calls.toString();
            out(head + QStringLiteral(" calls=") + (text.isEmpty() ? QStringLiteral("[]") : text));
        });
    });
    // The toolbar's button of an id, as a press; the ranking window's close button.
    script.add(QStringLiteral("cwtool"), [this](const QStringList& a) {
        if (m_canvas) m_canvas->onToolbarButtonClicked(a.value(0).toInt());
        out(QStringLiteral("OK cwtool"));
    });
    script.add(QStringLiteral("cwrankclose"), [this](const QStringList&) {
        Lyn::PraiseRankingWidget* ranking = m_canvas ? m_canvas->praiseRankingWidget() : nullptr;
        if (ranking) {
            emit ranking->closed();
            ranking->hide();
        }
        out(QStringLiteral("OK cwrankclose %1").arg(ranking ? 1 : 0));
    });
    // Screen sharing. "share x y w h": the share button, then, once the sharing window is up, that region
    // of the X screen and its start; "shareclose": the sharing window closed; "shareview": what the
    // shared-screen view shows (the colours at the centres of its last frame's four quarters).
    script.add(QStringLiteral("share"), [this](const QStringList& a) {
        if (!m_canvas) return out(QStringLiteral("OK share -1"));
        m_canvas->StartScreenShare();
        QElapsedTimer waited;
        waited.start();
        while (!m_canvas->screenShareSelectWnd() && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        Lyn::ScreenShareSelectWnd* wnd = m_canvas->screenShareSelectWnd();
        if (!wnd) return out(QStringLiteral("OK share 0"));
        // The window itself stays out of the shared region.
        wnd->move(a.value(0).toInt() + a.value(2).toInt() + 20, a.value(1).toInt());
        wnd->setShareRegion(QRect(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toInt()));
        wnd->OnClickStartShare();
        const bool sharing = m_canvas->screenShareSelectWnd() && m_canvas->screenShareSelectWnd()->isSharing();
        out(QStringLiteral("OK share %1").arg(sharing ? 1 : 0));
    });
    script.add(QStringLiteral("shareclose"), [this](const QStringList&) {
        Lyn::ScreenShareSelectWnd* wnd = m_canvas ? m_canvas->screenShareSelectWnd() : nullptr;
        if (wnd) wnd->close();
        QCoreApplication::processEvents();
        out(QStringLiteral("OK shareclose %1").arg(wnd ? 1 : 0));
    });
    script.add(QStringLiteral("shareview"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        QJsonObject o;
        Lyn::ScreenShareView* view = m_canvas ? m_canvas->screenShareView() : nullptr;
        o.insert(QStringLiteral("view"), view != nullptr);
        o.insert(QStringLiteral("meSharing"), m_canvas && m_canvas->screenShareSelectWnd() != nullptr);
        o.insert(QStringLiteral("windowHidden"), m_window.isHidden());
        o.insert(QStringLiteral("tiles"), m_canvas ? m_canvas->peerViewUids().size() : -1);
        if (view) {
            o.insert(QStringLiteral("uid"), static_cast<qint64>(m_canvas->screenShareUid()));
            o.insert(QStringLiteral("frames"), static_cast<qint64>(view->frameCount()));
            o.insert(QStringLiteral("w"), view->frameSize().width());
            o.insert(QStringLiteral("h"), view->frameSize().height());
            const QImage thumb = view->thumbnail();
            QJsonArray quarters;
            if (!thumb.isNull()) {
                const int qw = thumb.width() / 4, qh = thumb.height() / 4;
                for (const QPoint& p : {QPoint(qw, qh), QPoint(3 * qw, qh), QPoint(qw, 3 * qh), QPoint(3 * qw, 3 * qh)})
                    quarters.append(thumb.pixelColor(p).name());
            }
            o.insert(QStringLiteral("quarters"), quarters);
        }
        out(QStringLiteral("SHAREVIEW ") + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    });
    script.add(QStringLiteral("drop"), [](const QStringList& a) {
        Lyn::PeerViewManager::GetInstance()->makePeerViewFall(a.value(0).toUInt());
        out(QStringLiteral("OK drop"));
    });
    // A tile dragged on the canvas: its new place, then the release's signal.
    script.add(QStringLiteral("tilemove"), [this](const QStringList& a) {
        Lyn::PeerView* v = m_canvas ? m_canvas->peerViewOnCanvas(a.value(0).toUInt()) : nullptr;
        if (v) {
            v->move(v->pos() + QPoint(a.value(1).toInt(), a.value(2).toInt()));
            emit v->moved(v->pos());
        }
        out(QStringLiteral("OK tilemove %1").arg(v ? 1 : 0));
    });
    script.add(QStringLiteral("tileraise"), [this](const QStringList& a) {
        Lyn::PeerView* v = m_canvas ? m_canvas->peerViewOnCanvas(a.value(0).toUInt()) : nullptr;
        if (v) v->raiseToCameraView();
        out(QStringLiteral("OK tileraise %1").arg(v ? 1 : 0));
    });
    script.add(QStringLiteral("tiles"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        QJsonArray uids;
        QJsonObject rects;
        for (quint32 uid : m_canvas ? m_canvas->peerViewUids() : QList<quint32>()) {
            uids.append(static_cast<qint64>(uid));
            const Lyn::PeerView* v = m_canvas->peerViewOnCanvas(uid);
            const QSize size = Lyn::PeerView::transToStandardSize(v->size());
            rects.insert(QString::number(uid), QJsonArray{Lyn::TransformXToStandard(v->x()), Lyn::TransformYToStandard(v->y()),
                                                          size.width(), size.height()});
        }
        out(QStringLiteral("TILES ") +
            QString::fromUtf8(QJsonDocument(QJsonObject{{"uids", uids}, {"rects", rects}}).toJson(QJsonDocument::Compact)));
    });
    script.add(QStringLiteral("cwdump"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        out(QStringLiteral("CANVAS ") + state());
    });
    script.add(QStringLiteral("cwpng"), [this](const QStringList& a) {
        const bool saved = m_background && m_background->grab().save(a.value(0));
        out(QStringLiteral("OK cwpng %1").arg(saved ? 1 : 0));
    });

    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    connect(bridge, &ZoneFrameWrapper::signal_on_kv_sync_notify, this, [this](const QMap<unsigned, QByteArray>& entries) {
        if (!m_canvas) return;
        QVector<Cmd> metas;
        QVector<Cmd> states;
        Cmd total;
        QVector<Cmd> tools;
        Cmd layout;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const Cmd cmd = Lyn::ConvertJsonToSyncCmd(it.value());
            if (!cmd) continue;
            if (cmd->type == Lyn::kSyncCmdCWMeta) metas.append(cmd);
            if (cmd->type == Lyn::kSyncCmdCWState) states.append(cmd);
            if (cmd->type == Lyn::kSyncCmdCWTotalState) total = cmd;
            if (cmd->type == Lyn::kSyncCmdPraiseRanking || cmd->type == Lyn::kSyncCmdPKMeta) tools.append(cmd);
            if (cmd->type == Lyn::kSyncCmdUserCameraState) layout = cmd;
        }
        applyRights();
        Lyn::BoardEventHandler::setSynchronizationFinished(false);
        m_canvas->HandleInitCWCmd(metas, states, total);
        for (const Cmd& cmd : qAsConst(tools)) applyTool(cmd);
        Lyn::BoardEventHandler::setSynchronizationFinished(true);
        m_canvas->activateCurrentBoardView();
        if (layout) m_canvas->HandlePeerViewSyncCmd(std::dynamic_pointer_cast<Lyn::UserCameraStateCmd>(layout));
        out(QStringLiteral("cwjoin %1 %2").arg(metas.size()).arg(states.size()));
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_kv_op_notify, this, [this](uint op, uint key, const QByteArray& data) {
        if (!m_canvas) return;
        if (op == kKVDelete) {
            m_canvas->HandleDeleteKey(key);
            return;
        }
        if (op != kKVSet) return;
        const Cmd cmd = Lyn::ConvertJsonToSyncCmd(data);
        if (!cmd) return;
        if (cmd->type == Lyn::kSyncCmdCWMeta || cmd->type == Lyn::kSyncCmdCWState) m_canvas->HandleCWCmd(cmd);
        if (cmd->type == Lyn::kSyncCmdCWTotalState) m_canvas->HandleCWTotalStateCmd(cmd);
        applyTool(cmd);
        if (cmd->type == Lyn::kSyncCmdUserCameraState)
            m_canvas->HandlePeerViewSyncCmd(std::dynamic_pointer_cast<Lyn::UserCameraStateCmd>(cmd));
    });
    // The class window's part of a shared screen: its player runs while the sharer publishes.
    connect(bridge, &ZoneFrameWrapper::signal_on_vch_start_play, this, [](uint uid, uchar pic) {
        Parlo::IZoneFrame* z = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
        if (pic == 1 && z) out(QStringLiteral("shareplay %1 %2").arg(uid).arg(z->start_video_player(uid, 1)));
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_vch_stop_play, this, [](uint uid, uchar pic) {
        Parlo::IZoneFrame* z = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
        if (pic != 1 || !z) return;
        z->stop_video_player(uid, 1);
        out(QStringLiteral("sharestop %1").arg(uid));
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_ctrl_message, this, [this](uint, uint, uchar, const QByteArray& text) {
        const Cmd cmd = Lyn::ConvertJsonToSyncCmd(text);
        if (m_canvas && cmd && cmd->type == kTriggerType) m_canvas->HandlePPTTriggerCmd(cmd);
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_graph_data, this, [](uint uid, const QByteArray& data) {
        if (!Lyn::isCompleteGraphEvent(data)) return;
        Lyn::BoardViewManager* manager = Lyn::BoardViewManager::getInstance();
        if (static_cast<quint8>(data.at(0)) == Lyn::GraphEvent::TypeWritingWrite) {
            Lyn::GraphWritingWriteEvent widened;
            if (Lyn::widenGraphWritingWriteEvent(data, uid, &widened)) manager->dispatchGraphEvent(&widened.header, uid);
            return;
        }
        QByteArray copy = data.left(Lyn::graphEventSize(data));
        manager->dispatchGraphEvent(reinterpret_cast<const Lyn::GraphEvent*>(copy.constData()), uid);
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_graph_sync_data, this, [](const QMultiMap<qint32, QByteArray>& data) {
        Lyn::BoardViewManager::getInstance()->synchronizeGraphEvent(data);
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_atomic_id_notify, this, [](uint type, uint base, uint limit) {
        if (type == 1) Lyn::BoardGlobalData::getInstance()->updatePendingZObject(static_cast<int>(base));
        if (type == 0) Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(static_cast<int>(base), static_cast<int>(limit));
    });
}

PeersCanvas::~PeersCanvas() { detach(); }

void PeersCanvas::attach() {
    if (m_background) return;
    QWidget* area = m_window.canvas();
    m_background = new Lyn::CanvasBGView(Lyn::ClassModeLive, area);
    m_background->setGeometry(0, 0, area->width(), area->height());
    m_canvas = m_background->GetCanvasView();
    m_canvas->SetCourseInfo(PeersClassroom::launchedCourse());
    m_background->show();
    m_background->lower();
}

void PeersCanvas::wireStrip() {
    Lyn::CameraView* strip = m_window.cameraView();
    if (!strip || !m_canvas) return;
    Lyn::CanvasView* canvas = m_canvas;
    connect(strip, &Lyn::CameraView::signal_peerViewForward, canvas, [canvas](QPointer<Lyn::PeerView> v) {
        if (v) canvas->reservePeerView(v, false);
    });
    connect(
        strip, &Lyn::CameraView::signal_peerViewDirectMove, canvas,
        [canvas](QPointer<Lyn::PeerView> v, const QRect& r) {
            if (v) canvas->onPeerViewDirectMove(v, r);
        },
        Qt::DirectConnection);
}

void PeersCanvas::detach() {
    delete m_background;
    m_background = nullptr;
    m_canvas = nullptr;
}

void PeersCanvas::applyRights() {
    if (!m_canvas) return;
    const auto user = PUserManager::getInstance()->getLocalUser();
    const auto info = user->getInfo();
    m_canvas->SetOperable(static_cast<int>(info.state_bits), ZoneFrameWrapper::GetInstance()->IsSelfTeacher());
}

Lyn::MMVideoPlayerQtAVView* PeersCanvas::displayedMedia() const {
    return m_canvas ? qobject_cast<Lyn::MMVideoPlayerQtAVView*>(m_canvas->currDisplayWidget()) : nullptr;
}

Lyn::PPTWebEngineView* PeersCanvas::displayedSlides() const {
    return m_canvas ? qobject_cast<Lyn::PPTWebEngineView*>(m_canvas->currDisplayWidget()) : nullptr;
}

Lyn::H5CWView* PeersCanvas::displayedH5() const {
    return m_canvas ? qobject_cast<Lyn::H5CWView*>(m_canvas->currDisplayWidget()) : nullptr;
}

Lyn::PDFView* PeersCanvas::displayedPdf() const {
    return m_canvas ? qobject_cast<Lyn::PDFView*>(m_canvas->currDisplayWidget()) : nullptr;
}

void PeersCanvas::applyTool(const Cmd& cmd) {
    if (cmd->type == Lyn::kSyncCmdPraiseRanking) m_canvas->HandlePraiseRankingState();
    if (cmd->type == Lyn::kSyncCmdPKMeta) m_canvas->HandlePKMetaData(cmd);
    if (cmd->type >= Lyn::kSyncCmdAnswerSheetUser && cmd->type <= Lyn::kSyncCmdAnswerSheetAction) {
        m_canvas->handleAnswerSheetCommand(cmd);
    }
}

QString PeersCanvas::state() const {
    QJsonObject o;
    if (!m_canvas) return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    QJsonArray ids;
    QJsonObject zorders;
    for (quint16 id : m_canvas->cwIds()) {
        ids.append(id);
        zorders.insert(QString::number(id), m_canvas->cwWidget(id)->GetZOrder());
    }
    QJsonArray tabs;
    if (m_canvas->tabbarView()) {
        for (short id : m_canvas->tabbarView()->tabIds()) tabs.append(id);
    }
    o.insert(QStringLiteral("ids"), ids);
    o.insert(QStringLiteral("tabs"), tabs);
    o.insert(QStringLiteral("zorders"), zorders);
    o.insert(QStringLiteral("display"), m_canvas->currDisplayWidget() ? m_canvas->currDisplayWidget()->GetId() : 0);
    o.insert(QStringLiteral("maxId"), Lyn::GetCurrMaxCoursewareId());
    o.insert(QStringLiteral("maxZ"), Lyn::GetCurrMaxZOrderId());
    o.insert(QStringLiteral("operable"), m_canvas->isOperable());
    Lyn::PlainBoardView* board = displayedBoard(m_canvas);
    o.insert(QStringLiteral("position"), board ? Lyn::TransformYToStandard(board->getBoardPosition()) : -1);
    QJsonArray items;
    if (board) {
        for (int id = 1; id < 4096; ++id) {
            if (board->getEventHandler()->getObject(static_cast<quint16>(id))) items.append(id);
        }
    }
    o.insert(QStringLiteral("items"), items);
    o.insert(QStringLiteral("ranking"), m_canvas->praiseRankingWidget() && m_canvas->praiseRankingWidget()->isVisible());
    QString contest;
    if (qobject_cast<Lyn::PKTeacherObject*>(m_canvas->pkObject())) contest = QStringLiteral("teacher");
    if (qobject_cast<Lyn::PKStudentObject*>(m_canvas->pkObject())) contest = QStringLiteral("student");
    o.insert(QStringLiteral("contest"), contest);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace PeersDriver
