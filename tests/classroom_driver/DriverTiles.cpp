/*
 * Plays the pointer on members' tiles by sending Qt events straight to the tile widgets, then
 * prints what the tile shows or where it stands. A tile is looked up by uid at each command, first
 * in the strip and then on the canvas, since it can move between the two. Watches on the tiles
 * print the moves as they finish, which may be after the command's own answer. A state hook adds
 * each found tile's geometry to the entries that the window's state already holds.
 */
#include "DriverTiles.h"

#include <QApplication>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPushButton>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWindowNotifier.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerFunctionView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "DriverScript.h"
#include "model/others/PStageManager.h"
#include "model/user/PUser.h"

namespace ClassroomDriver {

namespace {

using Lyn::PeerView;

// Any mode other than CanvasMode is reported as "strip".
QString modeName(const PeerView* v) {
    return v->GetMode() == PeerView::CanvasMode ? QStringLiteral("canvas") : QStringLiteral("strip");
}

// The member's tile wherever it stands (strip or canvas).
PeerView* tileOf(uint uid) {
    // The strip's list is searched first and the canvas is asked only when no entry there has this
    // uid. Null means that neither has a tile for the member, or that there is no class window.
    Lyn::CameraView* strip = ClassroomDriverWindow::strip();
    if (strip) {
        for (const auto& v : strip->peerList()) {
            if (v && v->getPUser() && v->getPUser()->uid() == uid) return v;
        }
    }
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    return w && w->canvasView() ? w->canvasView()->peerViewOnCanvas(uid) : nullptr;
}

// mapTo is valid only for an ancestor, hence the test. A widget outside the class window gives its
// position in its own parent, and a null widget gives (0, 0).
QPoint inWindow(const QWidget* widget) {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    return w && widget && w->isAncestorOf(widget) ? widget->mapTo(w, QPoint(0, 0)) : widget ? widget->pos() : QPoint();
}

// Follows Qt's convention for the two button fields: a press has left as its cause and left held,
// a move has no cause but left held, and a release has left as its cause and nothing held. The
// global point is worked out from where the tile is at that moment, so if the tile follows a drag,
// the same local point maps to a new place on the screen.
void sendMouse(PeerView* view, QEvent::Type type, const QPoint& at, bool held) {
    QMouseEvent e(type, at, view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
}

// "fell" and "raised" once per move of every tile of the strip (tiles come with the stage).
void watchTiles(QObject* context) {
    Lyn::CameraView* strip = ClassroomDriverWindow::strip();
    if (!strip) return;
    for (const auto& v : strip->peerList()) {
        // This function runs many times over the same tiles; the mark lets it connect the new ones
        // without doubling the lines of the old.
        if (!v || v->property("tileWatched").isValid()) continue;
        v->setProperty("tileWatched", true);
        // A plain pointer is enough for the handlers, because the tile is itself the sender of the
        // signals that call them.
        PeerView* tile = v;
        QObject::connect(tile, &PeerView::signal_fallDone, context, [tile](PeerView*) {
            if (!tile->getPUser()) return;
            out(QStringLiteral("fell %1 %2 %3")
                    .arg(tile->getPUser()->uid())
                    .arg(tile->areaPosition().column())
                    .arg(tile->areaPosition().row()));
        });
        // After the strip took it back (its own handler runs first: it was connected first).
        QObject::connect(tile, &PeerView::signal_raiseDone, context, [tile](PeerView*) {
            if (tile->getPUser()) out(QStringLiteral("raised %1").arg(tile->getPUser()->uid()));
        });
    }
}

}  // namespace

void addTileCommands(DriverScript& script, ClassroomDriverWindow& window) {
    QObject* context = &window;
    QObject::connect(Lyn::ClassroomWindowNotifier::getInstance(), &Lyn::ClassroomWindowNotifier::currentClassroomWindowChanged,
                     context, [context](const Lyn::ClassroomWindow* w) {
                         // The signal may carry null when no class window is current, and then
                         // there is nothing to watch.
                         if (w) watchTiles(context);
                     });
    // Queued, so that direct handlers of the same signal, which may add the tiles, run before the
    // strip is read.
    QObject::connect(PStageManager::getInstance(), &PStageManager::sigUsersAdd, context,
                     [context] { watchTiles(context); }, Qt::QueuedConnection);
    QObject::connect(Lyn::ZoneFrameWrapper::GetInstance(), &Lyn::ZoneFrameWrapper::signal_on_ctrl_message, context,
                     [](uint sender, uint, uchar, const QByteArray& body) {
                         // A body that converts to no known command is still reported, with "none"
                         // for its type.
                         const auto cmd = Lyn::ConvertJsonToSyncCmd(body);
                         out(QStringLiteral("ctrl %1 %2").arg(sender).arg(cmd ? QString::number(cmd->type) : QStringLiteral("none")));
                     });

    script.add(QStringLiteral("hover"), [context](const QStringList& a) {
        // Catches tiles that appeared without either of the signals above, so their moves are
        // reported too.
        watchTiles(context);
        PeerView* v = tileOf(a.value(0).toUInt());
        if (!v) return out(QStringLiteral("OK hover -1"));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(v, &enter);
        // The enter event has been handled by now, so this reads its immediate result. isVisible
        // also needs the parents to be visible: in a hidden window the answer is 0.
        const bool shown = v->functionView() && v->functionView()->isVisible();
        out(QStringLiteral("OK hover %1 %2").arg(a.value(0)).arg(shown ? 1 : 0));
    });
    script.add(QStringLiteral("leave"), [](const QStringList& a) {
        PeerView* v = tileOf(a.value(0).toUInt());
        if (!v) return out(QStringLiteral("OK leave -1"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(v, &leave);
        out(QStringLiteral("OK leave %1").arg(a.value(0)));
    });
    // Only a button a user could see: the bar must be out (hover first).
    script.add(QStringLiteral("click"), [](const QStringList& a) {
        PeerView* v = tileOf(a.value(0).toUInt());
        if (!v) return out(QStringLiteral("OK click -1"));
        Lyn::PeerFunctionView* bar = v->functionView();
        QPushButton* button =
            bar ? bar->button(static_cast<Lyn::PeerFunctionView::FunctionButtonId>(a.value(1).toInt())) : nullptr;
        // QAbstractButton::click does not check visibility, so it is tested here, on the bar as
        // well as on the button. With the bar hidden, "click 7 2" presses nothing and prints "OK
        // click 7 2 0".
        const bool reachable = bar && bar->isVisible() && button && button->isVisible() && button->isEnabled();
        if (reachable) button->click();
        out(QStringLiteral("OK click %1 %2 %3").arg(a.value(0), a.value(1)).arg(reachable ? 1 : 0));
    });
    script.add(QStringLiteral("dblclick"), [context](const QStringList& a) {
        watchTiles(context);
        PeerView* v = tileOf(a.value(0).toUInt());
        if (!v) return out(QStringLiteral("OK dblclick -1"));
        // The double click is sent alone, without the press and release that come before it with a
        // real mouse.
        sendMouse(v, QEvent::MouseButtonDblClick, QPoint(5, 5), true);
        // The mode is read as soon as the handler returns; the end of the move is announced
        // separately by "fell" or "raised".
        out(QStringLiteral("OK dblclick %1 %2").arg(a.value(0), modeName(v)));
    });
    script.add(QStringLiteral("drag"), [context](const QStringList& a) {
        watchTiles(context);
        PeerView* v = tileOf(a.value(0).toUInt());
        if (!v) return out(QStringLiteral("OK drag -1"));
        // At least one move is sent, which also keeps the division below from dividing by zero
        // when the count is missing or 0.
        const int dx = a.value(1).toInt(), dy = a.value(2).toInt(), steps = qMax(1, a.value(3).toInt());
        const QPoint start(5, 5);
        sendMouse(v, QEvent::MouseButtonPress, start, true);
        // Multiplying before dividing spreads the integer rounding and ends exactly on the target:
        // 100, 30 in 4 moves gives offsets (25, 7), (50, 15), (75, 22) and (100, 30). The release
        // then falls on the point of the last move.
        for (int i = 1; i <= steps; ++i) sendMouse(v, QEvent::MouseMove, start + QPoint(dx * i / steps, dy * i / steps), true);
        sendMouse(v, QEvent::MouseButtonRelease, start + QPoint(dx, dy), false);
        const QPoint at = inWindow(v);
        out(QStringLiteral("OK drag %1 %2 %3 %4").arg(a.value(0), modeName(v)).arg(at.x()).arg(at.y()));
    });

    // Works on the "tiles" already in the state, so it must run after the step that fills them in;
    // otherwise it leaves an empty array.
    window.addState([](QJsonObject& s) {
        QJsonArray tiles = s.value(QStringLiteral("tiles")).toArray();
        for (int i = 0; i < tiles.size(); ++i) {
            QJsonObject t = tiles[i].toObject();
            // JSON numbers are doubles, which hold any 32-bit uid exactly; toInt would fail for
            // uids above 2147483647.
            const PeerView* v = tileOf(static_cast<uint>(t.value(QStringLiteral("uid")).toDouble()));
            // An entry whose member has no tile now stays as it was, without the geometry fields.
            if (!v) continue;
            const QPoint at = inWindow(v);
            const Lyn::PeerFunctionView* bar = v->functionView();
            t.insert(QStringLiteral("x"), at.x());
            t.insert(QStringLiteral("y"), at.y());
            t.insert(QStringLiteral("w"), v->width());
            t.insert(QStringLiteral("h"), v->height());
            t.insert(QStringLiteral("column"), v->areaPosition().column());
            t.insert(QStringLiteral("row"), v->areaPosition().row());
            t.insert(QStringLiteral("bar"), bar != nullptr);
            t.insert(QStringLiteral("barShown"), bar != nullptr && bar->isVisible());
            // toObject gave a copy, so the entry must be stored back, and the array likewise after
            // the loop.
            tiles[i] = t;
        }
        s.insert(QStringLiteral("tiles"), tiles);
        Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
        s.insert(QStringLiteral("canvasY"), w && w->canvasView() ? inWindow(w->canvasView()).y() : 0);
    });
}

}  // namespace ClassroomDriver
