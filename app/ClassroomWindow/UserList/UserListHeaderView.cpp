/*
 * Draws a filter icon after the group column's title and keeps it in step with the pointer and the
 * model. Two custom header roles of the model decide whether the icon appears and which picture it
 * takes, while the mouse handlers keep m_hoveredSection, which paintSection reads for the hover
 * look. Nothing is filtered here: a click goes out as filterClicked, and the current state is read
 * from the header roles at each paint.
 */
#include "ClassroomWindow/UserList/UserListHeaderView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ClassroomWindow/UserList/UserListItemModel.h"
#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {
constexpr int kIconGap = 11;
constexpr int kGroupSection = UserListItemModel::GroupColumn;
}  // namespace

UserListHeaderView::UserListHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    // The group title's icon follows the pointer without a button held.
    viewport()->setMouseTracking(true);
}

void UserListHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The base class may leave its own pen or font on the painter, and the title is measured with
    // the painter's font below, so its changes are undone first.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != kGroupSection || !model()) return;
    if (!model()->headerData(kGroupSection, Qt::Horizontal, UserListItemModel::kFilterableRole).toBool()) return;

    const bool hidesSomeone =
        model()->headerData(kGroupSection, Qt::Horizontal, UserListItemModel::kHiddenStudentRole).toBool();
    const bool hovered = m_hoveredSection == kGroupSection;
    const QString path = hidesSomeone ? (hovered ? QStringLiteral(":/Image/UserList/filter_has_hover.png")
                                                 : QStringLiteral(":/Image/UserList/filter_has_nor.png"))
                                      : (hovered ? QStringLiteral(":/Image/UserList/filter_no_hover.png")
                                                 : QStringLiteral(":/Image/UserList/filter_no_nor.png"));
    const QPixmap pixmap = RORirode::getPixmap(path, QSize(kFilterIconSize, kFilterIconSize));
    const QString title = model()->headerData(kGroupSection, Qt::Horizontal, Qt::DisplayRole).toString();
    const QRect bound = painter->fontMetrics().boundingRect(rect, Qt::AlignVCenter, title);
    // QRect's right() is left + width - 1, so w is one less than the text's width. With w = 59 and
    // the section at 0, a 14-wide icon spans 70 to 83.
    const int w = bound.right() - bound.left();
    // Device pixels to layout units: 28 pixels at ratio 2 take 14.
    const int pixmapWidth = qRound(pixmap.width() / pixmap.devicePixelRatio());
    const QRect iconRect(QPoint(rect.left() + w + kIconGap, rect.top()),
                         QPoint(rect.left() + w + kIconGap - 1 + pixmapWidth, rect.bottom()));
    style()->drawItemPixmap(painter, iconRect, Qt::AlignVCenter, pixmap);
}

void UserListHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && logicalIndexAt(event->pos()) == kGroupSection) {
        emit filterClicked(kGroupSection);
    }
    QHeaderView::mouseReleaseEvent(event);
}

void UserListHeaderView::mouseMoveEvent(QMouseEvent* event) {
    m_hoveredSection = logicalIndexAt(orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y());
    if (m_hoveredSection != -1) updateSection(m_hoveredSection);
    QHeaderView::mouseMoveEvent(event);
}

bool UserListHeaderView::event(QEvent* event) {
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) {
        // The repaint is only scheduled here, so by the time it runs the index is -1 and the icon
        // gets its normal look.
        if (m_hoveredSection != -1) updateSection(m_hoveredSection);
        m_hoveredSection = -1;
    }
    return QHeaderView::event(event);
}

}  // namespace Lyn
