/*
 * Moves the deck on by running one fixed script in the page, and does nothing without a view or
 * page.
 */
#include "ClassroomWindow/Canvas/PPT/Command/PPTNextCommand.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace Lyn {

const QString PPTNextCommand::kScript = QStringLiteral("Presentation.Next()");

PPTNextCommand::PPTNextCommand(PPTWebEngineView* view) : PPTScriptCommand(view) {}

void PPTNextCommand::run(QWebEngineView* webView) {
    if (webView && webView->page()) webView->page()->runJavaScript(kScript);
}

}  // namespace Lyn
