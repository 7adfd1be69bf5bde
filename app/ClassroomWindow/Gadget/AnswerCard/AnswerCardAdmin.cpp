/*
 * Turns the teacher's card into a watcher's view. Room commands arrive in processSync, statuses
 * come from a second service client next to the inherited proxy, and both clients feed the same
 * inherited status slot.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardAdmin.h"

#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSyncHelper.h"
#include "Common/SyncTypeConvert/AnswerCardSyncCmd.h"
#include "Http/Gadget/GadgetHttpHelper.h"

namespace Lyn {

AnswerCardAdmin::AnswerCardAdmin(QObject* parent) : AnswerCardTeacher(parent) {
    m_client = new GadgetHttpHelper(QString(), this);
    connect(m_client, &GadgetHttpHelper::answercardStatusUpdated, this, &AnswerCardAdmin::onAnswerCardStatusUpdated);
}

void AnswerCardAdmin::initStatus(const AnswerCardGadgetStatus& status, QWidget* parent) {
    AnswerCardTeacher::initStatus(status, parent);
    m_client->setCourseId(sessionCourseId());
}

void AnswerCardAdmin::processSync(const AnswerCardSyncCmd& cmd) {
    switch (cmd.type) {
        case AnswerSyncHelper::Close:
            destroy();
            break;
        case AnswerSyncHelper::End:
            if (m_statisticsWidget) m_statisticsWidget->stopTiming();
            break;
        // The prepare command alone opens nothing here: the status is fetched, and a reply with a
        // non-zero card_flag opens the statistics window through the inherited slot.
        case AnswerSyncHelper::Prepare:
            m_client->fetchAllGadgetStatus();
            break;
        default:
            break;
    }
    // Committed falls into the default case above and is handled by the teacher's code, which
    // fetches the new status.
    AnswerCardTeacher::processSync(cmd);
}

void AnswerCardAdmin::showStatisticsWidget(const AnswerCardGadgetStatus& status) {
    AnswerCardTeacher::showStatisticsWidget(status);
    if (m_statisticsWidget) m_statisticsWidget->setOptionable(false);
}

}  // namespace Lyn
