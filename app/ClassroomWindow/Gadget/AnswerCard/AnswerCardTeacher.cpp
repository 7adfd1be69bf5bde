/*
 * Takes a card from the setting window to the service and on to the statistics window. Prepare,
 * end and destroy requests go out through m_proxy, and the work continues in the handler of the
 * reply, so the room is told only after the service has accepted the step. m_syncHelper holds the
 * prepared card between request and reply. m_results keeps the right answers, which go to the room
 * when the answering ends.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h"

#include "ClassroomWindow/Gadget/AnswerCard/AnswerSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSyncHelper.h"
#include "ClassroomWindow/Gadget/AnswerCard/Common/AnswerHttpProxy.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/AnswerCardSyncCmd.h"

namespace Lyn {

AnswerCardTeacher::AnswerCardTeacher(QObject* parent) : AnswerCard(parent) {
    connect(m_proxy, &AnswerHttpProxy::prepareCardResp, this, &AnswerCardTeacher::onPrepareCardFinished);
    connect(m_proxy, &AnswerHttpProxy::prepareCardNetError, this, &AnswerCardTeacher::onPrepareCardNetError);
    connect(m_proxy, &AnswerHttpProxy::endAnswerResp, this, &AnswerCardTeacher::onEndAnswerFinished);
    connect(m_proxy, &AnswerHttpProxy::endAnswerNetError, this, &AnswerCardTeacher::onEndAnswerNetError);
    connect(m_proxy, &AnswerHttpProxy::destroyGadgetSucceed, this, &AnswerCardTeacher::onAnswerClosed);
    connect(m_proxy, &AnswerHttpProxy::destroyGadgetFailed, this, &AnswerCardTeacher::onAnswerCloseFailed);
}

void AnswerCardTeacher::showAnswerCard() {
    // One stage at a time: while either window is open, a request to show the card changes
    // nothing.
    if (m_settingWidget || m_statisticsWidget) return;
    showSettingWidget();
}

void AnswerCardTeacher::showSettingWidget() {
    if (m_settingWidget) return;
    auto* widget = new AnswerSettingWidget(m_parent);
    m_settingWidget = widget;
    connect(widget, &AnswerSettingWidget::prepareAnswer, this, &AnswerCardTeacher::onPrepareCard);
    widget->show();
}

void AnswerCardTeacher::onPrepareCard(const AnswerCard::PrepareData& data) {
    // Stored first: a member list that cannot be read reports its failure before prepareCard returns.
    m_syncHelper->storePrepareCardData(data);
    AnswerCardPrepareRequest request;
    request.options = data.options;
    request.results = data.results;
    m_proxy->prepareCard(request);
}

void AnswerCardTeacher::onPrepareCardFinished(int code) {
    if (!m_settingWidget) return;
    if (code != 0) {
        RUV_LOG_WARNING(QStringLiteral("prepare card refused code=%1").arg(code));
        m_settingWidget->onPrepareFailed();
        return;
    }
    // The reply carries just a code, so the card's content is read back from what onPrepareCard
    // stored.
    const AnswerCard::PrepareData& data = m_syncHelper->stroedPrepareData();
    m_options = data.options;
    m_results = data.results;
    m_syncHelper->syncPrepareCard();
    m_settingWidget->close();
    // The statistics window is not opened here: the status fetched now reaches
    // onAnswerCardStatusUpdated, which opens it.
    m_proxy->fetchAnswerCardStatus(true);
}

void AnswerCardTeacher::onPrepareCardNetError() {
    if (m_settingWidget) m_settingWidget->onPrepareFailed();
}

void AnswerCardTeacher::onAnswerCardStatusUpdated(const AnswerCardGadgetStatus& status) {
    // Flag 0 means there is no card to show, so no window is opened or updated for it.
    if (status.card_flag == 0) return;
    if (m_statisticsWidget) {
        m_statisticsWidget->onStatusUpdated(status);
    } else {
        showStatisticsWidget(status);
    }
    // Filled from the service only when empty, as when the window comes up for a card that was not
    // prepared by this object. Without it onEndAnswerFinished would have no right answers to send.
    // Results kept from onPrepareCardFinished are not overwritten.
    if (m_results.isEmpty()) m_results = QVector<QString>(status.card_result.begin(), status.card_result.end());
}

// Virtual, so the status slot reaches a subclass's version. The window's end, close and restart
// signals only start requests here; it learns the outcome from the reply handlers.
void AnswerCardTeacher::showStatisticsWidget(const AnswerCardGadgetStatus& status) {
    if (m_statisticsWidget) return;
    auto* widget = new AnswerStatisticsWidget(status, m_parent);
    m_statisticsWidget = widget;
    connect(widget, &AnswerStatisticsWidget::endAnswer, this, &AnswerCardTeacher::onEndAnswer);
    connect(widget, &AnswerStatisticsWidget::closed, this, &AnswerCardTeacher::onCloseAnswer);
    connect(widget, &AnswerStatisticsWidget::restart, this, &AnswerCardTeacher::onRestart);
    widget->show();
}

void AnswerCardTeacher::processSync(const AnswerCardSyncCmd& cmd) {
    // A student's commit changes the counts, so the status is fetched again. Other commands are
    // ignored, since this object is the one that sends them.
    if (cmd.type == AnswerSyncHelper::Committed) m_proxy->fetchAnswerCardStatus(false);
}

void AnswerCardTeacher::onEndAnswer() { m_proxy->endAnswer(); }

void AnswerCardTeacher::onEndAnswerFinished(int code) {
    if (code != 0) {
        RUV_LOG_WARNING(QStringLiteral("end answer refused code=%1").arg(code));
        if (m_statisticsWidget) m_statisticsWidget->onEndAnswerFailed();
        return;
    }
    // Students get the right answers only after the service has accepted the end. The request
    // timer is stopped on this path alone, so a refusal leaves it as it was.
    if (m_statisticsWidget) m_statisticsWidget->onEndAnswerFinished();
    m_syncHelper->syncEndAnswer(m_results);
    m_proxy->stopRequestTiemr();
}

void AnswerCardTeacher::onEndAnswerNetError() {
    if (m_statisticsWidget) m_statisticsWidget->onEndAnswerFailed();
}

void AnswerCardTeacher::onCloseAnswer() { m_proxy->destroyAnswerCard(); }

void AnswerCardTeacher::onRestart() {
    m_proxy->destroyAnswerCard();
    m_restart = true;
}

void AnswerCardTeacher::onAnswerClosed() {
    if (m_statisticsWidget) m_statisticsWidget->onDestroyFinished();
    m_syncHelper->syncCloseAnswer();
    // Emptied so that the next card starts without old answers; onAnswerCardStatusUpdated fills
    // m_results only while it is empty.
    m_options.clear();
    m_results.clear();
    // For a restart the setting window opens here, once the service has removed the old card, and
    // not at the click.
    if (m_restart) {
        showSettingWidget();
        m_restart = false;
    }
}

void AnswerCardTeacher::onAnswerCloseFailed() {
    RUV_LOG_WARNING(QStringLiteral("close answer card refused"));
    if (m_statisticsWidget) m_statisticsWidget->onDestroyFailed();
}

void AnswerCardTeacher::destroy() {
    if (m_settingWidget) m_settingWidget->close();
    if (m_statisticsWidget) m_statisticsWidget->close();
    // The pointers are reset at once, because a window deleted on close may outlive this call and
    // would otherwise still count as open.
    m_settingWidget = nullptr;
    m_statisticsWidget = nullptr;
}

AnswerSettingWidget* AnswerCardTeacher::settingWidget() const { return m_settingWidget.data(); }

AnswerStatisticsWidget* AnswerCardTeacher::statisticsWidget() const { return m_statisticsWidget.data(); }

}  // namespace Lyn
