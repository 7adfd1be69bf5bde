/*
 * Drives the user list dialog by script and prints its contents as one JSON line. The dialog is
 * fetched through a getter at each command and may be absent, in which case most commands do
 * nothing but still answer. Several commands also try to hook the class roster's number changes,
 * because its page may come into being only after the dialog is shown or a tab is chosen. What is
 * printed comes from the widgets' own labels, models and proxy, so it follows what the list holds
 * at that moment.
 */
#include "DriverUserList.h"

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

namespace ClassroomDriver {

// The commands keep a pointer to this object, so it must live for as long as the script can run
// them.
DriverUserList::DriverUserList(DriverScript& script, Getter dialog, std::function<void(bool)> show, QObject* parent)
    : QObject(parent), m_dialog(std::move(dialog)) {
    script.add(QStringLiteral("users"), [this](const QStringList&) { out(QStringLiteral("USERS ") + state()); });
    script.add(QStringLiteral("ulshow"), [this, show](const QStringList&) {
        // Showing comes first, so that a dialog created by it is already there for the watch.
        show(true);
        watchRoster();
        out(QStringLiteral("OK ulshow"));
    });
    script.add(QStringLiteral("ulhide"), [show](const QStringList&) {
        show(false);
        out(QStringLiteral("OK ulhide"));
    });
    script.add(QStringLiteral("ulclick"), [this](const QStringList& a) {
        const uint uid = a.value(0).toUInt();
        const int column = a.value(1).toInt();
        bool clickable = false;
        if (PUserListDialog* dialog = m_dialog()) {
            // The click is aimed at the room page's list; the class roster is not searched.
            Lyn::UserListView* view = dialog->userListWidget()->roomPage()->userList();
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                if (view->model()->userAt(r).uid != uid) continue;
                const QModelIndex index = view->model()->index(r, column);
                // Read before the click, since the click itself may change what the row allows.
                // The click is sent whatever the value, so an answer of 0 can also be used to
                // check that a disabled item does nothing. A uid not in the list also gives 0.
                clickable = view->table()->operationEnabled() && view->model()->IsItemClickable(index);
                // Through the table's guard, as a click would go; each command is a new click after it.
                view->table()->clickGuard().stop();
                view->table()->OnItemClicked(index);
            }
        }
        out(QStringLiteral("OK ulclick %1 %2 %3").arg(uid).arg(column).arg(clickable ? 1 : 0));
    });
    script.add(QStringLiteral("ulrefresh"), [this](const QStringList&) {
        PUserListDialog* dialog = m_dialog();
        PClassUserListWidget* page = dialog ? dialog->userListWidget()->classPage() : nullptr;
        if (page) page->doRefresh();
        watchRoster();
        // Read after doRefresh, so 1 means that a request is under way once the call has returned.
        // Without a class page the answer is 0.
        out(QStringLiteral("OK ulrefresh %1").arg(page && page->model()->isRequeting() ? 1 : 0));
    });
    script.add(QStringLiteral("ultab"), [this](const QStringList& a) {
        if (PUserListDialog* dialog = m_dialog()) dialog->userListWidget()->tabBar()->setCurrentId(a.value(0).toInt());
        // Tried again after the switch, in case the class page is there only now.
        watchRoster();
        out(QStringLiteral("OK ultab %1").arg(a.value(0).toInt()));
    });
}

void DriverUserList::watchRoster() {
    PUserListDialog* dialog = m_dialog();
    // The flag is set only once a page has been found, so a call made too early does no harm and a
    // later one connects. After that, further calls return here and the roster lines are not
    // doubled.
    if (m_rosterWatched || !dialog) return;
    PClassUserListWidget* page = dialog->userListWidget()->classPage();
    if (!page) return;
    m_rosterWatched = true;
    connect(page->model(), &PClassUserListTableModel::sigNumberChanged, this,
            [](int online, int total) { out(QStringLiteral("roster %1/%2").arg(online).arg(total)); });
}

QString DriverUserList::state() const {
    QJsonObject s;
    PUserListDialog* dialog = m_dialog();
    // Without a dialog the line is an empty object, so a reader must allow for all keys being
    // missing.
    if (!dialog) return QStringLiteral("{}");
    PUserListWidget* widget = dialog->userListWidget();
    s.insert(QStringLiteral("tabs"), widget->tabBar()->items().size());
    s.insert(QStringLiteral("host"), widget->roomPage()->form()->labelLecturerValue->text());
    s.insert(QStringLiteral("count"), widget->roomPage()->form()->labelOnlineValue->text());
    Lyn::UserListView* view = widget->roomPage()->userList();
    s.insert(QStringLiteral("enabled"), view->table()->operationEnabled());
    QJsonArray rows;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const Parlo::UserInfo info = view->model()->userAt(r);
        // The casts pick the qint64 constructor of QJsonValue; an unsigned int would be ambiguous
        // among its number types. "likes" is the tooltip text of column 6, not the text shown in
        // the cell.
        rows.append(QJsonObject{{QStringLiteral("uid"), static_cast<qint64>(info.uid)},
                                {QStringLiteral("bits"), static_cast<qint64>(info.state_bits)},
                                {QStringLiteral("likes"), view->model()->index(r, 6).data(Qt::ToolTipRole).toString()}});
    }
    s.insert(QStringLiteral("rows"), rows);
    // "roster" is present only when the dialog has a class page, which tells a missing page from
    // an empty roster.
    if (PClassUserListWidget* page = widget->classPage()) {
        QJsonArray roster;
        // Rows are read through the proxy, so they come in the order and with the filter now
        // applied to the table, and may be fewer than the model holds.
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

}  // namespace ClassroomDriver
