/*
 * Creates the service proxy and the room sync helper that the role classes share, and routes each
 * status the proxy reports into the role's own override of onAnswerCardStatusUpdated.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"

#include "ClassroomWindow/Gadget/AnswerCard/AnswerSyncHelper.h"
#include "ClassroomWindow/Gadget/AnswerCard/Common/AnswerHttpProxy.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

AnswerCard::AnswerCard(QObject* parent) : QObject(parent) {
    qRegisterMetaType<Lyn::AnswerCard::PrepareData>("Lyn::AnswerCard::PrepareData");
    m_proxy = new AnswerHttpProxy(QString(), this);
    m_syncHelper = new AnswerSyncHelper(this);
    connect(m_proxy, &AnswerHttpProxy::answercardStatusUpdated, this, &AnswerCard::onAnswerCardStatusUpdated);
}

QString AnswerCard::sessionCourseId() {
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    return frame ? QString::fromStdString(frame->get_course_id()) : QString();
}

void AnswerCard::initStatus(const AnswerCardGadgetStatus& status, QWidget* parent) {
    // The course id and the parent are set before the status is applied, because the role's slot
    // may open a window on m_parent at once.
    m_proxy->setCourseId(sessionCourseId());
    m_parent = parent;
    onAnswerCardStatusUpdated(status);
}

}  // namespace Lyn
