/*
 * Turns text commands into actions on the real class window and turns what happens there into text
 * lines. The constructor ties the session's and the notifier's signals to event lines and
 * registers a handler for each command it serves; handlers work on the window's own widgets with
 * clicks, keys and mouse events, then print an answer. The window comes and goes while this object
 * stays, so handlers look it up afresh and treat a missing window, canvas or board as a normal
 * case. The state command gathers everything into one JSON object, ending with the parts other
 * helpers registered. Quitting is ordered: window, open requests, session, event loop.
 */
#include "ClassroomDriverWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QQuickItem>
#include <QTimer>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatInputView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipWidget.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWindowNotifier.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerFunctionView.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ToastWidget.h"
#include "DriverMemberState.h"
#include "DriverRotation.h"
#include "DriverStrip.h"
#include "DriverUserList.h"
#include "GlobalInit.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "PLogin/PLoginManager.h"
#include "PeerViewTestAccess.h"
#include "TestWait.h"
#include "model/user/PUserManager.h"
#include "parlo/IZoneFrame.h"

namespace ClassroomDriver {

namespace {

using Lyn::ZoneFrameWrapper;

// While on, every toast that shows stays (the windows' toasts and the likes column's): a toast's display
// timer stops once it shows, a likes toast's time (which starts once it has faded in) is made longer than
// any run; both take their own time again from the end of the hold. A toast lasts seconds; a test on a
// loaded machine reads it when it gets there.
class ToastHold : public QObject {
public:
    explicit ToastHold(QObject* parent) : QObject(parent) {}
    // Switching on only sets the flag, so a toast already standing is not held unless it is shown
    // again. Switching off gives what was collected its ordinary time back and empties both lists,
    // ready for the next hold.
    void setOn(bool on) {
        m_on = on;
        if (on) return;
        // A toast deleted during the hold has become a null QPointer, and one hidden meanwhile
        // needs no timer. A toast can stand in the list more than once; starting its timer again
        // merely restarts it.
        for (const QPointer<Lyn::ToastWidget>& toast : m_held) {
            if (toast && toast->isVisible()) toast->displayTimer()->start();
        }
        for (const QPointer<PGiveLikesTipWidget>& tip : m_heldTips) {
            if (!tip) continue;
            // The normal time is set even when the timer is not running: a tip still fading in
            // starts its timer later and must then find the short time, not the held one. Only a
            // timer already running with the long time has to be restarted.
            tip->setDisplayMs(PGiveLikesTipWidget::kDisplayMs);
            if (tip->displayTimer()->isActive()) tip->displayTimer()->start(PGiveLikesTipWidget::kDisplayMs);
        }
        m_held.clear();
        m_heldTips.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // As a filter on the application this sees the events of every object in the main thread,
        // so it leaves at once when no hold is on. It returns false on each path: it only watches,
        // and the event still reaches its receiver.
        if (!m_on) return false;
        // A filter runs before the widget handles the event, so a stop on Show comes too early for
        // a timer started in the widget's own show handler. Qt sends ShowToParent at the end of
        // making a widget visible, and the second stop catches that case.
        if (event->type() == QEvent::Show || event->type() == QEvent::ShowToParent) {
            if (auto* toast = qobject_cast<Lyn::ToastWidget*>(watched)) {
                toast->displayTimer()->stop();
                m_held.append(toast);
            }
        }
        // Qt polishes a widget before it is first shown, so the long time is in place before the
        // tip can start counting. Show covers a tip that was polished before the hold began. Both
        // events can come for one tip, hence the check against listing it twice.
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
            if (auto* tip = qobject_cast<PGiveLikesTipWidget*>(watched)) {
                tip->setDisplayMs(kHeldMs);
                if (!m_heldTips.contains(tip)) m_heldTips.append(tip);
            }
        }
        return false;
    }

private:
    // One day: 24 * 3600 * 1000 = 86,400,000 ms, which still fits the int that a timer interval
    // takes.
    static constexpr int kHeldMs = 24 * 3600 * 1000;
    bool m_on = false;
    // The toasts and tips belong to their windows and may be deleted at any time, so they are held
    // by QPointer and never deleted here.
    QList<QPointer<Lyn::ToastWidget>> m_held;
    QList<QPointer<PGiveLikesTipWidget>> m_heldTips;
};

// Sends one left-button mouse event to the viewport, where a graphics view takes its mouse input,
// not to the view itself. The position is in view pixels and is rounded to whole ones. sendEvent
// is synchronous, so the board has handled the event on return.
void viewMouse(QGraphicsView* view, QEvent::Type type, const QPointF& at) {
    QWidget* viewport = view->viewport();
    const QPoint local = at.toPoint();
    // The two button arguments follow Qt's convention: the first is the button that caused the
    // event, none for a move; the second is the buttons held afterwards, none once the left one is
    // released. A move without the held button would look like hovering, not drawing.
    QMouseEvent event(type, local, viewport->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

// How far a board file's board is scrolled down, in view pixels; other boards do not scroll so.
int boardTop(const Lyn::BoardView* board) {
    // The cast also yields null for a null board, so that gives 0 too.
    const auto* plain = qobject_cast<const Lyn::PlainBoardView*>(board);
    return plain ? plain->getBoardPosition() : 0;
}

// A scene rectangle of the board in the standard space (the board's own scroll included).
QJsonArray standardRect(const Lyn::BoardView* board, const QRectF& scene) {
    // The scroll is added to y alone, and before the conversion, because it is in view pixels: a
    // stroke seen at y = 30 on a board scrolled by 200 lies at pixel 230 of the board. Width and
    // height do not depend on the scroll.
    const QRect view = board->mapFromScene(scene).boundingRect();
    const double top = boardTop(board);
    return QJsonArray{qRound(Lyn::TransformXToStandardReal(view.x())),
                      qRound(Lyn::TransformYToStandardReal(view.y() + top)),
                      qRound(Lyn::TransformXToStandardReal(view.width())),
                      qRound(Lyn::TransformYToStandardReal(view.height()))};
}

// The pointer over the member's tile brings its function bar out; a click reaches only a button a user
// could see there.
void tileClick(const QStringList& args) {
    // The arguments are the member's uid and the button id. A missing window, tile, bar or button
    // ends in the answer 0; for instance "tile 7 6" gives "OK tile 7 6 1" only if the button was
    // really clicked.
    Lyn::ClassroomWindow* w = Lyn::ClassroomWindow::GetCurrentClassroom();
    Lyn::PeerView* tile = nullptr;
    if (w && w->cameraView()) {
        for (const auto& v : w->cameraView()->peerList()) {
            if (v && v->getPUser() && v->getPUser()->uid() == args.value(0).toUInt()) tile = v;
        }
    }
    bool reachable = false;
    if (tile) {
        // A sent Enter event stands in for the pointer, so no real cursor has to move. It is
        // handled before sendEvent returns, which lets the bar's visibility be checked straight
        // after.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(tile, &enter);
        Lyn::PeerFunctionView* bar = tile->functionView();
        QPushButton* button =
            bar ? bar->button(static_cast<Lyn::PeerFunctionView::FunctionButtonId>(args.value(1).toInt())) : nullptr;
        // QAbstractButton::click() works on a hidden button as well, so without the visibility
        // checks a test could press something the user has no way to reach.
        reachable = bar && bar->isVisible() && button && button->isVisible() && button->isEnabled();
        if (reachable) button->click();
        // Sent whether or not the button was clicked, so the tile is not left believing the
        // pointer is still over it when the next command runs.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tile, &leave);
    }
    out(QStringLiteral("OK tile %1 %2 %3").arg(args.value(0), args.value(1)).arg(reachable ? 1 : 0));
}

// The compact form has no line breaks, and those inside texts are escaped, so a whole state stays
// on the single line the reader expects.
QString json(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

}  // namespace

Lyn::ClassroomWindow* ClassroomDriverWindow::window() { return Lyn::ClassroomWindow::GetCurrentClassroom(); }

Lyn::CameraView* ClassroomDriverWindow::strip() {
    Lyn::ClassroomWindow* w = window();
    return w ? w->cameraView() : nullptr;
}

// The board of whichever courseware is displayed now, so the target of draw and the board in the
// state change with the tab. Null when there is no window or canvas, when nothing is displayed, or
// when the displayed widget has no board.
Lyn::BoardView* ClassroomDriverWindow::board() {
    Lyn::ClassroomWindow* w = window();
    Lyn::CanvasView* canvas = w ? w->canvasView() : nullptr;
    Lyn::CoursewareBaseWidget* view = canvas ? canvas->currDisplayWidget() : nullptr;
    return view ? view->GetBoardView() : nullptr;
}

ClassroomDriverWindow::ClassroomDriverWindow(DriverScript& script, QObject* parent) : QObject(parent) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    connect(bridge, &ZoneFrameWrapper::signal_on_connect_notify, this,
            [](uint result) { out(QStringLiteral("connect %1").arg(result)); });
    connect(bridge, &ZoneFrameWrapper::signal_on_error, this, [](uint code) { out(QStringLiteral("error %1").arg(code)); });
    connect(bridge, &ZoneFrameWrapper::signal_on_kickout_notify, this, [](uint uid) { out(QStringLiteral("kicked %1").arg(uid)); });
    Lyn::ClassroomWindowNotifier* notifier = Lyn::ClassroomWindowNotifier::getInstance();
    connect(notifier, &Lyn::ClassroomWindowNotifier::currentClassroomWindowChanged, this,
            [this](const Lyn::ClassroomWindow* w) {
                // The signal also reports that there is no current window any more, which is no
                // launch. Each new window has its own strip, so the video report is set up again
                // for each.
                if (!w) return;
                out(QStringLiteral("launched %1 %2").arg(w->GetCourseInfo().room_id).arg(w->GetCourseInfo().course_id));
                reportStripVideo(this, &ClassroomDriverWindow::strip);
            });
    reportRoomModel(this);
    addMemberStateCommand(script);
    // The strip is passed as a function, not as a pointer: no window exists yet when this is
    // registered, and a later launch brings another strip.
    addStripCommands(script, &ClassroomDriverWindow::strip, [] { return shownRotationToolbar() != nullptr; });
    connect(notifier, &Lyn::ClassroomWindowNotifier::classroomWindowClosed, this, [] { out(QStringLiteral("closed")); });

    // The member list as the bottom bar opens and closes it.
    m_userList = new DriverUserList(
        script, [] { return window() && window()->canvasView() ? window()->canvasView()->userListView() : nullptr; },
        [](bool show) {
            Lyn::CanvasView* canvas = window() ? window()->canvasView() : nullptr;
            if (!canvas || !canvas->bottombarView()) return;
            PUserListDialog* dialog = canvas->userListView();
            // The button toggles the list, so it is pressed only when the list is not yet as
            // wanted; otherwise a second ulshow would close it. A dialog not yet created counts as
            // hidden, which makes ulhide do nothing then.
            if ((dialog && dialog->isVisible()) == show) return;
            if (auto* button = canvas->bottombarView()->button(Lyn::MainBottombarView::UserList)) {
                button->click();
            }
        },
        this);
    connect(notifier, &Lyn::ClassroomWindowNotifier::classroomWindowClosed, this, [this] { m_userList->forgetDialog(); });
    script.add(QStringLiteral("launch"), [this](const QStringList& a) { launch(a); });
    // The launch entered the room already; kept for clients that ask for it.
    script.add(QStringLiteral("classroom"), [](const QStringList&) {
        out(QStringLiteral("OK classroom %1").arg(window() ? 0 : -1));
    });
    script.add(QStringLiteral("state"), [this](const QStringList&) { out(QStringLiteral("STATE ") + json(state())); });
    // The canvas's tab of a courseware, as its tab bar passes a click on.
    script.add(QStringLiteral("cwclick"), [](const QStringList& a) {
        Lyn::CanvasView* canvas = window() ? window()->canvasView() : nullptr;
        if (canvas) canvas->onTabbarTabClicked(static_cast<short>(a.value(0).toInt()));
        // Answers with the courseware shown after the click, not the one asked for, so a click
        // that did not switch is visible to the test. -1 means no canvas or nothing displayed.
        out(QStringLiteral("OK cwclick %1").arg(canvas && canvas->currDisplayWidget() ? canvas->currDisplayWidget()->GetId() : -1));
    });
    script.add(QStringLiteral("draw"), [this](const QStringList& a) { draw(a); });
    script.add(QStringLiteral("handup"), [this](const QStringList&) { handUp(); });
    script.add(QStringLiteral("send"), [this](const QStringList& a) { send(a); });
    script.add(QStringLiteral("tile"), [](const QStringList& a) { tileClick(a); });
    script.add(QStringLiteral("forge"), [this](const QStringList& a) { forge(a); });
    script.add(QStringLiteral("screenshot"), [](const QStringList& a) {
        // grab() renders the widget itself, so other windows in front of it do not appear in the
        // picture. -1 stands for a missing window as well as for a file that could not be written.
        Lyn::ClassroomWindow* w = window();
        out(QStringLiteral("OK screenshot %1").arg(w && w->grab().save(a.value(0)) ? 0 : -1));
    });
    // Confirms the first visible message box (the closing box of a fatal condition closes the window).
    script.add(QStringLiteral("confirm"), [](const QStringList&) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // The class window is a top-level widget too and is passed over, so that none of its
            // own buttons is pressed by mistake.
            if (!top->isVisible() || top == window()) continue;
            for (QPushButton* button : top->findChildren<QPushButton*>()) {
                if (button->isVisible() && button->isEnabled()) {
                    button->click();
                    // Leaves both loops right after the click: the click may close the box or the
                    // class window and delete widgets that the lists being walked still point to.
                    return out(QStringLiteral("OK confirm 1"));
                }
            }
        }
        out(QStringLiteral("OK confirm 0"));
    });
    auto* hold = new ToastHold(this);
    // Installed on the application, so it also reaches toasts created later, in any window,
    // without knowing them beforehand.
    QCoreApplication::instance()->installEventFilter(hold);
    script.add(QStringLiteral("toasthold"), [hold](const QStringList& a) {
        hold->setOn(a.value(0) == QLatin1String("1"));
        out(QStringLiteral("OK toasthold %1").arg(a.value(0) == QLatin1String("1") ? 1 : 0));
    });
    script.add(QStringLiteral("quit"), [this](const QStringList&) { quit(); });
}

