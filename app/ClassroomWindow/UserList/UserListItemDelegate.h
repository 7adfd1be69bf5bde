#pragma once

#include <QItemDelegate>
#include <QPersistentModelIndex>
#include <QPointer>

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

class QAbstractTableModel;

namespace Lyn {

class UserListItemModel;

// Paints the in-room user table's cells from each row's member record: group and nickname with the role
// badge, the state icons of the action columns (their hover look on the clickable cell under the mouse),
// the likes with the praise count, and a grey dash where a cell offers no action.
class UserListItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    static constexpr int kIconSize = 20;
    static constexpr int kDashWidth = 16;

    explicit UserListItemDelegate(QWidget* parent = nullptr);

    void SetTableModel(QAbstractTableModel* model);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QModelIndex hoverIndex() const { return m_hoverIndex; }
    void setInvaildHoverIndex() { m_hoverIndex = QModelIndex(); }

    // The 20 x 20 icon of path, scaled once and kept in the process-wide pixmap cache.
    static QPixmap loadPixmap(const QString& path);

signals:
    void mouseLeaveIndex(QModelIndex index, QModelIndex old);

private:
    void DrawStageState(QPainter* painter, const QRect& rect, uint32_t bits, bool hovered) const;
    void DrawAuthorizeState(QPainter* painter, const QRect& rect, uint32_t bits, bool hovered) const;
    void DrawMicState(QPainter* painter, const QRect& rect, uint32_t bits, bool hovered) const;
    void DrawBigHeadState(QPainter* painter, const QRect& rect, const Parlo::UserInfo& info, bool hovered) const;
    void DrawSpeakState(QPainter* painter, const QRect& rect, const Parlo::UserInfo& info, bool hovered) const;
    void DrawKickOut(QPainter* painter, const QRect& rect, const Parlo::UserInfo& info, bool hovered) const;
    void DrawGiveLikesState(int count, QPainter* painter, const QStyleOptionViewItem& option, bool hovered) const;
    void DrawUnkownState(QPainter* painter, const QRect& rect) const;
    void DrawPixmap(QPainter* painter, const QRect& rect, const QString& path) const;
    void DrawText(QPainter* painter, const QStyleOptionViewItem& option, const QString& text, const QFont& font,
                  const QColor& colour, int leftInset) const;
    void DrawRoleBadge(QPainter* painter, const QStyleOptionViewItem& option, const Parlo::UserInfo& info,
                       const QFont& font) const;

    QPointer<QAbstractTableModel> m_model;
    QModelIndex m_hoverIndex;
};

}  // namespace Lyn
