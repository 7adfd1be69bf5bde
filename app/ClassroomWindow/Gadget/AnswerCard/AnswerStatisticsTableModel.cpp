/*
 * Holds the answers to one question as table rows and serves them to a view. update collects rows
 * for students not yet in m_seen, then appends them inside a model reset; it never changes or
 * removes an existing row. m_seen stores uids without the question, so one model must be given the
 * same index on each update. data and headerData share a fixed column order: group, nick name,
 * time, answer.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsTableModel.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <utility>

#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsSummary.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/RORirode.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

void AnswerStatisticsTableModel::update(int index, const AnswerCardGadgetStatus& status) {
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    // Rows live in contiguous vectors: a status refresh of a full class makes a hundred of them at once.
    QVector<StatisticsData> kept;
    kept.reserve(static_cast<int>(status.user_answers_map.size()));
    for (const auto& entry : status.user_answers_map) {
        const StudentKey& key = entry.first;
        // Known students are skipped before the name lookup, so a refresh does that work just for
        // new ones.
        if (m_seen.contains(key.uid)) continue;
        const std::vector<UserAnswer>& answers = entry.second;
        // A student who has not got this far is not put into m_seen, so a later update can still
        // add the row.
        if (index < 0 || static_cast<size_t>(index) >= answers.size()) continue;
        StatisticsData row;
        row.uid = key.uid;
        Parlo::UserInfo info;
        // Without a frame, or when the lookup returns non-zero, the name comes from the map key
        // and the group stays empty.
        if (frame && frame->get_remote_user_info(key.uid, info) == 0) {
            row.nick_name = QString::fromStdString(info.nick_name);
            row.group_name = QString::fromStdString(info.group_name);
        } else {
            row.nick_name = key.name;
        }
        row.answer_time =
            AnswerStatisticsWidget::displayTimeOfMs(AnswerStatisticsSummary::answerTimeMs(index, status, answers));
        row.answer = answers[static_cast<size_t>(index)].answer;
        kept.append(std::move(row));
    }
    beginResetModel();
    m_rows.reserve(m_rows.size() + kept.size());
    for (StatisticsData& row : kept) {
        // The first loop does not add to m_seen, so two map entries with the same uid would both
        // reach kept; this check lets the first one win.
        if (m_seen.contains(row.uid)) continue;
        m_seen.insert(row.uid);
        m_rows.append(std::move(row));
    }
    endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int AnswerStatisticsTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int AnswerStatisticsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant AnswerStatisticsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size() || index.column() < 0 ||
        index.column() >= kColumns) {
        return QVariant();
    }
    const StatisticsData& row = m_rows[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case 0: return row.group_name;
                case 1: return row.nick_name;
                case 2: return AnswerStatisticsWidget::formatAnswerTime(row.answer_time);
                default: return row.answer;
            }
        case Qt::FontRole: {
            QFont font = QApplication::font();
            font.setPointSize(14);
            return font;
        }
        case Qt::TextAlignmentRole:
            return static_cast<int>(Qt::AlignCenter);
        case Qt::ForegroundRole:
            return QColor(RORirode::getStyleColor(QStringLiteral("#2E3D4B")));
        // The text sorts in time order because minutes and seconds are zero-padded and row times
        // stop at 99:59: "09:59" comes before "10:00".
        case kSortRole:
            return AnswerStatisticsWidget::formatAnswerTime(row.answer_time);
        default:
            return QVariant();
    }
}

QVariant AnswerStatisticsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return QVariant();
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return QVariant();
    // The order must match the column cases in data().
    static const char* const titles[kColumns] = {"IDS_GROUPNAME", "IDS_NICKNAME", "IDS_TIME", "IDS_ANSWER"};
    return Locale::Text(titles[section]);
}

}  // namespace Lyn
