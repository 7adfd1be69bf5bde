/*
 * Asks the page of the deck to go one step back through one fixed script call; without a view or
 * page nothing runs.
 */
#include "ClassroomWindow/Canvas/PPT/Command/PPTPrevCommand.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace Lyn {

const QString PPTPrevCommand::kScript = QStringLiteral("Presentation.Prev()");

PPTPrevCommand::PPTPrevCommand(PPTWebEngineView* view) : PPTScriptCommand(view) {}

void PPTPrevCommand::run(QWebEngineView* webView) {
    if (webView && webView->page()) webView->page()->runJavaScript(kScript);
}

}  // namespace Lyn
