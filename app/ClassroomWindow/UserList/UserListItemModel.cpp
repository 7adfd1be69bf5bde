/*
 * Keeps the room's admins and students as table rows and turns clicks on a row into requests to
 * the user and stage managers. Member events change m_userList, the full list; Refresh() then
 * rebuilds m_visibleList, the rows the view sees, from it and the two filters. Row numbers
 * therefore refer to m_visibleList, while updates find members by uid in m_userList. A click
 * writes no state bit itself: a bit moves when the matching state-change method is called. Each
 * rebuild is a full model reset, so a view drops its selection.
 */
#include "ClassroomWindow/UserList/UserListItemModel.h"

#include <QBrush>
#include <algorithm>
#include <QColor>
#include <QFont>
#include <QWidget>

#include "Base/Locale.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

namespace Lyn {

namespace {

constexpr int kCellPixelSize = 12;
constexpr int kCentred = Qt::AlignCenter;                     // 132
constexpr int kVCentredOnly = Qt::AlignVCenter;               // 128
// The group column's and the nickname column's titles stand off the left edge by this.
const QString kTitleIndent = QStringLiteral("    ");

// Indexed by column, so the order must follow the column enum. Too few entries would leave null
// pointers at the end, and the constructor passes every entry to Locale::Text.
const char* const kTitleKeys[UserListItemModel::ColumnCount] = {
    "IDS_GROUPNAME", "IDS_STUDENT_NICKNAME", "IDS_ON_OFF_STAGE", "IDS_AUTHORIZE", "IDS_MIC",
    "IDS_STAGE_SPEAK", "IDS_GIVE_LIKES",     "IDS_TEXT_CHAT",    "IDS_MOVE_OUT",
};

bool isAdmin(const Parlo::UserInfo& info) { return info.identity == UserListItemModel::kAdminIdentity; }
bool isStudent(const Parlo::UserInfo& info) { return info.identity == UserListItemModel::kStudentIdentity; }
bool hasBit(const Parlo::UserInfo& info, uint32_t bit) { return (info.state_bits & bit) != 0; }

}  // namespace

// The converter is registered for the whole process, and Qt refuses a second one for the same pair
// of types; the static makes later models skip it.
UserListItemModel::UserListItemModel(QWidget* parent) : QAbstractTableModel(parent) {
    // Views that ask the display role for a text (accessibility, generic views) get the nickname.
    static const bool converterRegistered = QMetaType::registerConverter<Parlo::UserInfo, QString>(
        [](const Parlo::UserInfo& info) { return QString::fromStdString(info.nick_name); });
    Q_UNUSED(converterRegistered);
    for (const char* key : kTitleKeys) m_columnTitles << Locale::Text(key);
    connect(PUserManager::getInstance(), &PUserManager::sigDataChanged, this, &UserListItemModel::onUserDataChanged);
}

// Rows have no children: a table answers 0 for any valid parent.
int UserListItemModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_visibleList.size(); }

int UserListItemModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Takes a visible row, not a position in m_userList. Out of range it gives a default record, which
// the caller has to tell from a real member.
Parlo::UserInfo UserListItemModel::userAt(int row) const {
    if (row < 0 || row >= m_visibleList.size()) return {};
    return m_visibleList.at(row);
}

QVariant UserListItemModel::data(const QModelIndex& index, int role) const {
    // Guards against an index kept from before a refresh that shortened the list.
    if (!index.isValid() || index.row() >= m_visibleList.size()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QVariant::fromValue(m_visibleList.at(index.row()));
        case Qt::ToolTipRole: {
            if (index.column() != LikesColumn) return QString();
            const QSharedPointer<PUser> user = PUserManager::getInstance()->getUser(m_visibleList.at(index.row()).uid);
            return user ? QString::number(user->getPraiseCount()) : QString();
        }
        case Qt::FontRole: {
            QFont font;
            font.setPixelSize(kCellPixelSize);
            return font;
        }
        case Qt::TextAlignmentRole:
            return kCentred;
        case Qt::BackgroundRole:
            return QColor(RORirode::getStyleColor(QStringLiteral("#FFFFFF")));
        case Qt::ForegroundRole:
            return QColor(RORirode::getStyleColor(QStringLiteral("#333333")));
        default:
            return {};
    }
}

