/*
 * Feeds the user table from the session bridge and decides what the local user may see of it.
 * Bridge signals land in the On... slots, which pass them to the model unless the local user is a
 * group observer, whose table is kept empty. The constructor connects the signals, then InitUsers
 * reads the members already present and UpdateGroup sets the group column and filter from the
 * local user's record. A click on the header's filter opens a pop-up of groups, and its choice
 * returns through onFilterGroupSelectFinished as the list of accepted names.
 */
#include "ClassroomWindow/UserList/UserListView.h"

#include <QCursor>
#include <QPalette>
#include <QVBoxLayout>

#include <map>

#include "Base/Locale.h"
#include "ClassroomWindow/UserList/UserListHeaderView.h"
#include "ClassroomWindow/UserList/UserListItemModel.h"
#include "ClassroomWindow/UserList/UserListTable.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/FilterGroupListWidget.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"

namespace Lyn {

namespace {
bool isTeacherOrAdmin(uint32_t identity) {
    return identity == UserListItemModel::kTeacherIdentity || identity == UserListItemModel::kAdminIdentity;
}
}  // namespace

UserListView::UserListView(QWidget* parent) : QWidget(parent) {
    RuvFilter::registerMetaTypes();
    setObjectName(QStringLiteral("UserListView"));
    m_table = new UserListTable(this);
    m_header = new UserListHeaderView(m_table);
    connect(m_header, &UserListHeaderView::filterClicked, this, &UserListView::onFilterClicked);
    // The filter header must be installed before SetModel, which puts its column resize modes on
    // whatever horizontal header the table has at that moment.
    m_table->setHorizontalHeader(m_header);

    m_model = new UserListItemModel(this);
    m_table->SetModel(m_model);
    m_header->setFixedHeight(kHeaderHeight);
    m_table->setAlternatingRowColors(true);
    m_table->setPalette(QPalette(QColor(RORirode::getStyleColor(QStringLiteral("#F9F9F9")))));

    connect(m_model, &UserListItemModel::sigAdminClickSpeak, this,
            [this] { toast(Locale::Text("IDS_ADMIN_OP_SPEAK_TIP")); });
    connect(m_model, &UserListItemModel::sigItemErrorOper, this, [this](const QString& errMsg) { toast(errMsg); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_table);

    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    connect(bridge, &ZoneFrameWrapper::signal_on_local_user_add, this, &UserListView::OnLocalUserAdded);
    connect(bridge, &ZoneFrameWrapper::signal_on_remote_user_add, this, &UserListView::OnUserAdd);
    connect(bridge, &ZoneFrameWrapper::signal_on_del_user, this, &UserListView::OnUserLeave);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_mic_state_change, this, &UserListView::OnUserMicStateChange);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_stage_state_change, this,
            &UserListView::OnUserStageStateChange);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_head_state_change, this,
            &UserListView::OnUserBigHeadStateChange);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_chat_state_change, this, &UserListView::OnUserChatStateChange);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_kick_state_change, this, &UserListView::OnUserKickStateChange);
    connect(bridge, &ZoneFrameWrapper::signal_on_user_auth_state_change, this, &UserListView::OnUserAuthStateChange);

    // The signals above report changes from here on; members who joined earlier are read once now.
    InitUsers();
    UpdateGroup();
}

UserListView::~UserListView() = default;

void UserListView::toast(const QString& text) {
    // Shown over the parent widget when there is one, otherwise over the panel itself.
    ToastWidget::Display(parentWidget() ? parentWidget() : this, text, kToastMs);
}

void UserListView::SetOperationEnabled(bool enabled) { m_table->SetOperationEnabled(enabled); }

void UserListView::Clear() { m_model->Clear(); }

// Worked out afresh on each call, so a change of class type or observer state takes effect with
// the next event; nothing here is cached.
bool UserListView::isGroupObserver() const {
    return PCourseManager::getInstance()->isGroup() && PUserManager::getInstance()->IsSelfObserver();
}

void UserListView::OnSearchTextChanged(const QString& text) {
    if (isGroupObserver()) return;
    m_model->SetNameFilter(text);
}

void UserListView::OnLocalUserAdded(const Parlo::UserInfo& info) {
    DoUsersAdd({info});
    // The local user's identity and group name decide the filter, so they are applied again once
    // his record arrives.
    UpdateGroup();
}

void UserListView::OnUserAdd(const Parlo::UserInfo& info) { DoUsersAdd({info}); }

void UserListView::OnUserLeave(const Parlo::UserInfo& info) {
    // State changes are dropped for a group observer, here and in the slots below, since
    // DoUsersAdd keeps his model without rows.
    if (!isGroupObserver()) m_model->OnUserLeave(info);
}

