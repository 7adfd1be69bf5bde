/*
 * Registers the script commands that drive the slides now shown on the class window's canvas and
 * time their page turns. Two small lookups find the slide view and its web page afresh for each
 * command, so a command acts on whatever is displayed when it runs and answers with 0, -1 or null
 * when that is not slides. Page scripts and position reports come back asynchronously through
 * callbacks, while the other commands answer before they return. The timing commands stamp their
 * lines with one steady clock, so a turn started in one process can be set against the report seen
 * in another.
 */
#include "DriverSlideMedia.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <chrono>
#include <memory>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"
#include "Common/SyncTypeConvert/PPTSyncCommand.h"
#include "Common/SyncTypeConvert/PPTTriggerSyncCommand.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "TestWait.h"

namespace ClassroomDriver {

namespace {

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// QJsonDocument takes an array or object at its top level, so a bare script result is wrapped in a
// one-element array: 5 prints as [5], and a script without a result prints [null]. The compact
// form keeps the answer on one line.
QString resultText(const QVariant& value) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact));
}

}  // namespace

void addSlideMediaCommands(DriverScript& script) {
    // Null in three cases: no class window, no canvas in it, or a displayed widget that is not a
    // slide view, where the cast fails. The commands below test for it.
    auto slides = []() -> Lyn::PPTWebEngineView* {
        Lyn::ClassroomWindow* window = ClassroomDriverWindow::window();
        Lyn::CanvasView* canvas = window ? window->canvasView() : nullptr;
        return canvas ? qobject_cast<Lyn::PPTWebEngineView*>(canvas->currDisplayWidget()) : nullptr;
    };
    // Holds its own copy of the lookup above, because the commands that use it run long after this
    // function has returned.
    auto page = [slides]() -> QWebEnginePage* {
        Lyn::PPTWebEngineView* view = slides();
        return view && view->webView() ? view->webView()->page() : nullptr;
    };

    script.add(QStringLiteral("slidejs"), [page](const QStringList& a) {
        QWebEnginePage* p = page();
        if (!p) return out(QStringLiteral("SLIDEJS [null]"));
        // The script runs asynchronously and the answer is printed from the callback, so answers
        // to later commands may come out before this one. The arguments are joined again with
        // single spaces to rebuild the script text.
        p->runJavaScript(a.join(QLatin1Char(' ')), [](const QVariant& v) { out(QStringLiteral("SLIDEJS ") + resultText(v)); });
    });
    script.add(QStringLiteral("slidebg"), [slides](const QStringList&) {
        Lyn::PPTWebEngineView* view = slides();
        if (view) view->OnBringToBackground();
        out(QStringLiteral("OK slidebg %1").arg(view ? 1 : 0));
    });
    script.add(QStringLiteral("trigger"), [slides](const QStringList& a) {
        Lyn::PPTTriggerSyncCommand cmd;
        cmd.to_uid = 0;
        cmd.ver = 1;
        Lyn::PPTWebEngineView* view = slides();
        // "-" takes the id of the displayed slides, or -1 when there are none; other text is read
        // as a number, and text that is not a number becomes 0.
        cmd.cw_id = a.value(0) == QLatin1String("-") ? (view ? static_cast<int>(view->GetId()) : -1) : a.value(0).toInt();
        cmd.flag = a.value(1).toInt();
        cmd.value = a.value(2).toInt();
        // All arguments from the fourth on form the element id, so an id may contain spaces; with
        // three arguments it is empty.
        cmd.element_id = a.mid(3).join(QLatin1Char(' '));
        out(QStringLiteral("OK trigger %1").arg(Lyn::ZoneFrameWrapper::GetInstance()->SendCtrlMsg(0, 0, &cmd)));
    });
    script.add(QStringLiteral("slidewatch"), [slides](const QStringList&) {
        Lyn::PPTWebEngineView* view = slides();
        if (view) {
            // The view is the context, so the watch ends with it and a newly displayed view needs
            // its own slidewatch. Give the command once per view: a second run adds a second
            // connection and the position lines come twice.
            QObject::connect(view, &Lyn::PPTWebEngineView::signal_pptProgressInfo, view, [](int slide, int step, bool) {
                out(QStringLiteral("slidepos %1 %2 %3").arg(slide).arg(step).arg(steadyNs()));
            });
        }
        out(QStringLiteral("OK slidewatch %1").arg(view ? 1 : 0));
    });
    script.add(QStringLiteral("slideturn"), [slides](const QStringList&) {
        Lyn::PPTWebEngineView* view = slides();
        // Taken before the turn, so that the work done inside slotNextTrigger counts towards the
        // time measured.
        const qint64 at = steadyNs();
        if (view) view->slotNextTrigger();
        out(QStringLiteral("OK slideturn %1 %2").arg(view ? 1 : 0).arg(at));
    });
    script.add(QStringLiteral("kvwatch"), [](const QStringList& a) {
        const uint watched = a.value(0).toUInt();
        // Bound to the application object rather than to a view, so the watch outlives changes of
        // the displayed slides. Notices of other keys are dropped in the handler.
        QObject::connect(Lyn::ZoneFrameWrapper::GetInstance(), &Lyn::ZoneFrameWrapper::signal_on_kv_op_notify,
                         QCoreApplication::instance(), [watched](uint, uint key, const QByteArray&) {
                             if (key == watched) out(QStringLiteral("kvnote %1 %2").arg(key).arg(steadyNs()));
                         });
        out(QStringLiteral("OK kvwatch"));
    });
    script.add(QStringLiteral("kvturn"), [](const QStringList& a) {
        Lyn::PPTSyncCommand cmd;
        cmd.to_uid = 0;
        cmd.ver = 1;
        // The first argument serves twice: as the courseware id inside the command and as the key
        // it is written under.
        cmd.cw_id = a.value(0).toInt();
        cmd.slide = a.value(1).toInt();
        cmd.step = a.value(2).toInt();
        const qint64 at = steadyNs();
        const int rc = Lyn::ZoneFrameWrapper::GetInstance()->KVSet(a.value(0).toUInt(), &cmd);
        out(QStringLiteral("OK kvturn %1 %2").arg(rc).arg(at));
    });
    script.add(QStringLiteral("slidefloor"), [slides, page](const QStringList& a) {
        Lyn::PPTWebEngineView* view = slides();
        QWebEnginePage* p = page();
        if (!view || !p) return out(QStringLiteral("FLOOR -1"));
        const int slide = a.value(0).toInt();
        const int step = a.value(1).toInt();
        // One answer: the first matching report, or the time-out.
        auto done = std::make_shared<bool>(false);
        // The handler has to disconnect itself, but its handle exists only once connect has
        // returned. Both lambdas therefore share a heap-held handle that is filled in afterwards.
        auto connection = std::make_shared<QMetaObject::Connection>();
        const qint64 start = steadyNs();
        *connection = QObject::connect(view, &Lyn::PPTWebEngineView::signal_pptProgressInfo, view,
                                       [=](int s, int t, bool) {
                                           // Reports of other positions, such as steps passed on
                                           // the way, are ignored and leave the wait running.
                                           if (*done || s != slide || t != step) return;
                                           *done = true;
                                           QObject::disconnect(*connection);
                                           out(QStringLiteral("FLOOR %1").arg(steadyNs() - start));
                                       });
        QTimer::singleShot(SkyvaneTest::kWaitMs, view, [=] {
            // The timer is not cancelled when a report arrives, so the flag keeps it from printing
            // a second answer.
            if (*done) return;
            *done = true;
            QObject::disconnect(*connection);
            out(QStringLiteral("FLOOR -1"));
        });
        // Run last, so that the handler is in place before the page can report. GotoStep takes the
        // step before the slide: "slidefloor 3 2" runs window.GotoStep(2, 3, 1) and waits for
        // slide 3, step 2.
        p->runJavaScript(QStringLiteral("window.GotoStep(%1, %2, 1)").arg(step).arg(slide));
    });
}

}  // namespace ClassroomDriver