QVariant UserListItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    const bool indented = section == GroupColumn || section == NickNameColumn;
    switch (role) {
        case Qt::DisplayRole:
            if (section < 0 || section >= m_columnTitles.size()) break;
            // The group title goes out with its leading spaces, and UserListHeaderView measures
            // that same text to place the filter icon after it.
            return indented ? kTitleIndent + m_columnTitles.at(section) : m_columnTitles.at(section);
        case Qt::TextAlignmentRole:
            return indented ? kVCentredOnly : kCentred;
        case Qt::ForegroundRole: {
            static const QBrush brush(QColor(RORirode::getStyleColor(QStringLiteral("#2E3D4B"))));
            return brush;
        }
        case kFilterableRole:
            return m_filterableGroup;
        case kHiddenStudentRole:
            return m_hasHiddenStudent;
        default:
            break;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void UserListItemModel::OnUserAdd(const Parlo::UserInfo& info) {
    if (!isAdmin(info) && !isStudent(info)) return;
    auto it = std::find_if(m_userList.begin(), m_userList.end(),
                           [&](const Parlo::UserInfo& known) { return known.uid == info.uid; });
    // A repeated add for a known uid replaces the whole record, state bits included, but keeps its
    // place in the list.
    if (it != m_userList.end()) {
        *it = info;
    } else if (isAdmin(info)) {
        // Newest admin first: adding admin A, student S, admin B and student T gives B, A, S, T.
        // Refresh() relies on this order and sorts nothing.
        m_userList.prepend(info);
    } else {
        m_userList.append(info);
    }
    Refresh();
}

// Matched by uid alone, so the other fields of info may be out of date. An unknown uid leaves the
// list as it is.
void UserListItemModel::OnUserLeave(const Parlo::UserInfo& info) {
    auto it = std::find_if(m_userList.begin(), m_userList.end(),
                           [&](const Parlo::UserInfo& known) { return known.uid == info.uid; });
    if (it != m_userList.end()) m_userList.erase(it);
    Refresh();
}

// The six state-change methods end here. With bits 0101, clearing 0100 leaves 0001 and setting
// 0010 gives 0111; the other bits are untouched. An unknown uid changes no record but still
// refreshes.
void UserListItemModel::SetState(uint uid, uint32_t bit, bool set) {
    for (Parlo::UserInfo& info : m_userList) {
        if (info.uid != uid) continue;
        info.state_bits = set ? (info.state_bits | bit) : (info.state_bits & ~bit);
        break;
    }
    Refresh();
}

void UserListItemModel::OnUserMicStateChange(uint uid, bool set) { SetState(uid, Parlo::UserStateMic, set); }
void UserListItemModel::OnUserStageStateChange(uint uid, bool set) { SetState(uid, Parlo::UserStateStage, set); }
void UserListItemModel::OnUserBigHeadStateChange(uint uid, bool set) {
    RUV_LOG_INFO(QStringLiteral("uid=%1,set=%2").arg(RuvDebugString(uid), RuvDebugString(set)));
    SetState(uid, Parlo::UserStateHead, set);
}
void UserListItemModel::OnUserChatStateChange(uint uid, bool set) { SetState(uid, Parlo::UserStateChat, set); }
void UserListItemModel::OnUserKickStateChange(uint uid, bool set) { SetState(uid, Parlo::UserStateKick, set); }
void UserListItemModel::OnUserAuthStateChange(uint uid, bool set) { SetState(uid, Parlo::UserStateAuth, set); }

void UserListItemModel::onUserDataChanged(uint32_t uid, PUser::ChangeTypes type, const QVariant&) {
    // The praise count is not read from the records, so none of them changes; the refresh makes
    // the view ask for the count again. Other kinds of change are ignored here.
    if (!type.testFlag(PUser::ChangePraised)) return;
    if (!PUserManager::getInstance()->getUser(uid)) return;
    Refresh();
}

void UserListItemModel::SetNameFilter(const QString& text) {
    if (text == m_nameFilter) return;
    m_nameFilter = text;
    Refresh();
}

void UserListItemModel::SetGroupNamesFilter(const QStringList& names) {
    if (names == m_filterGroupNames) return;
    m_filterGroupNames = names;
    Refresh();
}

void UserListItemModel::Clear() {
    m_userList.clear();
    m_visibleList.clear();
    // The group filter and the filterable flag survive a clear, so the group filter also applies
    // to members added later.
    m_nameFilter.clear();
    Refresh();
}

void UserListItemModel::SetFilterableGroup_(bool filterable) {
    if (filterable == m_filterableGroup) return;
    m_filterableGroup = filterable;
    // No row changes; the reset makes the header ask for kFilterableRole again and repaint.
    beginResetModel();
    endResetModel();
}

void UserListItemModel::Refresh() {
    // Only the group filter sets this again below. Without the reset here, the header icon would
    // go on reporting hidden students after that filter is lifted.
    m_hasHiddenStudent = false;
    if (m_nameFilter.isEmpty() && m_filterGroupNames.isEmpty()) {
        beginResetModel();
        // Later writes to m_userList detach it from this shared copy, so the visible rows stay as
        // they were until the next rebuild.
        m_visibleList = m_userList;  // shared storage, no copy
        endResetModel();
        return;
    }
    beginResetModel();
    m_visibleList.clear();
    m_visibleList.reserve(m_userList.size());
    // The full list already holds the admins, latest first, ahead of the students: walking it in order
    // keeps that order, so typing a filter reorders nothing.
    for (const Parlo::UserInfo& info : qAsConst(m_userList)) {
        // Tested before the name, so a student outside the chosen groups sets the flag whether or
        // not the name matches, while one dropped by name alone does not. Admins pass this test
        // whatever their group, but still face the name test. With group A chosen and the name
        // filter "an", student Ann of group B sets the flag, student Ann of group A is dropped
        // without it because case counts, and admin Dan stays.
        if (!m_filterGroupNames.isEmpty() && isStudent(info) &&
            !m_filterGroupNames.contains(QString::fromStdString(info.group_name))) {
            m_hasHiddenStudent = true;
            continue;
        }
        if (!m_nameFilter.isEmpty() && !QString::fromStdString(info.nick_name).contains(m_nameFilter, Qt::CaseSensitive))
            continue;
        m_visibleList.append(info);
    }
    endResetModel();
}

// Gives the delegate its hover rule. Admin rows keep the stage action and, once on stage,
// authorize and mic; the four student-only columns match the cells that the delegate draws as
// dashes for admins.
bool UserListItemModel::IsItemClickable(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_visibleList.size()) return false;
    const Parlo::UserInfo& info = m_visibleList.at(index.row());
    switch (index.column()) {
        case StageColumn:
            return true;
        case AuthorizeColumn:
        case MicColumn:
            return hasBit(info, Parlo::UserStateStage);
        case BigHeadColumn:
        case LikesColumn:
        case ChatColumn:
        case MoveOutColumn:
            return isStudent(info);
        default:
            return false;
    }
}

