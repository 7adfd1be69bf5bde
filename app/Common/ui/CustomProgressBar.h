#pragma once

#include <QColor>
#include <QFrame>

namespace Lyn {

// A level meter painted as a row or column of separate segments (volume meters).
class CustomProgressBar : public QFrame {
    Q_OBJECT
public:
    enum Direction : int {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };

    explicit CustomProgressBar(QWidget* parent = nullptr);

    void SetMaximum(int maximum) { m_maximum = maximum; }
    void SetMinmum(int minimum) { m_minimum = minimum; }
    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    void SetBarLength(int length) { m_barLength = length; }
    void SetBarInterVal(int interval) { m_barInterval = interval; }
    void SetBarColor(const QColor& color) { m_barColor = color; }
    void SetBarBackColor(const QColor& color) { m_backColor = color; }
    void SetDisplayBackBar(bool display) { m_displayBackBar = display; }
    void SetDirection(Direction direction) { m_direction = direction; }

    int value() const { return m_value; }
    QColor barColor() const { return m_barColor; }
    QColor backColor() const { return m_backColor; }
    // Segments that fit the widget, and how many of them the value lights (may exceed the count or be
    // negative for values outside the range). Both 0 for an empty range or a non-positive bar length.
    int segmentCount() const;
    int litCount() const;

    virtual void DrawBar(QPainter& painter, const QRect& rect, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

    int m_startOffset = 0;

private:
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    int m_barLength = 6;
    bool m_displayBackBar = true;
    QColor m_barColor;
    QColor m_backColor;
    Direction m_direction = LeftToRight;
    int m_barInterval = 4;
};

}  // namespace Lyn
