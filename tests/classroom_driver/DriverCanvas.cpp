/*
 * Registers the script commands that operate the canvas: opening and closing coursewares, writing
 * on their boards, paging, playing media, sharing the screen and moving camera tiles. Handlers ask
 * canvas() for the current canvas, narrow its displayed widget to the kind they need through the
 * displayed...() helpers, act on it and print a reply line. Most replies are printed before the
 * handler returns, while slidedump may answer later, once the web page has returned its record.
 * Dump commands process waiting events first and then read the state, so what has already arrived
 * is included.
 */
#include "DriverCanvas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Board/BoardCWView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Gadget/PK/PKStudentObject.h"
#include "ClassroomWindow/Gadget/PK/PKTeacherObject.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "ClassroomWindow/Canvas/Main/MainTabView.h"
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
#include <QPushButton>
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "Common/Camera/PeerView.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/Camera/PeerViewManager.h"
#include "ClassroomWindow/ScreenShareView.h"
#include "model/user/PUserManager.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "PeerViewTestAccess.h"
#include "TestWait.h"

namespace ClassroomDriver {

namespace {
// Null when there is no canvas, nothing is displayed, or the displayed widget's board is not a
// plain board. Callers treat these cases alike.
Lyn::PlainBoardView* displayedBoard(Lyn::CanvasView* canvas) {
    Lyn::CoursewareBaseWidget* view = canvas ? canvas->currDisplayWidget() : nullptr;
    return view ? qobject_cast<Lyn::PlainBoardView*>(view->GetBoardView()) : nullptr;
}

// A graphics view takes its mouse input through its viewport, so the event goes there, with the
// point in viewport pixels. A move carries no causing button but reports the left one as held,
// which is what makes it a drag; a release reports none held.
void viewMouse(QGraphicsView* view, QEvent::Type type, const QPointF& at) {
    QWidget* viewport = view->viewport();
    const QPoint local = at.toPoint();
    QMouseEvent event(type, local, viewport->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}
}  // namespace

// The handlers capture this, so the object must live as long as the script can still call them.
// The canvas is obtained through the getter rather than stored, because it can come and go while
// the commands stay registered.
DriverCanvas::DriverCanvas(DriverScript& script, Getter canvasOf, QObject* parent)
    : QObject(parent), m_canvasOf(std::move(canvasOf)) {
    script.add(QStringLiteral("cwopen"), [this](const QStringList& a) {
        // Stays false without a canvas, so the reply then says 0; otherwise it is what
        // HandleCWOpen returns. Arguments that were left out become empty strings.
        bool opened = false;
        if (canvas()) {
            Lyn::CoursewareInfo info;
            info.file_name = a.value(0);
            // The type is worked out from the file name alone, so the name must carry the right
            // ending. A name such as deck.pptx also gives the path /cloud/deck.pptx.
            info.type = Lyn::CanvasView::GetCWTypeByFileName(info.file_name);
            info.net_path = QStringLiteral("/cloud/") + info.file_name;
            info.original_file_url = a.value(1);
            // A converted deck's player page and its package, as the cloud space hands them over.
            info.converted_file_url = a.value(2);
            info.zip_file_url = a.value(3);
            info.uid = PUserManager::getInstance()->getLocalUser()->getInfo().uid;
            opened = canvas()->HandleCWOpen(info);
        }
        out(QStringLiteral("OK cwopen %1").arg(opened ? 1 : 0));
    });
    // An audio or video file as a courseware of its own (as the course's main courseware arrives), where
    // cwopen puts it onto the current board.
    script.add(QStringLiteral("cwmedia"), [this](const QStringList& a) {
        bool opened = false;
        if (canvas()) {
            Lyn::CoursewareInfo info;
            info.file_name = a.value(0);
            info.type = Lyn::CanvasView::GetCWTypeByFileName(info.file_name);
            info.net_path = QStringLiteral("/cloud/") + info.file_name;
            info.original_file_url = a.value(1);
            info.uid = PUserManager::getInstance()->getLocalUser()->getInfo().uid;
            // Other types are refused before the canvas is touched. The reply's 1 means the type
            // was accepted and the open was requested, not that the media has loaded.
            opened = info.type == Lyn::CW_AUDIO || info.type == Lyn::CW_VIDEO;
            if (opened) canvas()->OpenAndSyncCW(info);
        }
        out(QStringLiteral("OK cwmedia %1").arg(opened ? 1 : 0));
    });
    // A driver whose window answers the tab click itself keeps its answer.
    if (!script.has(QStringLiteral("cwclick"))) {
        script.add(QStringLiteral("cwclick"), [this](const QStringList& a) {
            if (canvas()) canvas()->onTabbarTabClicked(static_cast<short>(a.value(0).toInt()));
            out(QStringLiteral("OK cwclick"));
        });
    }
    script.add(QStringLiteral("cwclose"), [this](const QStringList& a) {
        // The close goes through the tab bar, as for a tab closed there. The reply is the same
        // whether or not such a tab exists, so use cwdump to see the result.
        if (canvas() && canvas()->tabbarView()) canvas()->tabbarView()->closeTab(static_cast<short>(a.value(0).toInt()));
        out(QStringLiteral("OK cwclose"));
    });
    script.add(QStringLiteral("cwscroll"), [this](const QStringList& a) {
        Lyn::PlainBoardView* board = displayedBoard(canvas());
        if (board) board->setBoardPosition(a.value(0).toInt());
        // The position is read back from the board after the scroll, so the reply shows where it
        // really stands, even if that differs from the request.
        out(QStringLiteral("OK cwscroll %1").arg(board ? board->getBoardPosition() : -1));
    });
    script.add(QStringLiteral("cwstroke"), [this](const QStringList&) {
        if (Lyn::PlainBoardView* board = displayedBoard(canvas())) {
            // The writing tool has to be active before the press, or the drag would go to
            // whichever tool was in use. It stays active after the stroke.
            Lyn::BoardViewManager::getInstance()->setAction(Lyn::ActionWriting);
            const int top = board->getBoardPosition();
            viewMouse(board, QEvent::MouseButtonPress, QPointF(200, 200));
            // Draws a zigzag of 35 moves: x 220 gives 220 % 80 = 60 and y 260, then 240 gives y
            // 200, 260 gives 220 and 280 gives 240. The last move, at x 900, has y 220, exactly
            // where the release follows.
            for (int x = 220; x <= 900; x += 20) viewMouse(board, QEvent::MouseMove, QPointF(x, 200 + (x % 80)));
            viewMouse(board, QEvent::MouseButtonRelease, QPointF(900, 220));
            Q_UNUSED(top);
        }
        out(QStringLiteral("OK cwstroke"));
    });
    script.add(QStringLiteral("cwtext"), [this](const QStringList& a) {
        // Remains -1 when no plain board is displayed; otherwise the reply carries the id that
        // cwdelete and the "items" of cwdump use.
        int id = -1;
        if (Lyn::PlainBoardView* board = displayedBoard(canvas())) {
            auto* text = new Lyn::BoardTextObject(false, board->getScene()->getObjectLayer());
            text->setText(a.join(QLatin1Char(' ')));
            // The scroll position is added so that the text lands in the visible part: on a board
            // scrolled by 600 pixels it is placed at y 900.
            text->setPosition(text->transformToScaled(QPointF(300, 300 + board->getBoardPosition())));
            // Id and creator must be set before the item is added and created() is emitted, so
            // that listeners get the final values.
            text->setObjectId(Lyn::BoardGlobalData::getInstance()->newObjectId());
            text->setCreatorId(static_cast<quint32>(Lyn::BoardGlobalData::getInstance()->getUserId()));
            board->getScene()->addElement(text);
            emit text->created();
            id = text->getObjectId();
        }
        out(QStringLiteral("OK cwtext %1").arg(id));
    });
    script.add(QStringLiteral("cwdelete"), [this](const QStringList& a) {
        Lyn::PlainBoardView* board = displayedBoard(canvas());
        Lyn::BoardStandardObject* item =
            board ? board->getEventHandler()->getObject(static_cast<quint16>(a.value(0).toUInt())) : nullptr;
        // An unknown id is passed over silently, and the reply does not tell the difference; the
        // item list of cwdump does.
        if (item) item->processRemoving();
        out(QStringLiteral("OK cwdelete"));
    });
    script.add(QStringLiteral("cwkey"), [this](const QStringList& a) {
        // The key code is read as hexadecimal, with or without 0x: "2e" is 46. Text that is not a
        // hexadecimal number gives 0.
        if (canvas()) canvas()->HandleDeleteKey(a.value(0).toUInt(nullptr, 16));
        out(QStringLiteral("OK cwkey"));
    });
    // The displayed PDF courseware: scroll to a board position, page through the page bar, press the teacher's
    // sync switch, and dump the page, the offset within it, the position and the page count.
    script.add(QStringLiteral("pdfscroll"), [this](const QStringList& a) {
        Lyn::PDFView* view = displayedPdf();
        // The reply is the position read back from the view, or -1 when the displayed courseware
        // is not a PDF.
        if (view) view->SetPDFPosition(a.value(0).toInt());
        out(QStringLiteral("OK pdfscroll %1").arg(view ? view->GetPDFPosition() : -1));
    });
    script.add(QStringLiteral("pdfpage"), [this](const QStringList& a) {
        Lyn::PDFView* view = displayedPdf();
        // Emits the page bar's own signal, so the view reacts through the same connection as for a
        // page chosen there. The reply is currentPage() plus one, read after the signal's direct
        // listeners have run.
        if (view) emit view->pageToolbar()->currentPageChanged(a.value(0).toInt());
        out(QStringLiteral("OK pdfpage %1").arg(view ? view->currentPage() + 1 : -1));
    });
    script.add(QStringLiteral("pdfsync"), [this](const QStringList&) {
        Lyn::PDFView* view = displayedPdf();
        // The switch's click signal is emitted with its own id, without a mouse event, so the
        // button's enabled state plays no part. The sync type is read afterwards and shows the
        // outcome.
        if (view) emit view->pageToolbar()->getSyncSlideButton()->sigClicked(view->pageToolbar()->getSyncSlideButton()->id());
        out(QStringLiteral("OK pdfsync %1").arg(view ? view->GetCoursewareInfo().sync_type : -1));
    });
    script.add(QStringLiteral("pdfdump"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        Lyn::PDFView* view = displayedPdf();
        // View and board are tested separately, so a view without a board still reports its
        // position and page count. The page is the board's own number, printed without the one
        // that pdfpage adds.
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
        // This is a toggle, so the effect depends on the state before it. The reply only says that
        // a media view was there; mmdump tells whether it plays.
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
            // There is one button for each mode, and the one standing for the present mode is
            // clicked to leave it: with looping on, loopButton() is pressed. The reply gives the
            // mode read afterwards, and 0 also when no media is displayed.
            Lyn::MMToolbarView* bar = view->maskLayer()->toolbar();
            (view->isLoop() ? bar->loopButton() : bar->notLoopButton())->click();
        }
        out(QStringLiteral("OK mmloop %1").arg(view && view->isLoop() ? 1 : 0));
    });
    script.add(QStringLiteral("mmdump"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        Lyn::MMVideoPlayerQtAVView* view = displayedMedia();
        // Without a media view, state, position and duration are -1, while started and loop are 0,
        // so -1 in state is the sign that nothing was there to ask.
        out(QStringLiteral("MEDIA started=%1 state=%2 pos=%3 duration=%4 loop=%5")
                .arg(view && view->isStarted() ? 1 : 0)
                .arg(view ? view->playerState() : -1)
                .arg(view ? view->player()->position() : -1)
                .arg(view ? view->player()->duration() : -1)
                .arg(view && view->isLoop() ? 1 : 0));
    });
    // An H5 courseware as the courseware panel opens one (a game one with a game type).
    script.add(QStringLiteral("cwh5"), [this](const QStringList& a) {
        // The game type is 0 when the third argument is left out or is not a number.
        if (canvas()) canvas()->OpenH5CW(a.value(0), a.value(1), a.value(2).toInt());
        out(QStringLiteral("OK cwh5"));
    });
    // "cwmeta id zorder type name url": the room record of a courseware, written as another member's open
    // of a file under that id writes it, while this member's canvas does not know it yet.
    script.add(QStringLiteral("cwmeta"), [](const QStringList& a) {
        Lyn::CWMetaSyncCmd meta;
        meta.to_uid = 0;
        meta.ver = 1;
        meta.cw_id = a.value(0).toInt();
        meta.cw_zorder = a.value(1).toInt();
        meta.cw_type = a.value(2).toInt();
        meta.uid = PUserManager::getInstance()->getLocalUser()->getInfo().uid;
        meta.cw_name = a.value(3);
        meta.cw_netpath = QStringLiteral("/cloud/") + meta.cw_name;
        meta.cw_ori_url = a.value(4);
        // The record's key is a fixed base plus the courseware id: id 5 is stored under
        // 0x01000005. Only the room's store is written here and the canvas is not called; the
        // store's return code is passed on as it is.
        const int rc = Lyn::ZoneFrameWrapper::GetInstance()->KVSet(0x01000000u + a.value(0).toUInt(), &meta);
        out(QStringLiteral("OK cwmeta %1").arg(rc));
    });
    // The displayed slides or H5 courseware: a step forward or back (the board's next and previous, the H5
    // bar's arrows), a page through its page bar, and a dump of where the view is with every call its page
    // recorded (answered once the page has given them).
    script.add(QStringLiteral("step"), [this](const QStringList& a) {
        // Only the exact word "prev" goes back; anything else, a missing word included, goes
        // forward.
        const bool back = a.value(0) == QLatin1String("prev");
        Lyn::PPTWebEngineView* slides = displayedSlides();
        Lyn::H5CWView* h5 = displayedH5();
        // Slides and H5 are both cast from the same displayed widget, so one command serves either
        // kind, and the reply is 0 when neither is displayed.
        if (slides) back ? slides->slotPreTrigger() : slides->slotNextTrigger();
        if (h5) back ? h5->OnPrevClicked() : h5->OnNextClicked();
        out(QStringLiteral("OK step %1").arg(slides || h5 ? 1 : 0));
    });
    script.add(QStringLiteral("slidepage"), [this](const QStringList& a) {
        Lyn::PPTWebEngineView* slides = displayedSlides();
        Lyn::H5CWView* h5 = displayedH5();
        // Slides are paged through their page bar's signal, while the H5 view's handler is called
        // directly. The number is passed on unchanged in both cases.
        if (slides) emit slides->pageToolbar()->currentPageChanged(a.value(0).toInt());
        if (h5) h5->OnPageChanged(a.value(0).toInt());
        out(QStringLiteral("OK slidepage %1").arg(slides || h5 ? 1 : 0));
    });
    script.add(QStringLiteral("slidedump"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        Lyn::PPTWebEngineView* slides = displayedSlides();
        Lyn::H5CWView* h5 = displayedH5();
        // Kind is 1 for slides, 2 for H5 and 0 for neither. Slide and step are filled only for
        // slides and page only for H5; the fields that do not apply are -1.
        QString head =
            QStringLiteral("SLIDE kind=%1 slide=%2 step=%3 page=%4 total=%5 loaded=%6")
                .arg(slides ? 1 : h5 ? 2 : 0)
                .arg(slides ? slides->currentSlide() : -1)
                .arg(slides ? slides->currentStep() : -1)
                .arg(h5 ? h5->currentPage() : -1)
                .arg(slides ? slides->initInfo().total_slides : h5 ? h5->totalPages() : -1)
                .arg((slides && slides->isLoadingEnd()) || (h5 && h5->isPlayerReady()) ? 1 : 0);
        // Both web views are cast to their common base so that the conditional has a single type
        // and the code below need not know the kind.
        QWebEngineView* web = slides ? static_cast<QWebEngineView*>(slides->webView())
                                     : h5 ? static_cast<QWebEngineView*>(h5->webView()) : nullptr;
        head += QStringLiteral(" local=%1 counted=%2")
                    .arg(web && web->url().isLocalFile() ? 1 : 0)
                    .arg(slides ? slides->clickCounts().size() : -1);
        // With no web view there is no page to ask, so the answer is printed at once with an empty
        // list.
        if (!web) return out(head + QStringLiteral(" calls=[]"));
        const QString record = slides ? QStringLiteral("window.deckCalls") : QStringLiteral("window.bridgeCalls");
        // The script runs asynchronously, and its callback prints the reply after this handler has
        // returned, so replies to later commands may come first. The head is captured by copy
        // because the local one is gone by then. A page that never set its record gives [] through
        // the || in the script.
        web->page()->runJavaScript(QStringLiteral("JSON.stringify(%1 || [])").arg(record), [head](const QVariant& calls) {
            const QString text = calls.toString();
            out(head + QStringLiteral(" calls=") + (text.isEmpty() ? QStringLiteral("[]") : text));
        });
    });
    // The toolbar's button of an id, as a press; the ranking window's close button.
    script.add(QStringLiteral("cwtool"), [this](const QStringList& a) {
        if (canvas()) canvas()->onToolbarButtonClicked(a.value(0).toInt());
        out(QStringLiteral("OK cwtool"));
    });
    script.add(QStringLiteral("cwrankclose"), [this](const QStringList&) {
        Lyn::PraiseRankingWidget* ranking = canvas() ? canvas()->praiseRankingWidget() : nullptr;
        // Both steps are needed: closed() tells the listeners, which hiding alone would not do,
        // and hide() takes the window off the screen. Without a ranking window the reply is 0.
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
        if (!canvas()) return out(QStringLiteral("OK share -1"));
        canvas()->StartScreenShare();
        // The wait also ends if the canvas disappears, which is why canvas and window are both
        // fetched and tested again below.
        SkyvaneTest::waitUntil([this] { return !canvas() || canvas()->screenShareSelectWnd(); });
        Lyn::ScreenShareSelectWnd* wnd = canvas() ? canvas()->screenShareSelectWnd() : nullptr;
        if (!wnd) return out(QStringLiteral("OK share 0"));
        // The window itself stays out of the shared region.
        wnd->move(a.value(0).toInt() + a.value(2).toInt() + 20, a.value(1).toInt());
        // By now the window stands 20 pixels to the right of the region: "share 100 50 640 480"
        // moves it to x 760, y 50. The region has to be set before the start is clicked, since
        // sharing begins with it.
        wnd->setShareRegion(QRect(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toInt()));
        wnd->OnClickStartShare();
        // The window is asked for anew instead of using wnd, because the start may have changed or
        // ended it. A 0 here means the window came up but is not sharing.
        const bool sharing = canvas()->screenShareSelectWnd() && canvas()->screenShareSelectWnd()->isSharing();
        out(QStringLiteral("OK share %1").arg(sharing ? 1 : 0));
    });
    script.add(QStringLiteral("shareclose"), [this](const QStringList&) {
        Lyn::ScreenShareSelectWnd* wnd = canvas() ? canvas()->screenShareSelectWnd() : nullptr;
        if (wnd) wnd->close();
        // Lets the events posted by the close run before the reply. The pointer is used afterwards
        // only to tell whether there was a window, never dereferenced.
        QCoreApplication::processEvents();
        out(QStringLiteral("OK shareclose %1").arg(wnd ? 1 : 0));
    });
    script.add(QStringLiteral("shareview"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        QJsonObject o;
        Lyn::ScreenShareView* view = canvas() ? canvas()->screenShareView() : nullptr;
        o.insert(QStringLiteral("view"), view != nullptr);
        // True as soon as this member's sharing window exists, even before a region is being
        // shared.
        o.insert(QStringLiteral("meSharing"), canvas() && canvas()->screenShareSelectWnd() != nullptr);
        o.insert(QStringLiteral("windowHidden"), canvas() && canvas()->window()->isHidden());
        o.insert(QStringLiteral("tiles"), canvas() ? canvas()->peerViewUids().size() : -1);
        // User, frame count, size and quarters are added only when there is a view, so a reader
        // must check "view" before looking for them.
        if (view) {
            o.insert(QStringLiteral("uid"), static_cast<qint64>(canvas()->screenShareUid()));
            o.insert(QStringLiteral("frames"), static_cast<qint64>(view->frameCount()));
            o.insert(QStringLiteral("w"), view->frameSize().width());
            o.insert(QStringLiteral("h"), view->frameSize().height());
            const QImage thumb = view->thumbnail();
            QJsonArray quarters;
            // With no picture to sample, the list stays empty, which tells "nothing received"
            // apart from a black picture.
            if (!thumb.isNull()) {
                // A quarter of the width and height is the centre of the first quadrant. A 320 x
                // 180 thumbnail is sampled at (80, 45), (240, 45), (80, 135) and (240, 135): top
                // left, top right, bottom left, bottom right.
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
        Lyn::PeerView* v = canvas() ? canvas()->peerViewOnCanvas(a.value(0).toUInt()) : nullptr;
        if (v) {
            // The arguments are a distance, not a target: a tile at (100, 80) moved by 30 and -10
            // ends at (130, 70). The signal follows with the new place, because move() alone does
            // not report a finished drag.
            v->move(v->pos() + QPoint(a.value(1).toInt(), a.value(2).toInt()));
            emit v->moved(v->pos());
        }
        out(QStringLiteral("OK tilemove %1").arg(v ? 1 : 0));
    });
    script.add(QStringLiteral("tileraise"), [this](const QStringList& a) {
        Lyn::PeerView* v = canvas() ? canvas()->peerViewOnCanvas(a.value(0).toUInt()) : nullptr;
        if (v) v->raiseToCameraView();
        out(QStringLiteral("OK tileraise %1").arg(v ? 1 : 0));
    });
    script.add(QStringLiteral("tiles"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        QJsonArray uids;
        QJsonObject rects;
        bool moving = false;
        // Without a canvas the loop runs over an empty list, so the calls on canvas() inside it
        // are reached only when there is one. The reply then has empty "uids" and "rects".
        for (quint32 uid : canvas() ? canvas()->peerViewUids() : QList<quint32>()) {
            uids.append(static_cast<qint64>(uid));
            const Lyn::PeerView* v = canvas()->peerViewOnCanvas(uid);
            // One flag for the whole canvas: it is true if at least one tile is still moving, so
            // wait for false before comparing the rectangles.
            moving = moving || Lyn::PeerViewTestAccess(v).moving();
            const QSize size = Lyn::PeerView::transToStandardSize(v->size());
            // Each rectangle is x, y, width and height in standard units, which lets members with
            // windows of different sizes be compared.
            rects.insert(QString::number(uid), QJsonArray{Lyn::TransformXToStandard(v->x()), Lyn::TransformYToStandard(v->y()),
                                                          size.width(), size.height()});
        }
        out(QStringLiteral("TILES ") +
            QString::fromUtf8(QJsonDocument(QJsonObject{{"uids", uids}, {"rects", rects}, {"moving", moving}})
                                  .toJson(QJsonDocument::Compact)));
    });
    script.add(QStringLiteral("cwdump"), [this](const QStringList&) {
        QCoreApplication::processEvents();
        out(QStringLiteral("CANVAS ") + state());
    });
    script.add(QStringLiteral("cwpng"), [this](const QStringList& a) {
        // The canvas with what lies under it (its host).
        QWidget* host = canvas() ? canvas()->parentWidget() : nullptr;
        // The picture format follows from the file name's ending. The reply is 0 both when there
        // is no host widget and when the file could not be written.
        const bool saved = host && host->grab().save(a.value(0));
        out(QStringLiteral("OK cwpng %1").arg(saved ? 1 : 0));
    });

}

// Like the three lookups below it, this gives null when the displayed courseware is of another
// kind, so a command meant for one kind does nothing on the rest.
Lyn::MMVideoPlayerQtAVView* DriverCanvas::displayedMedia() const {
    return canvas() ? qobject_cast<Lyn::MMVideoPlayerQtAVView*>(canvas()->currDisplayWidget()) : nullptr;
}

Lyn::PPTWebEngineView* DriverCanvas::displayedSlides() const {
    return canvas() ? qobject_cast<Lyn::PPTWebEngineView*>(canvas()->currDisplayWidget()) : nullptr;
}

Lyn::H5CWView* DriverCanvas::displayedH5() const {
    return canvas() ? qobject_cast<Lyn::H5CWView*>(canvas()->currDisplayWidget()) : nullptr;
}

Lyn::PDFView* DriverCanvas::displayedPdf() const {
    return canvas() ? qobject_cast<Lyn::PDFView*>(canvas()->currDisplayWidget()) : nullptr;
}

// Builds the JSON that cwdump prints. It only reads, so it can be called at any time; without a
// canvas the result is {}.
QString DriverCanvas::state() const {
    QJsonObject o;
    if (!canvas()) return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    QJsonArray ids;
    QJsonObject zorders;
    // Each view's record as this member holds it, the fields the room's record does not carry included.
    QJsonObject records;
    // Relies on the canvas having a widget for each id it lists. The ids become strings where they
    // serve as keys, since JSON object keys must be text.
    for (quint16 id : canvas()->cwIds()) {
        ids.append(id);
        zorders.insert(QString::number(id), canvas()->cwWidget(id)->GetZOrder());
        const Lyn::CoursewareInfo info = canvas()->cwWidget(id)->GetCoursewareInfo();
        records.insert(QString::number(id), QJsonObject{{"name", info.file_name},
                                                        {"game", static_cast<int>(info.game_type)},
                                                        {"public", info.is_public},
                                                        {"sync", info.sync_type}});
    }
    o.insert(QStringLiteral("records"), records);
    QJsonArray tabs;
    // The tabs drawn as the current one (a selected tab's title button is off).
    QJsonArray selectedTabs;
    // Without a tab bar both tab lists stay empty but are still written, so readers find the same
    // fields.
    if (Lyn::MainTabbarView* bar = canvas()->tabbarView()) {
        for (short id : bar->tabIds()) {
            tabs.append(id);
            if (Lyn::MainTabView* tab = bar->tabView(id); tab && !tab->button()->isEnabled()) selectedTabs.append(id);
        }
    }
    o.insert(QStringLiteral("ids"), ids);
    o.insert(QStringLiteral("tabs"), tabs);
    o.insert(QStringLiteral("selectedTabs"), selectedTabs);
    o.insert(QStringLiteral("zorders"), zorders);
    // 0 stands for nothing displayed.
    o.insert(QStringLiteral("display"), canvas()->currDisplayWidget() ? canvas()->currDisplayWidget()->GetId() : 0);
    o.insert(QStringLiteral("maxId"), Lyn::GetCurrMaxCoursewareId());
    o.insert(QStringLiteral("maxZ"), Lyn::GetCurrMaxZOrderId());
    o.insert(QStringLiteral("operable"), canvas()->isOperable());
    Lyn::PlainBoardView* board = displayedBoard(canvas());
    // Converted from pixels to standard units, unlike the pixel value that cwscroll takes and
    // answers; -1 when no plain board is displayed.
    o.insert(QStringLiteral("position"), board ? Lyn::TransformYToStandard(board->getBoardPosition()) : -1);
    QJsonArray items;
    if (board) {
        // The items are found by asking for each id from 1 to 4095, so the list comes out in
        // ascending order and needs no sorting. Ids outside that range are not listed.
        for (int id = 1; id < 4096; ++id) {
            if (board->getEventHandler()->getObject(static_cast<quint16>(id))) items.append(id);
        }
    }
    o.insert(QStringLiteral("items"), items);
    o.insert(QStringLiteral("ranking"), canvas()->praiseRankingWidget() && canvas()->praiseRankingWidget()->isVisible());
    // Stays empty when no contest is open. The role is told from the class of the contest object,
    // teacher or student.
    QString contest;
    if (qobject_cast<Lyn::PKTeacherObject*>(canvas()->pkObject())) contest = QStringLiteral("teacher");
    if (qobject_cast<Lyn::PKStudentObject*>(canvas()->pkObject())) contest = QStringLiteral("student");
    o.insert(QStringLiteral("contest"), contest);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace ClassroomDriver