void UserListItemModel::OnItemClicked(const QModelIndex& index) {
    if (!index.isValid() || index.row() >= m_visibleList.size()) return;
    PUserManager* users = PUserManager::getInstance();
    // The table's flag is one gate; a member who is neither teacher nor admin never acts, whoever let the
    // click through. The room server still judges every request.
    if (!users->IsSelfTeacher() && !users->IsSelfAdmin()) {
        RUV_LOG_WARNING(QStringLiteral("refused,column=%1").arg(RuvDebugString(index.column())));
        return;
    }
    // A copy, because a manager that reports back during its call would run Refresh() and replace
    // the list this record lives in.
    const Parlo::UserInfo info = m_visibleList.at(index.row());
    switch (index.column()) {
        case StageColumn:
            PStageManager::getInstance()->setUserStage(info.uid, !hasBit(info, Parlo::UserStateStage));
            break;
        case AuthorizeColumn:
            users->setUserAuthState(info.uid, !hasBit(info, Parlo::UserStateAuth));
            break;
        case MicColumn:
            users->setUserMicState(info.uid, !hasBit(info, Parlo::UserStateMic));
            break;
        case BigHeadColumn:
            doBigHead(info);
            break;
        case LikesColumn:
            if (users->canPraise()) {
                users->praiseUser(info.uid);
            } else {
                emit sigItemErrorOper(
                    Locale::Text("IDS_PRAISE_EXCEEDED").arg(users->getPraiseTotalCount()));
            }
            break;
        case ChatColumn:
            users->setUserChatState(info.uid, !hasBit(info, Parlo::UserStateChat));
            break;
        case MoveOutColumn:
            users->kickUser(info.uid);
            break;
        default:
            break;
    }
    Refresh();
}

void UserListItemModel::doBigHead(const Parlo::UserInfo& info) {
    // An admin's click sends no request and stops at the signal, whichever state the member is in.
    if (PUserManager::getInstance()->IsSelfAdmin()) {
        emit sigAdminClickSpeak();
        return;
    }
    const bool isBigHead = hasBit(info, Parlo::UserStateHead);
    RUV_LOG_INFO(QStringLiteral("stage speak:%1,%2")
                     .arg(QStringLiteral("user_state.uid=%1").arg(RuvDebugString(info.uid)),
                          QStringLiteral("isBigHead=%1").arg(RuvDebugString(isBigHead))));
    PeerViewManager* registry = PeerViewManager::GetInstance();
    // For a member who already has the big head, a tile in canvas mode is raised to the camera
    // view and the head state is not switched off here; in other modes the click asks the stage
    // manager to end it. Without a tile the click does nothing.
    if (isBigHead) {
        PeerView* view = registry->peerViewForUid(info.uid);
        if (!view) return;
        if (view->GetMode() == PeerView::CanvasMode) {
            view->raiseToCameraView();
        } else {
            PStageManager::getInstance()->setUserHeadState(info.uid, false);
        }
        return;
    }
    // The registry asks the room for the big head, once, on the way its tile takes (a fall, the share's
    // strip, or a tile still to come).
    registry->makePeerViewFall(info.uid);
}

}  // namespace Lyn
