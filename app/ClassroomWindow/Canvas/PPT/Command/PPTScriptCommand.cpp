/*
 * Ties a command to its deck view, which learns of the end through the finished signal; a null
 * view leaves it unowned and unconnected.
 */
#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommand.h"

#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"

namespace Lyn {

PPTScriptCommand::PPTScriptCommand(PPTWebEngineView* view) : QObject(view) {
    if (view) connect(this, &PPTScriptCommand::finished, view, &PPTWebEngineView::onScriptCommandFinished);
}

void PPTScriptCommand::setProgress(int slide, int step, bool reportProgress) {
    Q_UNUSED(slide);
    Q_UNUSED(step);
    if (reportProgress) emit finished();
}

}  // namespace Lyn
