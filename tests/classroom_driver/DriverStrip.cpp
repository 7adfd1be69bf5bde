/*
 * Reads and drives a camera strip that the caller supplies through a getter, and prints its state
 * as one JSON line. The getter is called again for each command, so the strip may come, go or be
 * replaced between commands. Separately, a reporter hooks the strip's tiles to announce their
 * first picture, and marks on the tiles themselves keep it from hooking or announcing one twice.
 */
#include "DriverStrip.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include "Common/Camera/CameraView.h"
#include "Common/Camera/CameraViewLayout.h"
#include "Common/Camera/PeerViewManager.h"
#include "PeerViewTestAccess.h"
#include "model/others/PStageManager.h"

namespace ClassroomDriver {

using Lyn::PeerView;

namespace {

// The turns of the level poll so far: every tile's level bar has been read again at each one (the count
// goes on after the manager's own handler of the same tick).
qint64 levelPolls() {
    // Both statics last for the process, so the count carries on if the manager's timer is
    // replaced. Counting starts with the first call that finds a timer; earlier turns are not
    // included.
    static qint64 turns = 0;
    static QPointer<QTimer> watched;
    QTimer* poll = Lyn::PeerViewManager::GetInstance()->findChild<QTimer*>();
    // The guarded pointer turns null when its timer is destroyed, so a new timer is hooked even if
    // it lands at the same address, while an unchanged one is not hooked twice.
    if (poll && poll != watched) {
        watched = poll;
        QObject::connect(poll, &QTimer::timeout, poll, [] { ++turns; });
    }
    return turns;
}

}  // namespace

QJsonObject stripState(const Lyn::CameraView* strip, bool toolbarShown) {
    QJsonObject s;
    if (!strip) return s;
    QJsonArray tiles;
    for (const auto& v : strip->peerList()) {
        // Tiles without a member are left out here but still take their place in "row" below, so
        // the two arrays need not have the same length.
        if (!v || !v->getPUser()) continue;
        tiles.append(Lyn::PeerViewTestAccess(v).tile());
    }
    QJsonArray seats;
    QJsonArray row;
    for (QWidget* w : strip->stripLayout()->rowWidgets()) {
        if (auto* v = qobject_cast<PeerView*>(w)) {
            // A row holding member 7, a held seat and a tile without a member reads [7, "seat",
            // -1]; the uid behind the held seat goes to "seats".
            row.append(v->getPUser() ? static_cast<qint64>(v->getPUser()->uid()) : -1);
        } else if (auto* seat = qobject_cast<Lyn::CameraViewLayout::PeerViewPlaceholder*>(w)) {
            row.append(QStringLiteral("seat"));
            seats.append(static_cast<qint64>(seat->uid));
        }
    }
    s.insert(QStringLiteral("tiles"), tiles);
    s.insert(QStringLiteral("row"), row);
    s.insert(QStringLiteral("seats"), seats);
    s.insert(QStringLiteral("first"), strip->firstVisibleIndex());
    s.insert(QStringLiteral("last"), strip->lastVisibleIndex());
    s.insert(QStringLiteral("left"), strip->leftButton()->isVisible());
    s.insert(QStringLiteral("right"), strip->rightButton()->isVisible());
    s.insert(QStringLiteral("toolbar"), toolbarShown);
    s.insert(QStringLiteral("rotating"), PStageManager::getInstance()->IsRotatingStage());
    // Reading the count also hooks the timer, so the first state taken starts the counting.
    s.insert(QStringLiteral("levelPolls"), levelPolls());
    return s;
}

void addStripCommands(DriverScript& script, StripGetter strip, std::function<bool()> toolbarShown) {
    script.add(QStringLiteral("strip"), [strip, toolbarShown](const QStringList&) {
        // Without a strip the state is an empty object and the line reads "STRIP {}".
        out(QStringLiteral("STRIP ") +
            QString::fromUtf8(QJsonDocument(stripState(strip(), toolbarShown())).toJson(QJsonDocument::Compact)));
    });
    script.add(QStringLiteral("page"), [strip](const QStringList& a) {
        if (Lyn::CameraView* view = strip()) {
            // Any argument but "back", even a missing one, pages forward.
            if (a.value(0) == QLatin1String("back")) {
                view->btnBackward();
            } else {
                view->btnForward();
            }
        }
        out(QStringLiteral("OK page"));
    });
    script.add(QStringLiteral("wheel"), [strip](const QStringList& a) {
        if (Lyn::CameraView* view = strip()) {
            // The turn goes in as the vertical angle delta, with no pixel delta. The event is
            // delivered synchronously, so the strip has handled it before OK is printed.
            QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, a.value(0).toInt()), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &e);
        }
        out(QStringLiteral("OK wheel"));
    });
}

void reportStripVideo(QObject* context, StripGetter strip) {
    auto report = [context, strip] {
        Lyn::CameraView* view = strip();
        if (!view) return;
        for (const auto& v : view->peerList()) {
            // The mark stays on the tile, so the repeated passes over the list connect the new
            // ones and skip the rest.
            if (!v || v->property("reported").isValid()) continue;
            v->setProperty("reported", true);
            QObject::connect(v, &PeerView::signal_showVideo, context, [v] {
                // A picture shown while the tile has no member does not use up its one
                // announcement, because the mark is set after this test.
                if (!v || v->property("videoSent").toBool() || !v->getPUser()) return;
                v->setProperty("videoSent", true);
                out(QStringLiteral("video %1").arg(v->getPUser()->uid()));
            });
        }
    };
    // Queued, so the pass runs from the event loop, after the directly connected handlers of the
    // same signal have had their chance to add tiles.
    QObject::connect(PStageManager::getInstance(), &PStageManager::sigUsersAdd, context, report, Qt::QueuedConnection);
    // Tiles already in the strip get no further signal of being added, so they are hooked at once.
    report();
}

}  // namespace ClassroomDriver
