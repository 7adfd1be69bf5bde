/*
 * Builds the ranking as a chain in which the model feeds the sort proxy and the view shows the
 * proxy, so row numbers here are proxy rows. A model reset sorts by count and then switches the
 * empty state on or off, while a data change only sorts again. New users' avatar addresses go to
 * the download sequence, and each finished task repaints the rows. The group column follows the
 * course manager's group flag, read at construction and again whenever a local user is added.
 */
#include "Common/Camera/Praise/PraiseRankingTableView.h"

#include <QHeaderView>
#include <QLabel>
#include <QPixmap>

#include "Base/Locale.h"
#include "Common/Camera/Praise/PraiseRankingDownloadSequence.h"
#include "Common/Camera/Praise/PraiseRankingSortProxy.h"
#include "Common/Camera/Praise/PraiseRankingTableDelegate.h"
#include "Common/Camera/Praise/PraiseRankingTableModel.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/HttpUiHooks.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {

constexpr int kHeaderHeight = 30;
constexpr int kRowHeight = 60;
// Indexed by column up to PraiseRankingTableModel::kColumnCount, so it needs at least that many
// entries. The last width does not hold, because the count column stretches over what the others
// leave.
constexpr int kColumnWidths[] = {80, 150, 150, 55};
constexpr int kGroupColumn = 1;
constexpr int kCountColumn = 3;

}  // namespace

PraiseRankingTableView::PraiseRankingTableView(QWidget* parent) : QTableView(parent) {
    m_downloadSequence = new PraiseRankingDownloadSequence(this);
    setObjectName(QStringLiteral("PraiseRankingTableView"));

    // The order matters: the model's constructor takes the proxy, and the proxy then takes the
    // model as its source. The header has sections only after setModel, so the per-column resize
    // modes and widths below have to come later.
    m_proxy = new PraiseRankingSortProxy(this);
    m_model = new PraiseRankingTableModel(m_proxy, this);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    m_delegate = new PraiseRankingTableDelegate(m_proxy, this);
    setItemDelegate(m_delegate);

    QHeaderView* header = horizontalHeader();
    header->setFixedHeight(kHeaderHeight);
    header->setDefaultAlignment(Qt::AlignCenter);
    for (int column = 0; column < kCountColumn; ++column) header->setSectionResizeMode(column, QHeaderView::Fixed);
    header->setSectionResizeMode(kCountColumn, QHeaderView::Stretch);
    QHeaderView* rows = verticalHeader();
    // Default, minimum and maximum are the same, which pins every row at 60 pixels whatever its
    // content asks for.
    rows->setDefaultSectionSize(kRowHeight);
    rows->setMinimumSectionSize(kRowHeight);
    rows->setMaximumSectionSize(kRowHeight);
    rows->hide();

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    for (int column = 0; column < PraiseRankingTableModel::kColumnCount; ++column) {
        setColumnWidth(column, kColumnWidths[column]);
    }
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The hooks may be unset, so each is tested before its call. Without a current classroom no
    // ranking is requested and the table waits for a later reset.
    if (QWidget* classroom = HttpUiHooks::classroomGetCurrentClassroom ? HttpUiHooks::classroomGetCurrentClassroom()
                                                                        : nullptr) {
        CourseInfo info;
        if (HttpUiHooks::classroomGetCourseInfo) HttpUiHooks::classroomGetCourseInfo(classroom, info);
        m_model->refreshRanking(info.course_id);
    }

    connect(m_model, &QAbstractItemModel::modelReset, this, &PraiseRankingTableView::onModelReset);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &PraiseRankingTableView::onModelDataChanged);
    connect(m_model, &PraiseRankingTableModel::newUserAdded, this, &PraiseRankingTableView::onUserAdded);
    // Item views paint on their viewport, so the repaint has to be asked of it and not of the view
    // itself.
    connect(m_downloadSequence, &PraiseRankingDownloadSequence::taskFinished, this,
            [this] { viewport()->update(); });
    updateGroupColumn();
    connect(ZoneFrameWrapper::GetInstance(), &ZoneFrameWrapper::signal_on_local_user_add, this,
            &PraiseRankingTableView::OnLocalUserAdded);
}

void PraiseRankingTableView::updateGroupColumn() {
    // Hiding keeps the column's index, so the count stays column 3 with or without groups. The
    // stretching count column takes up the freed 150 pixels.
    setColumnHidden(kGroupColumn, !PCourseManager::getInstance()->isGroup());
}

void PraiseRankingTableView::OnLocalUserAdded(const Parlo::UserInfo&) { updateGroupColumn(); }

void PraiseRankingTableView::onModelReset() {
    // Sorting by header click is not enabled here, so the order is applied by this explicit call
    // after each reset.
    sortByColumn(kCountColumn, Qt::DescendingOrder);
    maybeShowEmptyStateLaebl(m_proxy->rowCount());
}

void PraiseRankingTableView::onModelDataChanged() { sortByColumn(kCountColumn, Qt::DescendingOrder); }

// Only queues the addresses; the picture shows up later, through the repaint on taskFinished.
void PraiseRankingTableView::onUserAdded(const QList<QString>& avatarUrl) { m_downloadSequence->addDownloadUrls(avatarUrl); }

// Takes the number of rows on show. Both labels are made the first time the list is empty and then
// kept, so later calls only move, show or hide them.
void PraiseRankingTableView::maybeShowEmptyStateLaebl(int count) {
    if (count > 0) {
        if (m_emptyIcon && !m_emptyIcon->isHidden()) m_emptyIcon->hide();
        if (m_emptyText && !m_emptyText->isHidden()) m_emptyText->hide();
        return;
    }
    if (!m_emptyIcon) {
        const QPixmap picture(QStringLiteral(":/Image/PraiseRanking/icon_empty.png"));
        m_emptyIcon = new QLabel(this);
        m_emptyIcon->setPixmap(picture);
        m_emptyIcon->setScaledContents(true);
        // Half the picture's size, rounded: a picture 101 pixels wide gives a label of 51. Scaled
        // contents make the pixmap fill that size instead of being cropped.
        m_emptyIcon->setFixedSize(qRound(picture.width() / 2.0), qRound(picture.height() / 2.0));
    }
    if (!m_emptyText) {
        m_emptyText = new QLabel(Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_NOBODY_PRAISED")), this);
        m_emptyText->setObjectName(QStringLiteral("PraiseRankingTableView_emptyText"));
        m_emptyText->adjustSize();
    }
    // Centred by the view's width at this moment, so the position is worked out again on every
    // call that finds no rows.
    m_emptyIcon->move((width() - m_emptyIcon->width()) / 2, kEmptyIconTop);
    m_emptyText->move((width() - m_emptyText->width()) / 2, kEmptyTextTop);
    m_emptyIcon->show();
    m_emptyText->show();
}

// Qt also sends a show event when the window system restores a minimised window, so the model can
// be told more than once.
void PraiseRankingTableView::showEvent(QShowEvent* event) {
    m_model->onTableViewShow();
    QTableView::showEvent(event);
}

void PraiseRankingTableView::scrollContentsBy(int dx, int dy) { QTableView::scrollContentsBy(dx, dy); }

}  // namespace Lyn
