#pragma once

#include <QImage>
#include <QMap>
#include <QModelIndex>
#include <QPair>
#include <QSet>
#include <QStyledItemDelegate>

class QListView;

namespace Lyn {

class SupervisionListModel;

// Paints the cells of the supervision list (the host's latest picture, the nick name, the hover mask and
// the selection border) and turns mouse moves and presses on them into hover changes and clicks. The
// pictures are kept per host and room.
class SupervisionListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using PictureKey = QPair<unsigned int, unsigned int>;  // host uid, room id

    static constexpr int kNickFontPixels = 14;
    static constexpr int kNickElideWidth = 88;
    static constexpr int kBorderWidth = 3;

    SupervisionListDelegate(QListView* view, SupervisionListModel* model);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void updateUserImage(unsigned int uid, unsigned int roomId, const QImage& image);
    void removeUserImage(unsigned int uid, unsigned int roomId);
    // Keeps only the pictures of these hosts.
    void keepUserImages(const QSet<unsigned int>& uids);
    bool hasUserImage(unsigned int uid, unsigned int roomId) const { return m_pictures.contains({uid, roomId}); }
    QImage userImage(unsigned int uid, unsigned int roomId) const { return m_pictures.value({uid, roomId}); }
    int imageCount() const { return m_pictures.size(); }
    void onMouseLeaveParent() { m_hoverIndex = QModelIndex(); }
    void setSelectedIndex(const QModelIndex& index) { m_selectedIndex = index; }
    QModelIndex selectedIndex() const { return m_selectedIndex; }
    QModelIndex hoverIndex() const { return m_hoverIndex; }

signals:
    void mouseLeaveIndex(const QModelIndex& index);
    void indexClicked(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QMap<PictureKey, QImage> m_pictures;
    QListView* m_view;
    SupervisionListModel* m_model;
    QPixmap m_emptyCell;
    QPixmap m_noPicture;
    QModelIndex m_hoverIndex;
    QModelIndex m_selectedIndex;
};

}  // namespace Lyn
