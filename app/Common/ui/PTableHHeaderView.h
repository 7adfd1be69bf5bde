#pragma once

#include <QHeaderView>

// The table's horizontal header: a filter icon after the title of every section the model marks as
// filterable, showing whether a value filter is active and whether the mouse is over it, a pointing
// hand over such titles, and a click reported on release over the section that was pressed.
class PTableHHeaderView : public QHeaderView {
    Q_OBJECT
public:
    // Header roles (Qt::UserRole is 256).
    enum Role {
        IconNormalRole = Qt::UserRole + 1,         // 257: not filtered, not hovered
        IconHoverRole = Qt::UserRole + 2,          // 258: not filtered, hovered
        FilterableRole = Qt::UserRole + 4,         // 260
        FilteredRole = Qt::UserRole + 5,           // 261
        IconFilteredRole = Qt::UserRole + 6,       // 262: filtered, not hovered
        IconFilteredHoverRole = Qt::UserRole + 7,  // 263: filtered, hovered
    };
    // The icon's side in logical pixels and its gap after the title.
    static constexpr int kIconSide = 14;
    static constexpr int kIconGap = 26;

    explicit PTableHHeaderView(QWidget* parent = nullptr);

    void refreshSection(int section) { updateSection(section); }
    void setHeaderAligment(Qt::Alignment alignment) { m_alignment = alignment; }
    Qt::Alignment headerAligment() const { return m_alignment; }
    void setColumnLeftMargin(int margin) { m_leftMargin = margin; }
    int columnLeftMargin() const { return m_leftMargin; }
    bool isFilterIndex(int section) const;
    QString getIconPath(int section, int role) const;
    void updateCursor(bool pointing);

    int hoveredSection() const { return m_hoveredSection; }
    int pressedSection() const { return m_pressedSection; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    int m_hoveredSection = -1;
    int m_pressedSection = -1;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    int m_leftMargin = 0;
};
