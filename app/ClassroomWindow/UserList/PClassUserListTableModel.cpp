/*
 * Serves the course user manager's student list to views without a copy of its own: data() looks
 * up the entry at each call and derives texts, colours and sort keys from it. A refresh runs from
 * refreshData() through the manager's request to onRequestStudensFinished(), which resets the
 * model and announces the new counts or, on failure, repeats the last good ones. Between the two
 * m_requesting is set and further refreshes are ignored. Header and cells share role numbers but
 * give them different meanings.
 */
#include "ClassroomWindow/UserList/PClassUserListTableModel.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <QtMath>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/core/RUV_DEFINES.h"
#include "Common/ui/PlainToolTip.h"
#include "Common/ui/RORirode.h"
#include "model/course/PCourseUserManager.h"

namespace {

constexpr int kCellPixelSize = 12;
constexpr int kOnline = 1;
const QString kNone = QStringLiteral("--");

// Indexed by section in headerData(), so the order must follow the Column enum.
const char* const kTitleKeys[PClassUserListTableModel::ColumnCount] = {
    "IDS_GROUPNAME",           "IDS_STUDENT_NAME", "IDS_STUDENT_NICKNAME", "IDS_ONLINE_STATUS",
    "IDS_ATTENDANCE_DURATION", "IDS_DEVICE_TYPE",  "IDS_NET_TYPE",         "IDS_VERSION_NUM",
};

QString orNone(const QString& text) { return text.isEmpty() ? kNone : text; }
QColor skinColour(const char* name) { return QColor(RORirode::getStyleColor(QString::fromLatin1(name))); }

// Empty only when all three parts are; otherwise both slashes stay, so a missing brand gives
// "client//model". The three-argument arg() fills all marks in one pass, so a percent sign in a
// device name is not taken for a mark.
QString deviceText(const StudentDeviceInfo& device) {
    const QString client = RUV_DEFINES::getClientTypeContent(device.client_type);
    if (client.isEmpty() && device.brand.isEmpty() && device.model.isEmpty()) return QString();
    return QStringLiteral("%1/%2/%3").arg(client, device.brand, device.model);
}

// Any value other than 1 counts as offline.
QString statusText(const StudentInfo& info) {
    return Lyn::Locale::Text(info.is_online == kOnline ? "IDS_ONLINE" : "IDS_OFFLINE");
}

const QVector<QSharedPointer<StudentInfo>>& roster() { return PCourseUserManager::getInstance()->getAllStudents(); }

}  // namespace

PClassUserListTableModel::PClassUserListTableModel(QWidget* parent) : QAbstractTableModel(parent) {
    RUV_DEFINES::registerMetaTypes();
    connect(PCourseUserManager::getInstance(), &PCourseUserManager::sigRequestStudensFinished, this,
            &PClassUserListTableModel::onRequestStudensFinished);
}

// Rows have no children: a table answers 0 for any valid parent.
int PClassUserListTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : roster().size(); }

int PClassUserListTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString PClassUserListTableModel::attendanceText(int seconds) {
    // Started minutes count as full ones: 0 s gives 0, 60 s gives 1, 61 s gives 2. Dividing by
    // 60.0 keeps the fraction that qCeil() needs.
    const int minutes = static_cast<int>(qCeil(seconds / 60.0));
    return QString::number(minutes) + Lyn::Locale::Text("IDS_MINUTE");
}

QVariant PClassUserListTableModel::data(const QModelIndex& index, int role) const {
    const QVector<QSharedPointer<StudentInfo>>& students = roster();
    // The list may hold null pointers; such an entry still takes up a row, but its cells answer an
    // empty string for every role.
    if (!index.isValid() || index.row() < 0 || index.row() >= students.size() || !students.at(index.row())) {
        return QString();
    }
    const StudentInfo& info = *students.at(index.row());
    // Roles that need no text are answered here; the four text roles leave the switch and go on to
    // the column, and the rest get an empty string.
    switch (role) {
        case Qt::FontRole: {
            QFont font;
            font.setPixelSize(kCellPixelSize);
            return font;
        }
        case Qt::TextAlignmentRole:
            return static_cast<int>(Qt::AlignLeft);
        case Qt::BackgroundRole:
            return skinColour("#FFFFFF");
        case Qt::ForegroundRole:
            if (index.column() == OnlineColumn) return skinColour(info.is_online == kOnline ? "#55C567" : "#999999");
            return skinColour("#333333");
        // Both sort keys belong to the entry, not to the column, so each column of a row yields
        // the same pair.
        case PrimarySortRole:
            return QVariant::fromValue(info.nameSortData);
        case SecondarySortRole:
            return QVariant::fromValue(info.orderSortData);
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case FilterValueRole:
        case FilterTextRole:
            break;
        default:
            return QString();
    }

    // What is left is display, tooltip or one of the two filter roles. Display puts "--" in place
    // of an empty text, while the filter roles get the raw value, so the placeholder does not
    // become something to filter by.
    const bool display = role == Qt::DisplayRole;
    const bool tip = role == Qt::ToolTipRole;
    switch (index.column()) {
        case GroupColumn:
            if (tip) return QString();
            return display ? orNone(info.class_group_name) : info.class_group_name;
        case NameColumn:
            if (tip) return Lyn::plainToolTip(orNone(info.name));
            return display ? orNone(info.name) : info.name;
        case NickNameColumn:
            if (tip) return Lyn::plainToolTip(orNone(info.nick_name));
            return display ? orNone(info.nick_name) : info.nick_name;
        case OnlineColumn:
            if (tip) return QString();
            if (display) return QStringLiteral("•%1").arg(statusText(info));
            // The filter value is a bool and does not depend on the interface language; the filter
            // text is the translated word without the dot.
            if (role == FilterValueRole) return info.is_online == kOnline;
            return QStringLiteral("%1").arg(statusText(info));
        case AttendanceColumn:
            // The same text for all four roles, the tooltip included.
            return attendanceText(info.online_duration);
        case DeviceColumn: {
            const QString text = deviceText(info.device_info);
            return (display || tip) ? orNone(text) : text;
        }
        case NetworkColumn:
            if (tip) return QString();
            if (display) return orNone(RUV_DEFINES::getNetworkTypeContent(info.device_info.net_type));
            // Filter roles get the stored network type, not the readable text shown in the cell.
            return info.device_info.net_type;
        case VersionColumn:
            if (tip) return QString();
            return display ? orNone(info.device_info.ver) : info.device_info.ver;
        default:
            return QString();
    }
}