void UserListView::OnUserMicStateChange(uint uid, bool set) {
    if (!isGroupObserver()) m_model->OnUserMicStateChange(uid, set);
}
void UserListView::OnUserStageStateChange(uint uid, bool set) {
    if (!isGroupObserver()) m_model->OnUserStageStateChange(uid, set);
}
void UserListView::OnUserBigHeadStateChange(uint uid, bool set) {
    if (!isGroupObserver()) m_model->OnUserBigHeadStateChange(uid, set);
}
void UserListView::OnUserChatStateChange(uint uid, bool set) {
    if (!isGroupObserver()) m_model->OnUserChatStateChange(uid, set);
}
void UserListView::OnUserKickStateChange(uint uid, bool set) {
    if (!isGroupObserver()) m_model->OnUserKickStateChange(uid, set);
}
void UserListView::OnUserAuthStateChange(uint uid, bool set) {
    if (!isGroupObserver()) m_model->OnUserAuthStateChange(uid, set);
}

// Without a zone interface nothing is loaded and clicks stay disabled. The local user goes in
// first, then the remote ones in ascending order of the map's key. Only a teacher's identity (9)
// enables clicks: an admin (12) gets the group filter in UpdateGroup but no cell actions from
// here.
void UserListView::InitUsers() {
    Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    if (!zone) return;
    Parlo::UserInfo local;
    if (zone->get_local_user_info(local) == 0) {
        DoUsersAdd({local});
        m_table->SetOperationEnabled(local.identity == UserListItemModel::kTeacherIdentity);
    }
    std::map<unsigned int, Parlo::UserInfo> remote;
    if (zone->get_remote_user_info(remote) == 0) {
        for (const auto& entry : remote) DoUsersAdd({entry.second});
    }
}

void UserListView::DoUsersAdd(const QList<Parlo::UserInfo>& users) {
    if (isGroupObserver()) {
        // Rows added before the user became an observer are removed here; the row count check
        // spares an already empty table another model reset.
        if (m_model->rowCount() > 0) m_model->Clear();
        return;
    }
    for (const Parlo::UserInfo& info : users) m_model->OnUserAdd(info);
}

// A teacher or admin gets a filterable group column and keeps the present filter. Other users are
// pinned to their own group through the slot the pop-up uses: group_name "A" gives the accepted
// list ["A"], while an empty name is skipped there and gives an empty list.
void UserListView::UpdateGroup() {
    Parlo::UserInfo local;
    if (Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface()) {
        zone->get_local_user_info(local);
    }
    m_table->setColumnHidden(UserListItemModel::GroupColumn, !PCourseManager::getInstance()->isGroup());
    if (isGroupObserver()) {
        if (m_model->rowCount() > 0) m_model->Clear();
        return;
    }
    m_model->SetFilterableGroup_(isTeacherOrAdmin(local.identity));
    if (isTeacherOrAdmin(local.identity)) return;
    const QString group = QString::fromStdString(local.group_name);
    RuvFilter::Data own;
    own.value = group;
    own.text = group;
    own.checked = true;
    onFilterGroupSelectFinished(QString(), {own});
}

// Lists each student group once, in order of first appearance, from the model's whole member list,
// so groups filtered out at the moment can be ticked again. Students in B, A, B with ["A"]
// accepted give B unticked and A ticked.
void UserListView::onFilterClicked(int) {
    const QVector<Parlo::UserInfo> users = m_model->GetUserList();
    const QStringList accepted = m_model->GetFilterGroupNames();
    QList<RuvFilter::Data> items;
    QStringList listed;
    for (const Parlo::UserInfo& info : users) {
        if (info.identity != UserListItemModel::kStudentIdentity) continue;
        const QString group = QString::fromStdString(info.group_name);
        if (group.isEmpty() || listed.contains(group)) continue;
        listed << group;
        RuvFilter::Data item;
        item.value = group;
        item.text = group;
        item.checked = accepted.contains(group);
        items << item;
    }
    // The pop-up has no Qt parent; m_filterPopup owns it, and the reset lets go of the one opened
    // before.
    m_filterPopup.reset(new FilterGroupListWidget(items, nullptr));
    connect(m_filterPopup.data(), &FilterGroupListWidget::sigSelectFinished, this,
            &UserListView::onFilterGroupSelectFinished);
    const QPoint cursor = QCursor::pos();
    // Centred on the cursor: with a width of 200 and the cursor at (500, 300) it opens at (400,
    // 297).
    m_filterPopup->move(cursor.x() - m_filterPopup->width() / 2, cursor.y() - kPopupAboveCursor);
    m_filterPopup->show();
}

// Every item passed in counts as accepted, as the checked flag is not looked at. Empty texts and
// repeats are left out, so the model gets distinct, non-empty names.
void UserListView::onFilterGroupSelectFinished(const QVariant& value, QList<RuvFilter::Data> values) {
    Q_UNUSED(value);
    QStringList names;
    for (const RuvFilter::Data& item : values) {
        if (item.text.isEmpty() || names.contains(item.text)) continue;
        names << item.text;
    }
    RUV_LOG_INFO(QStringLiteral("names=%1").arg(RuvDebugString(names)));
    m_model->SetGroupNamesFilter(names);
}

}  // namespace Lyn
