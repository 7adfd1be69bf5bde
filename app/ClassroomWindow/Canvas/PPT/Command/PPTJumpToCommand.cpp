/*
 * Builds the jump as a script call, logs it and runs it in the page, then stays unfinished until
 * setProgress() brings the matching position.
 */
#include "ClassroomWindow/Canvas/PPT/Command/PPTJumpToCommand.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include "Common/Log/RuvLog.h"

namespace Lyn {

PPTJumpToCommand::PPTJumpToCommand(int slide, int step, PPTWebEngineView* view)
    : PPTScriptCommand(view), m_slide(slide), m_step(step) {}

QString PPTJumpToCommand::script() const {
    // Slide 3, step 2 becomes window.GotoStep(2, 3, 1).
    return QStringLiteral("window.GotoStep(%1, %2, %3)").arg(m_step).arg(m_slide).arg(1);
}

void PPTJumpToCommand::run(QWebEngineView* webView) {
    const QString js = script();
    RUV_LOG_INFO(QStringLiteral("js_cmd=%1").arg(js));
    // Without a view or page nothing runs, though the call has been logged.
    if (webView && webView->page()) webView->page()->runJavaScript(js);
}

void PPTJumpToCommand::setProgress(int slide, int step, bool reportProgress) {
    Q_UNUSED(reportProgress);
    if (slide == m_slide && step == m_step) emit finished();
}

}  // namespace Lyn