// getHeaderIconPath() names the same two columns; a column made filterable here needs its icons
// there as well.
bool PClassUserListTableModel::isFilteredSection(int section) const {
    return section == GroupColumn || section == OnlineColumn;
}

// Tells which role numbers ask for an icon when they come to the header. SecondarySortRole and
// HeaderFilteredRole are left out because headerData() answers them itself with a bool.
bool PClassUserListTableModel::isIconRole(int role) {
    switch (role) {
        case FilterValueRole:
        case FilterTextRole:
        case PrimarySortRole:
        case FilteredIconRole:
        case FilteredHoverIconRole:
        case FilteredThirdIconRole:
            return true;
        default:
            return false;
    }
}

QString PClassUserListTableModel::getHeaderIconPath(int section, int role) {
    if (section != GroupColumn && section != OnlineColumn) return QString();
    switch (role) {
        case FilterValueRole: return QStringLiteral(":/Image/UserList/filter_no_nor.png");
        case FilterTextRole:
        case PrimarySortRole: return QStringLiteral(":/Image/UserList/filter_no_hover.png");
        case FilteredIconRole: return QStringLiteral(":/Image/UserList/filter_has_nor.png");
        case FilteredHoverIconRole:
        case FilteredThirdIconRole: return QStringLiteral(":/Image/UserList/filter_has_hover.png");
        default: return QString();
    }
}

QVariant PClassUserListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    // Tested before the switch, so an icon role ends here even for a column without a filter,
    // which gets an empty path.
    if (isIconRole(role)) return getHeaderIconPath(section, role);
    switch (role) {
        case Qt::DisplayRole:
            if (section >= 0 && section < ColumnCount) return Lyn::Locale::Text(kTitleKeys[section]);
            break;
        case Qt::TextAlignmentRole:
            return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return skinColour("#F0F0F0");
        case SecondarySortRole:  // 260 in the header: filterable
            return isFilteredSection(section);
        case HeaderFilteredRole:
            // A section that was never marked counts as unfiltered.
            return m_headerFiltered.value(section, false);
        default:
            break;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool PClassUserListTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                             int role) {
    // The one role kept here, by section; headerData() hands it back.
    if (role == HeaderFilteredRole) {
        RUV_LOG_INFO(QStringLiteral("section=%1,role=%2,value=%3")
                         .arg(RuvDebugString(section), RuvDebugString(role), RuvDebugString(value.toBool())));
        m_headerFiltered.insert(section, value.toBool());
    }
    return QAbstractItemModel::setHeaderData(section, orientation, value, role);
}

void PClassUserListTableModel::refreshData() {
    RUV_LOG_FUNC();
    if (m_requesting) return;
    // Set before the request, since an answer that arrives inside requestStudens() clears it; set
    // afterwards, it would stay on and block each later refresh.
    m_requesting = true;
    beginResetModel();
    emit sigNumberChanged(0, 0);
    endResetModel();
    // Asked last, so an answer that came back at once is not covered by the (0, 0) above.
    PCourseUserManager::getInstance()->requestStudens();
}

void PClassUserListTableModel::onRequestStudensFinished(bool ok) {
    // Cleared first on both paths, so a slot on one of the signals below can already start a new
    // refresh.
    m_requesting = false;
    if (!ok) {
        // The rows are still the last good roster: show its counts again, not the request's (0, 0).
        RUV_LOG_WARNING(QStringLiteral("roster request failed"));
        emit sigNumberChanged(m_lastOnline, m_lastTotal);
        emit sigRequestFailed();
        return;
    }
    // The rows live in the manager, so the reset moves no data; it makes the views drop what they
    // hold and read the list again.
    beginResetModel();
    const int online = PCourseUserManager::getInstance()->getOnlineCount();
    endResetModel();
    // Remembered for the failure path above, which announces this pair again.
    m_lastOnline = online;
    m_lastTotal = roster().size();
    emit sigNumberChanged(m_lastOnline, m_lastTotal);
}
