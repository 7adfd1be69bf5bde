#include "SupervisionWindow/SupervisionListDelegate.h"

#include <QApplication>
#include <QEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>

#include "Common/Log/LogAssert.h"
#include "Common/ui/RORirode.h"
#include "SupervisionWindow/SupervisionListModel.h"
#include "SupervisionWindow/SupervisionScalingSupport.h"

namespace Lyn {

namespace {

QSize cellSize() { return QSize(SupervisionScalingSupport::kCellWidth, SupervisionScalingSupport::kCellHeight); }

QColor skinColor(const char* name) { return QColor(RORirode::getStyleColor(QLatin1String(name))); }

}  // namespace

SupervisionListDelegate::SupervisionListDelegate(QListView* view, SupervisionListModel* model)
    : QStyledItemDelegate(view),
      m_view(view),
      m_model(model),
      m_emptyCell(QPixmap(QStringLiteral(":/Image/Supervision/bg_default.png"))
                      .scaled(cellSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
      m_noPicture(QStringLiteral(":/Image/Camera/bg_leave_bg_black.png")) {}

QSize SupervisionListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return cellSize(); }

void SupervisionListDelegate::updateUserImage(unsigned int uid, unsigned int roomId, const QImage& image) {
    m_pictures.insert({uid, roomId}, image);
}

void SupervisionListDelegate::removeUserImage(unsigned int uid, unsigned int roomId) {
    const int removed = m_pictures.remove({uid, roomId});
    qLogAssertImpl(removed > 0, QStringLiteral("SupervisionListDelegate::removeRoomImage: remove id failed"));
}

void SupervisionListDelegate::keepUserImages(const QSet<unsigned int>& uids) {
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (uids.contains(it.key().first)) {
            ++it;
        } else {
            it = m_pictures.erase(it);
        }
    }
}

void SupervisionListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    if (!index.isValid()) return;
    const QRect cell = option.rect;
    painter->save();
    if (!index.data(SupervisionListModel::IsCourseRole).toBool()) {
        QRect target(QPoint(0, 0), m_emptyCell.size());
        target.moveCenter(cell.center());
        painter->drawPixmap(target, m_emptyCell);
    } else {
        const PictureKey key{index.data(SupervisionListModel::HostUidRole).toUInt(),
                             index.data(SupervisionListModel::RoomIdRole).toUInt()};
        const auto it = m_pictures.constFind(key);
        if (it == m_pictures.constEnd()) {
            QRect target(QPoint(0, 0), m_noPicture.size());
            target.moveCenter(cell.center());
            painter->drawPixmap(target, m_noPicture);
        } else {
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter->drawImage(cell.topLeft(), it.value());
        }
        const QString nick = index.data(SupervisionListModel::NickNameRole).toString();
        if (!nick.isEmpty()) {
            QFont font = QApplication::font();
            font.setPixelSize(kNickFontPixels);
            painter->setFont(font);
            const QString elided = QFontMetrics(font).elidedText(nick, Qt::ElideRight, kNickElideWidth);
            const QRect textRect(QPoint(cell.left() + 8, cell.top() + 95), QPoint(cell.left() + 95, cell.top() + 122));
            painter->setPen(skinColor("#6B6B6B"));
            painter->drawText(textRect.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, elided);
            painter->setPen(Qt::white);
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, elided);
        }
        if (m_hoverIndex.isValid() && m_hoverIndex == index) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(skinColor("#32FFFFFF"));
            painter->drawRect(cell);
        }
        if (m_selectedIndex.isValid() && m_selectedIndex == index) {
            QPen pen(skinColor("#3381FF"), kBorderWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(cell);
        }
    }
    painter->restore();
    // The standard item painting (no text: the model has no display role); the list's own selection
    // and focus looks are the border above, not the style's highlight.
    QStyleOptionViewItem plain(option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(painter, plain, index);
}

bool SupervisionListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
    if (index.isValid() && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (option.rect.contains(mouse->pos())) {
            const bool hasCourse = index.data(SupervisionListModel::IsCourseRole).toBool();
            if (event->type() == QEvent::MouseMove) {
                if (m_hoverIndex != index) emit mouseLeaveIndex(m_hoverIndex);
                m_view->setCursor(hasCourse ? Qt::PointingHandCursor : Qt::ArrowCursor);
                m_hoverIndex = index;
            } else if (hasCourse) {
                emit indexClicked(index);
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace Lyn
