#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

int AnswerSheetView::s_existingBoardId = -1;

AnswerSheetView::AnswerSheetView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AnswerSheetView"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void AnswerSheetView::setBoardId(int id) {
    // Board ids are courseware ids: 16 bits, read back sign-extended.
    m_boardId = static_cast<qint16>(id);
    RUV_LOG_INFO(QStringLiteral("answer sheet board id=%1").arg(m_boardId));
}

void AnswerSheetView::setPageAndAction(int page, ASAction action) {
    m_page = page;
    m_action = action;
    emit actionChanged();
}

int AnswerSheetView::addPicture(const QString& path) {
    if (m_boardId < 0) return -1;
    RUV_LOG_INFO(QStringLiteral("answer sheet picture path=%1").arg(path));
    return ++m_lastPictureId;
}

void AnswerSheetView::updateLocalPicture(int id, const QString& url) {
    RUV_LOG_INFO(QStringLiteral("answer sheet picture id=%1,url=%2").arg(id).arg(url));
}

void AnswerSheetView::handlePenEvent(const PenEvent*) {}

void AnswerSheetView::handleBoardSyncEvent(BoardSyncType type, unsigned key, const BoardSyncEvent* record) {
    if (m_boardId < 0) return;
    if (type == BoardSyncUpdate && !record) return;
    ++m_boardEvents;
    RUV_LOG_INFO(QStringLiteral("answer board change type=%1,key=%2").arg(static_cast<int>(type)).arg(key, 0, 16));
}

}  // namespace Lyn