// Prints nothing itself on success: the "launched" line comes from the notifier connection in the
// constructor once a window stands, and the two failures come from the launcher's signals below.
void ClassroomDriverWindow::launch(const QStringList& args) {
    static Lyn::ClassroomLauncher* launcher = nullptr;
    // One launcher serves all launches. Its signals are connected only when it is created;
    // connecting on each call would print a failure once for every launch made so far.
    if (!launcher) {
        launcher = new Lyn::ClassroomLauncher(this);
        connect(launcher, &Lyn::ClassroomLauncher::enterRoomRejected, this,
                [](const QString&) { out(QStringLiteral("launch rejected")); });
        connect(launcher, &Lyn::ClassroomLauncher::fetchCourseInfoNetError, this,
                [] { out(QStringLiteral("launch neterror")); });
    }
    launcher->launch(args.value(0));
}

void ClassroomDriverWindow::draw(const QStringList& args) {
    Lyn::BoardView* view = board();
    if (!view || args.size() < 4) return out(QStringLiteral("OK draw -1"));
    const QPointF from(args[0].toDouble(), args[1].toDouble());
    const QPointF to(args[2].toDouble(), args[3].toDouble());
    // Twenty moves unless told otherwise, kept within 1 to 500. The lower bound matters for the
    // division by steps below: a count of 0, or a word that is no number and so reads as 0,
    // becomes 1.
    const int steps = qBound(1, args.value(4, QStringLiteral("20")).toInt(), 500);
    const int top = boardTop(view);
    auto local = [top](const QPointF& p) {
        // The reverse of standardRect: standard coordinates to view pixels, less the scroll. A
        // point scrolled out of sight therefore gets a negative y.
        return QPointF(Lyn::TransformXFromStandardReal(p.x()), Lyn::TransformYFromStandardReal(p.y()) - top);
    };
    // The pen tool as the canvas's tool bar picks it.
    Lyn::BoardViewManager::getInstance()->setAction(Lyn::ActionWriting);
    viewMouse(view, QEvent::MouseButtonPress, local(from));
    // The moves are evenly spaced and the last one falls on the end point: from x = 0 to x = 1000
    // in 4 steps they are at 250, 500, 750 and 1000. The arithmetic is in floating point, so
    // nothing is lost before viewMouse rounds to pixels.
    for (int i = 1; i <= steps; ++i) viewMouse(view, QEvent::MouseMove, local(from + (to - from) * i / steps));
    viewMouse(view, QEvent::MouseButtonRelease, local(to));
    const Lyn::BoardScene* scene = view->getScene();
    // Counts all strokes on the board, other members' included, so a test has to compare it with
    // the count before. It is 0 where the scene has no writing layer.
    out(QStringLiteral("OK draw %1").arg(scene && scene->getWritingLayer() ? scene->getWritingLayer()->getUnitCount() : 0));
}

