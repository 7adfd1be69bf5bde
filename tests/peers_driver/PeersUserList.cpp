#include "PeersUserList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMetaObject>

#include "Base/Locale.h"
#include "ClassroomWindow/UserList/PClassUserListTableModel.h"
#include "ClassroomWindow/UserList/PClassUserListWidget.h"
#include "ClassroomWindow/UserList/PRoomUserListWidget.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "ClassroomWindow/UserList/PUserListWidget.h"
#include "ClassroomWindow/UserList/UserListItemModel.h"
#include "ClassroomWindow/UserList/UserListTable.h"
#include "ClassroomWindow/UserList/UserListView.h"
#include "Common/ui/PHTabBar.h"
#include "Common/ui/PSortFilterProxyModel.h"
#include "Common/ui/ToastWidget.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "model/user/PUserManager.h"
#include "public/PSignalMiddleware.h"
#include "ui_PClassUserListWidget.h"
#include "ui_PRoomUserListWidget.h"

namespace PeersDriver {

namespace {
constexpr int kToastMs = 3000;
}

PeersUserList::PeersUserList(PeersScript& script, QObject* parent) : QObject(parent) {
    script.add(QStringLiteral("users"), [this](const QStringList&) { out(QStringLiteral("USERS ") + state()); });
    script.add(QStringLiteral("ulshow"), [this](const QStringList&) {
        if (m_dialog) m_dialog->show();
        out(QStringLiteral("OK ulshow"));
    });
    script.add(QStringLiteral("ulhide"), [this](const QStringList&) {
        if (m_dialog) m_dialog->hide();
        out(QStringLiteral("OK ulhide"));
    });
    script.add(QStringLiteral("ulclick"), [this](const QStringList& a) {
        const uint uid = a.value(0).toUInt();
        const int column = a.value(1).toInt();
        bool clickable = false;
        if (m_dialog) {
            Lyn::UserListView* view = m_dialog->userListWidget()->roomPage()->userList();
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                if (view->model()->userAt(r).uid != uid) continue;
                const QModelIndex index = view->model()->index(r, column);
                clickable = view->table()->operationEnabled() && view->model()->IsItemClickable(index);
                // Through the table's guard, as a click would go; each command is a new click after it.
                view->table()->clickGuard().stop();
                view->table()->OnItemClicked(index);
            }
        }
        out(QStringLiteral("OK ulclick %1 %2 %3").arg(uid).arg(column).arg(clickable ? 1 : 0));
    });
    script.add(QStringLiteral("ulrefresh"), [this](const QStringList&) {
        PClassUserListWidget* page = m_dialog ? m_dialog->userListWidget()->classPage() : nullptr;
        if (page) page->doRefresh();
        watchRoster();
        out(QStringLiteral("OK ulrefresh %1").arg(page && page->model()->isRequeting() ? 1 : 0));
    });
    script.add(QStringLiteral("ultab"), [this](const QStringList& a) {
        if (m_dialog) m_dialog->userListWidget()->tabBar()->setCurrentId(a.value(0).toInt());
        watchRoster();
        out(QStringLiteral("OK ultab %1").arg(a.value(0).toInt()));
    });
}

PeersUserList::~PeersUserList() { detach(); }

void PeersUserList::attach(QWidget* parent) {
    if (m_dialog) return;
    m_dialog = new PUserListDialog(parent);
    PUserManager* users = PUserManager::getInstance();
    const auto enable = [this, users] {
        if (m_dialog) m_dialog->SetOperationEnabled(users->IsSelfTeacher() || users->IsSelfAdmin());
    };
    enable();
    connect(users, &PUserManager::sigLocalUserAdded, m_dialog, enable);
    // The class window's part: a copied course number is confirmed over the window.
    connect(PSignalMiddleware::getInstance(), &PSignalMiddleware::sigPublicSignal, m_dialog,
            [parent](int id, const QVariant&) {
                if (id == PSignalMiddleware::CourseDetailsCopied) {
                    Lyn::ToastWidget::Display(parent, Lyn::Locale::Text("IDS_COPY_SUCCESS"), kToastMs);
                }
            });
    watchRoster();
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
    delete m_dialog.data();
    m_rosterWatched = false;
}

void PeersUserList::watchRoster() {
    if (m_rosterWatched || !m_dialog) return;
    PClassUserListWidget* page = m_dialog->userListWidget()->classPage();
    if (!page) return;
    m_rosterWatched = true;
    connect(page->model(), &PClassUserListTableModel::sigNumberChanged, this,
            [](int online, int total) { out(QStringLiteral("roster %1/%2").arg(online).arg(total)); });
}

QString PeersUserList::state() const {
    QJsonObject s;
    if (!m_dialog) return QStringLiteral("{}");
    PUserListWidget* widget = m_dialog->userListWidget();
    s.insert(QStringLiteral("tabs"), widget->tabBar()->items().size());
    s.insert(QStringLiteral("host"), widget->roomPage()->form()->labelLecturerValue->text());
    s.insert(QStringLiteral("count"), widget->roomPage()->form()->labelOnlineValue->text());
    Lyn::UserListView* view = widget->roomPage()->userList();
    s.insert(QStringLiteral("enabled"), view->table()->operationEnabled());
    QJsonArray rows;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const Parlo::UserInfo info = view->model()->userAt(r);
        rows.append(QJsonObject{{QStringLiteral("uid"), static_cast<qint64>(info.uid)},
                                {QStringLiteral("bits"), static_cast<qint64>(info.state_bits)},
                                {QStringLiteral("likes"), view->model()->index(r, 6).data(Qt::ToolTipRole).toString()}});
    }
    s.insert(QStringLiteral("rows"), rows);
    if (PClassUserListWidget* page = widget->classPage()) {
        QJsonArray roster;
        for (int r = 0; r < page->proxy()->rowCount(); ++r) {
            roster.append(QJsonObject{
                {QStringLiteral("name"), page->proxy()->index(r, PClassUserListTableModel::NameColumn).data().toString()},
                {QStringLiteral("online"),
                 page->proxy()->index(r, PClassUserListTableModel::OnlineColumn).data(PSortFilterProxyModel::FilterValueRole).toBool()}});
        }
        s.insert(QStringLiteral("roster"), QJsonObject{{QStringLiteral("counts"), page->form()->labelOnlineAndAllValue->text()},
                                                       {QStringLiteral("rows"), roster}});
    }
    return QString::fromUtf8(QJsonDocument(s).toJson(QJsonDocument::Compact));
}

}  // namespace PeersDriver
