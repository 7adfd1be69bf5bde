/*
 * Turns clicks on a tile's function bar into requests about its member. initFunctionView makes the
 * connections after createFunctionView has set m_functionView, and needs m_pUser too. The click
 * handlers test the local role at the moment of the click, then call a manager or the praise view.
 * They leave the button states alone: slotUserDataChanged sets those when the member's data
 * changes.
 */
#include "Common/Camera/PeerView.h"

#include "Base/Locale.h"
#include "Common/Camera/PeerFunctionView.h"
#include "Common/Camera/Praise/PeerPraiseView.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ToastWidget.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

namespace Lyn {

namespace {
constexpr int kEchoToastMs = 3000;
constexpr int kAllMicToastMs = 1000;

// The bar only exists for a local teacher or admin, but the member can change role under a live bar;
// the room server refuses others anyway, so nothing is sent for them.
bool mayAct() {
    PUserManager* users = PUserManager::getInstance();
    return users->IsSelfTeacher() || users->IsSelfAdmin();
}
}  // namespace

void PeerView::initFunctionView() {
    if (!m_functionView || !m_pUser) return;
    // The lambdas keep a copy of the uid, so they go on addressing this member even if m_pUser is
    // replaced later; a new member needs a new bar.
    const uint uid = m_pUser->uid();
    connect(m_functionView, &PeerFunctionView::stageButtonClicked, this, [uid](bool on) {
        if (mayAct()) PStageManager::getInstance()->setUserStage(uid, on);
    });
    connect(m_functionView, &PeerFunctionView::microphoneButtonClicked, this, [uid](bool on) {
        if (mayAct()) PUserManager::getInstance()->setUserMicState(uid, on);
    });
    connect(m_functionView, &PeerFunctionView::reportEchoButtonClicked, this, &PeerView::onReportEchoClicked);
    connect(m_functionView, &PeerFunctionView::authorizeAllButtonClicked, this, [uid](bool on) {
        if (mayAct()) PStageManager::getInstance()->setUserAuthorizeState(uid, on);
    });
    connect(m_functionView, &PeerFunctionView::authorizePenButtonClicked, this, [uid](bool on) {
        if (mayAct()) ZoneFrameWrapper::GetInstance()->SetUserPenState(uid, on);
    });
    connect(m_functionView, &PeerFunctionView::givePraisingButtonClicked, this, [this] {
        if (mayAct() && m_praiseView) m_praiseView->praise();
    });
    // Here uid 0 addresses the whole room instead of one member.
    auto allMics = [this](bool open) {
        // A toast for a request the session did not take would tell of a change that never comes.
        if (!mayAct() || !PUserManager::getInstance()->setUserMicState(0, open)) return;
        ToastWidget::Display(this, Locale::Text(open ? "IDS_OPEN_MICROPHONE_ON" : "IDS_CLOSE_MICROPHONE_ON"),
                             kAllMicToastMs);
    };
    connect(m_functionView, &PeerFunctionView::closeAllMicrophonesButtonClicked, this, [allMics] { allMics(false); });
    connect(m_functionView, &PeerFunctionView::openAllMicrophonesButtonClicked, this, [allMics] { allMics(true); });
    // The bar can be gone before the tile, so the pointer is tested when the signal arrives. With
    // this as the context object the connection ends with the tile.
    connect(ZoneFrameWrapper::GetInstance(), &ZoneFrameWrapper::signal_answer_sheet_authorization_error, this,
            [this] {
                if (!m_functionView) return;
                m_functionView->setAuthorizeAllButtonState(false);
                m_functionView->setAuthorizePenButtonState(false);
            });
    // With a total of 0 there is no praise to give and the button stays hidden;
    // slotUserDataChanged repeats the test when praise data changes.
    m_functionView->setFunctionButtonVisible(PeerFunctionView::GivePraisingButton,
                                             PUserManager::getInstance()->getPraiseTotalCount() != 0);
}

void PeerView::onReportEchoClicked() {
    if (!m_pUser || !mayAct()) return;
    ZoneFrameWrapper::GetInstance()->ReportEcho(m_pUser->uid());
    ToastWidget::Display(this, Locale::Text("IDS_ECHO_REPORTING"), kEchoToastMs);
}

}  // namespace Lyn
