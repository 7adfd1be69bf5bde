/*
 * Owns the one user-list dialog of the driver and the reactions bound to it. attach() builds the
 * dialog and connects the user manager, the public signals and the zone frame with the dialog as
 * context object, so deleting it in detach() ends those connections too. The script commands in
 * m_users reach the dialog through callbacks that read the QPointer at each call, so they get null
 * before attach() and after detach().
 */
#include "PeersUserList.h"

#include "Base/Locale.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/ui/ToastWidget.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "model/user/PUserManager.h"
#include "public/PSignalMiddleware.h"

namespace PeersDriver {

namespace {
constexpr int kToastMs = 3000;
}

PeersUserList::PeersUserList(PeersScript& script, QObject* parent)
    : QObject(parent),
      m_users(
          script, [this] { return m_dialog.data(); },
          [this](bool show) {
              if (m_dialog) m_dialog->setVisible(show);
          }) {}

PeersUserList::~PeersUserList() { detach(); }

void PeersUserList::attach(QWidget* parent) {
    // A second call keeps the dialog, so nothing below is connected twice.
    if (m_dialog) return;
    m_dialog = new PUserListDialog(parent);
    PUserManager* users = PUserManager::getInstance();
    const auto enable = [this, users] {
        if (m_dialog) m_dialog->SetOperationEnabled(users->IsSelfTeacher() || users->IsSelfAdmin());
    };
    // Covers a local user who is already there; the signal covers one added later.
    enable();
    connect(users, &PUserManager::sigLocalUserAdded, m_dialog, enable);
    // The class window's part: a copied course number is confirmed over the window.
    connect(PSignalMiddleware::getInstance(), &PSignalMiddleware::sigPublicSignal, m_dialog,
            [parent](int id, const QVariant&) {
                if (id == PSignalMiddleware::CourseDetailsCopied) {
                    Lyn::ToastWidget::Display(parent, Lyn::Locale::Text("IDS_COPY_SUCCESS"), kToastMs);
                }
            });
    // The class window's part: a member moved out leaves the room.
    connect(Lyn::ZoneFrameWrapper::GetInstance(), &Lyn::ZoneFrameWrapper::signal_on_user_kick_state_change, m_dialog,
            [users](uint uid, bool set) {
                const QSharedPointer<PUser> self = users->getLocalUser();
                if (!set || !self || self->getInfo().uid != uid) return;
                out(QStringLiteral("moved out"));
                if (Parlo::IZoneFrame* frame = Lyn::ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface()) {
                    frame->leave_room();
                }
            });
}

void PeersUserList::detach() {
    // Deleting null does nothing, so the destructor may follow an explicit detach().
    delete m_dialog.data();
    m_users.forgetDialog();
}

}  // namespace PeersDriver
