#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"

#include "ClassroomWindow/Board/BoardView.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
void logUnhandled(const char* what) {
    RUV_LOG_INFO(QStringLiteral("board events not carried yet") + QStringLiteral(":") + QLatin1String(what));
}
}  // namespace

BoardEventHandler::BoardEventHandler(BoardScene*, BoardView* view) : BoardEventSender(view) {}

void BoardEventHandler::handleGraphEvent(const GraphEvent*) { logUnhandled("handleGraphEvent"); }

void BoardEventHandler::handleBoardSyncEvent(BoardSyncType, unsigned, const BoardSyncEvent*) {
    logUnhandled("handleBoardSyncEvent");
}

void BoardEventHandler::handleWritingWriteEvents(const QList<GraphWritingWriteEvent>&, bool) {
    logUnhandled("handleWritingWriteEvents");
}

void BoardEventHandler::onUndoRequested(bool) { logUnhandled("onUndoRequested"); }

bool BoardEventHandler::canUndo() const {
    logUnhandled("canUndo");
    return false;
}

bool BoardEventHandler::canRedo() const {
    logUnhandled("canRedo");
    return false;
}

int BoardEventHandler::doSaveDataToFile(const QString&) {
    logUnhandled("doSaveDataToFile");
    return -1;
}

int BoardEventHandler::doLoadDataFromFile(const QString&, bool) {
    logUnhandled("doLoadDataFromFile");
    return -1;
}

}  // namespace Lyn
