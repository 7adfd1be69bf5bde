#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <memory>

// The capture tool's magnifier: an enlarged view of the grab around the cursor, the selection's size and
// the colour under the cursor. It keeps beside the cursor, on the side where it fits in the overlay.
class OEAmplifier : public QWidget {
    Q_OBJECT
public:
    OEAmplifier(std::shared_ptr<QPixmap> originPainting, QWidget* parent = nullptr);

    QPoint cursorPoint() const { return cursorPoint_; }
    QSize screenSize() const { return screenSize_; }
    int sideLength() const { return sideLength_; }
    int imageHeight() const { return imageHeight_; }

public slots:
    void onSizeChange(int w, int h);
    void onPostionChange(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize screenSize_{0, 0};
    QPoint cursorPoint_{0, 0};
    int sideLength_ = 0;
    int imageHeight_ = 0;
    std::shared_ptr<QPixmap> originPainting_;
};
