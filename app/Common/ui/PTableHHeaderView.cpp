#include "Common/ui/PTableHHeaderView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <cmath>

PTableHHeaderView::PTableHHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("PTableHHeaderView"));
    // Hovering changes the icon, so moves without a button held count too.
    setMouseTracking(true);
}

bool PTableHHeaderView::isFilterIndex(int section) const {
    return model() && model()->headerData(section, Qt::Horizontal, FilterableRole).toBool();
}

QString PTableHHeaderView::getIconPath(int section, int role) const {
    if (!model()) return QString();
    return model()->headerData(section, Qt::Horizontal, role).toString();
}

void PTableHHeaderView::updateCursor(bool pointing) {
    viewport()->setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PTableHHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    if (!isFilterIndex(logicalIndex)) return;
    const bool filtered = model()->headerData(logicalIndex, Qt::Horizontal, FilteredRole).toBool();
    const int role = (filtered ? IconFilteredRole : IconNormalRole) + (logicalIndex == m_hoveredSection ? 1 : 0);
    QPixmap pixmap(getIconPath(logicalIndex, role));
    if (pixmap.isNull()) return;

    const qreal ratio = qApp->devicePixelRatio();
    const int side = int(std::lround(ratio * kIconSide));
    pixmap = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);

    const QVariant fontValue = model()->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole);
    painter->setFont(fontValue.userType() == QMetaType::QFont ? fontValue.value<QFont>() : font());
    const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QRect titleRect = painter->boundingRect(rect, int(m_alignment), title);
    const QRect iconRect(titleRect.right() + kIconGap, rect.top(), kIconSide, rect.height());
    style()->drawItemPixmap(painter, iconRect, int(m_alignment), pixmap);
}

void PTableHHeaderView::mousePressEvent(QMouseEvent* event) {
    m_pressedSection = -1;
    if (event->button() == Qt::LeftButton) m_pressedSection = logicalIndexAt(event->pos().x());
    QHeaderView::mousePressEvent(event);
}

void PTableHHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int section = logicalIndexAt(event->pos().x());
        if (section >= 0 && section == m_pressedSection) emit sectionClicked(section);
    }
    m_pressedSection = -1;
    QHeaderView::mouseReleaseEvent(event);
}

void PTableHHeaderView::mouseMoveEvent(QMouseEvent* event) {
    const int section = logicalIndexAt(event->pos().x());
    if (section != m_hoveredSection) {
        if (isFilterIndex(section)) {
            const int old = m_hoveredSection;
            m_hoveredSection = section;
            if (old >= 0) updateSection(old);
            updateSection(section);
        } else if (m_hoveredSection >= 0) {
            const int old = m_hoveredSection;
            m_hoveredSection = -1;
            updateSection(old);
        }
    }
    updateCursor(m_hoveredSection >= 0);
    QHeaderView::mouseMoveEvent(event);
}

void PTableHHeaderView::leaveEvent(QEvent* event) {
    if (m_hoveredSection >= 0) updateSection(m_hoveredSection);
    m_hoveredSection = -1;
    updateCursor(false);
    QHeaderView::leaveEvent(event);
}

bool PTableHHeaderView::event(QEvent* event) { return QHeaderView::event(event); }