void ClassroomDriverWindow::handUp() {
    Lyn::ClassroomWindow* w = window();
    Lyn::CanvasView* canvas = w ? w->canvasView() : nullptr;
    QPushButton* button =
        canvas && canvas->bottombarView() ? canvas->bottombarView()->button(Lyn::MainBottombarView::HandUp) : nullptr;
    // Only a button a user could see and press.
    const bool reachable = button && button->isVisibleTo(w) && button->isEnabled();
    // Visibility is asked relative to the class window, so the button counts as reachable even if
    // the window itself is not shown, as long as nothing between the two is hidden.
    if (reachable) button->click();
    out(QStringLiteral("OK handup %1").arg(reachable ? 1 : 0));
}

void ClassroomDriverWindow::send(const QStringList& args) {
    Lyn::ClassroomWindow* w = window();
    Lyn::CanvasView* canvas = w ? w->canvasView() : nullptr;
    Lyn::PublicChatView* chat = canvas ? canvas->GetChatView() : nullptr;
    if (!chat || !chat->inputView()) return out(QStringLiteral("OK send -1"));
    Lyn::ChatInputView* input = chat->inputView();
    // Replaces whatever the input held. The command line was split into words, so they are joined
    // again with single spaces.
    input->setPlainText(args.join(QLatin1Char(' ')));
    // Sent as the user sends it: the return key in the input.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(input, &press);
    // Whether the text went out is read from the input, which is expected to be empty after
    // sending; text still standing there gives 0. The key event above was handled synchronously,
    // so no wait is needed.
    out(QStringLiteral("OK send %1").arg(input->toPlainText().isEmpty() ? 1 : 0));
}

