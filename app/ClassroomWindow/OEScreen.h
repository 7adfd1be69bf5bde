#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>
#include <memory>

// The capture tool's selection: shows the undarkened grab inside itself, follows the cursor while it is
// drawn, and is moved or resized with its edges and corners. A child of the capture overlay.
class OEScreen : public QWidget {
    Q_OBJECT
public:
    enum DIRECTION { UPPER = 0, LOWER, LEFT, RIGHT, LEFTUPPER, LEFTLOWER, RIGHTLOWER, RIGHTUPPER, NONE };

    OEScreen(std::shared_ptr<QPixmap> originPainting, QPoint pos, QWidget* parent = nullptr);

    // True while a selection is shown.
    static bool state() { return isInit_; }
    // The selection in device pixels of the grab.
    QRect pixelRect() const { return currentRect_; }
    DIRECTION direction() const { return direction_; }

signals:
    void sizeChange(int, int);
    void postionChange(int, int);
    void doubleClick();

public slots:
    void onMouseChange(int x, int y);

protected:
    void contextMenuEvent(QContextMenuEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DIRECTION getRegion(const QPoint& cursor);
    void updatePixelRect();

    static bool isInit_;

    const int PADDING_ = 10;
    DIRECTION direction_ = NONE;
    QPoint originPoint_;
    bool isPressed_ = false;
    QPoint movePos_;
    QVector<QPoint> listMarker_;
    std::shared_ptr<QPixmap> originPainting_;
    QRect currentRect_;
};
