#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"

#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/AnswerCardSyncCmd.h"

namespace Lyn {

AnswerCard::AnswerCard(QObject* parent) : QObject(parent) {}

void AnswerCard::showAnswerCard() {
    ++m_shown;
    RUV_LOG_INFO(QStringLiteral("answer card show role=%1").arg(QString::fromLatin1(metaObject()->className())));
}

void AnswerCard::initStatus(const AnswerCardGadgetStatus& status, QWidget* container) {
    m_status = status;
    m_container = container;
}

void AnswerCard::processSync(const AnswerCardSyncCmd& cmd) {
    ++m_syncs;
    RUV_LOG_INFO(QStringLiteral("answer card sync type=%1,options=%2").arg(cmd.type).arg(cmd.options.size()));
}

void AnswerCard::destroy() { m_container = nullptr; }

void AnswerCard::onAnswerCardStatusUpdated(const AnswerCardGadgetStatus& status) { m_status = status; }

}  // namespace Lyn