void ClassroomDriverWindow::forge(const QStringList& args) {
    // A control message with any body, as a modified client could send it: the room passes it on and the
    // receivers' checks decide.
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    // Everything after the uid is the body, joined again with spaces. It is kept in a named
    // variable because the call below takes a raw pointer into it.
    const QByteArray body = args.mid(1).join(QLatin1Char(' ')).toUtf8();
    const int rc = frame ? frame->send_ctrl_message(args.value(0).toUInt(), 0,
                                                    reinterpret_cast<const unsigned char*>(body.constData()), body.size())
                         : -1;
    // The code tells only how the sending went, or -1 without a session interface; whether a
    // receiver acted on the message has to be read from that client's state.
    out(QStringLiteral("OK forge %1").arg(rc));
}

// Takes one snapshot of the model and the widgets. The keys set here are present even without a
// window, with empty arrays or objects, so a test can poll from the start without checking for
// them.
QJsonObject ClassroomDriverWindow::state() const {
    QJsonObject s;
    s.insert(QStringLiteral("self"), static_cast<qint64>(PLoginManager::getInstance()->getInfo().uid));
    Lyn::ClassroomWindow* w = window();
    s.insert(QStringLiteral("window"), w != nullptr && w->isVisible());
    s.insert(QStringLiteral("closing"), w != nullptr && w->IsClosingLatched());

    QJsonArray members;
    // Taken from the user model, not from the tiles, so a member without a tile is listed as well.
    // The uid is widened to qint64 because QJsonValue has no unsigned integer type.
    for (const auto& user : PUserManager::getInstance()->getAllUsers()) {
        if (!user) continue;
        const Parlo::UserInfo info = user->getInfo();
        members.append(QJsonObject{{"uid", static_cast<qint64>(info.uid)},
                                   {"identity", static_cast<int>(info.identity)},
                                   {"bits", static_cast<qint64>(info.state_bits)},
                                   {"name", QString::fromStdString(info.nick_name)},
                                   {"praise", user->getPraiseCount()}});
    }
    s.insert(QStringLiteral("members"), members);
    // The praises the local member may still give (the teacher's quota, once the service answered).
    s.insert(QStringLiteral("praiseQuota"), PUserManager::getInstance()->getPraiseTotalCount());

    QJsonArray tiles;
    QJsonArray handup;
    if (w && w->cameraView()) {
        for (const auto& v : w->cameraView()->peerList()) {
            // A tile without a user is left out.
            if (!v || !v->getPUser()) continue;
            const QJsonObject t = Lyn::PeerViewTestAccess(v).tile();
            tiles.append(t);
            // Read from the icon on the tile, not from the member's state bits, so the list tells
            // what a user sees; the two can be compared through "members".
            if (t.value(QStringLiteral("icons")).toObject().value(QStringLiteral("handup")).toBool()) handup.append(t.value(QStringLiteral("uid")));
        }
    }
    s.insert(QStringLiteral("tiles"), tiles);
    s.insert(QStringLiteral("handup"), handup);

    QJsonObject boardState;
    // Without a board the object stays empty, which differs from a board with nothing on it: that
    // one has "strokes" and "objects" as empty arrays.
    if (Lyn::BoardView* view = board()) {
        boardState.insert(QStringLiteral("position"), Lyn::TransformYToStandard(boardTop(view)));
        QJsonArray strokes;
        const Lyn::BoardScene* scene = view->getScene();
        if (scene && scene->getWritingLayer()) {
            for (const Lyn::BoardAbstractWritingUnit* unit : scene->getWritingLayer()->getUnits()) {
                // The bounds are in the stroke's own coordinates, so they go to the scene first,
                // and standardRect takes them on to the standard space.
                strokes.append(QJsonObject{{"uid", static_cast<qint64>(unit->getUserId())},
                                           {"id", static_cast<qint64>(unit->getUnitId())},
                                           {"rect", standardRect(view, unit->mapRectToScene(unit->outlineBounds()))}});
            }
        }
        boardState.insert(QStringLiteral("strokes"), strokes);
        QJsonArray objects;
        // Objects are found by asking for each id in turn from 1 to 4095; an object with an id
        // outside that range does not appear in the state.
        for (int id = 1; id < 4096; ++id) {
            const Lyn::BoardStandardObject* o = view->getEventHandler()->getObject(static_cast<quint16>(id));
            if (!o) continue;
            objects.append(QJsonObject{{"id", id},
                                       {"creator", static_cast<qint64>(o->getCreatorId())},
                                       {"kind", QString::fromLatin1(o->metaObject()->className())},
                                       {"rect", standardRect(view, o->sceneBoundingRect())}});
        }
        boardState.insert(QStringLiteral("objects"), objects);
    }
    s.insert(QStringLiteral("board"), boardState);

    Lyn::CanvasView* canvas = w ? w->canvasView() : nullptr;
    QJsonArray courseware;
    if (canvas) {
        for (quint16 id : canvas->cwIds()) courseware.append(id);
    }
    // Here 0 stands for nothing displayed, whereas cwclick answers -1 for it.
    s.insert(QStringLiteral("courseware"), QJsonObject{{"ids", courseware},
                                                       {"display", canvas && canvas->currDisplayWidget()
                                                                       ? canvas->currDisplayWidget()->GetId()
                                                                       : 0}});

    QJsonArray chat;
    // What the panel's list shows (its entries' text is display markup).
    Lyn::PublicChatView* chatView = canvas ? canvas->GetChatView() : nullptr;
    // The list is a QML item found by its object name. The view has no root object until its QML
    // is loaded; until then, as with any other missing link in this chain, the chat is reported
    // empty.
    QObject* list = chatView && chatView->displayView()->rootObject()
                        ? chatView->displayView()->rootObject()->findChild<QObject*>(Lyn::ChatDisplayView::kListObjectName)
                        : nullptr;
    if (auto* model = list ? qobject_cast<QAbstractItemModel*>(list->property("model").value<QObject*>()) : nullptr) {
        // Role numbers are looked up by their names, so the reading does not depend on how the
        // model numbers its roles.
        const QHash<int, QByteArray> roles = model->roleNames();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex at = model->index(row, 0);
            chat.append(QJsonObject{{"uid", model->data(at, roles.key("uid")).toInt()},
                                    {"type", model->data(at, roles.key("type")).toInt()},
                                    {"text", model->data(at, roles.key("message")).toString()}});
        }
    }
    s.insert(QStringLiteral("chat"), chat);

    // Class tools shown on the canvas.
    QJsonArray gadgets;
    if (canvas) {
        // The search goes through all levels below the canvas. inherits() compares class names
        // along the inheritance chain, so subclasses match without their headers, and the reported
        // name is the actual class.
        for (const QWidget* g : canvas->findChildren<QWidget*>()) {
            if (g->inherits("Lyn::GadgetsView") && g->isVisible()) gadgets.append(QString::fromLatin1(g->metaObject()->className()));
        }
    }
    s.insert(QStringLiteral("gadgets"), gadgets);

    // Every other window shown (message boxes): its class and its texts.
    QJsonArray boxes;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        // With no class window w is null and every visible top-level widget is listed. Only label
        // texts are collected; captions on buttons are not among them.
        if (!top->isVisible() || top == w) continue;
        QJsonArray texts;
        for (const QLabel* label : top->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) texts.append(label->text());
        }
        boxes.append(QJsonObject{{"class", QString::fromLatin1(top->metaObject()->className())}, {"texts", texts}});
    }
    s.insert(QStringLiteral("boxes"), boxes);

    // Run last, on the object filled above, so a registered part that uses a key from above would
    // overwrite it.
    for (const auto& fill : m_stateParts) fill(s);
    return s;
}

// The order matters: the window closes while the session is still there to leave the room through,
// its last requests are waited for, and only then is the session released. Without a window the
// rest runs just the same.
void ClassroomDriverWindow::quit() {
    // The window's own close: the canvas quits, the room is left, the members go.
    if (Lyn::ClassroomWindow* w = window()) w->close();
    // As in the program, whose loop goes on after the class window closed: requests the window made just
    // before (a class-tool poll) reach the HTTP worker and finish instead of being cut off at exit. What
    // the close posted runs first; then the loop turns until no request is left unanswered.
    QCoreApplication::processEvents();
    // The result of the wait is not used, so the shutdown goes on however it ends.
    SkyvaneTest::waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
    Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
    // Printed once the session is released but before the process ends: the event loop returns
    // after this, and the program's own clean-up still follows.
    out(QStringLiteral("BYE"));
    // Needed to end the program, since closing the last window is set not to do so.
    QCoreApplication::quit();
}

}  // namespace ClassroomDriver
