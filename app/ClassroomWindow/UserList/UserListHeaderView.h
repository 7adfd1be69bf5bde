#pragma once

#include <QHeaderView>
#include <QPixmap>

namespace Lyn {

// The in-room user table's horizontal header: the titles, and on the group column a filter icon that
// tells whether the group filter hides anybody. A left click on that column asks for the filter pop-up.
class UserListHeaderView : public QHeaderView {
    Q_OBJECT
    // Set by the skin; the painting draws the filter icons by their own paths.
    Q_PROPERTY(QPixmap m_norFilterPix MEMBER m_norFilterPix)
    Q_PROPERTY(QPixmap m_hovFilterPix MEMBER m_hovFilterPix)
    Q_PROPERTY(QPixmap m_preFilterPix MEMBER m_preFilterPix)
public:
    static constexpr int kFilterIconSize = 14;

    explicit UserListHeaderView(QWidget* parent = nullptr);

    int hoveredSection() const { return m_hoveredSection; }

signals:
    void filterClicked(int section);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPixmap m_norFilterPix;
    QPixmap m_hovFilterPix;
    QPixmap m_preFilterPix;
    int m_hoveredSection = -1;
};

}  // namespace Lyn
