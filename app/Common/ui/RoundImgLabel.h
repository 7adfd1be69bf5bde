#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "Common/ui/ClickableLabel.h"

namespace Lyn {

// A picture cut to a circle or a rounded rectangle, optionally bordered, scaled off the GUI thread and
// shared through the pixmap cache. Painted at twice the label's size to stay sharp on dense screens.
class RoundImgLabel : public ClickableLabel {
    Q_OBJECT
public:
    // Canvas pixels per label pixel.
    static constexpr qreal kCanvasScale = 2.0;

    explicit RoundImgLabel(QWidget* parent = nullptr);

    void SetImgPath(const QString& path);
    void setRound(int radiusX, int radiusY);
    void drawBorder(const QColor& color, int width);
    void createImageScaledTask(const QString& path);
    void paintImg(const QPixmap& picture);
    static QPixmap cutRoundImage(const QPixmap& picture, const QRect& rect);

    QString currentKey() const { return m_currentKey; }
    QSize canvasSize() const;

public slots:
    void onScalingTaskFinished(const QImage& image, const QString& key);

private:
    void onScalingTaskFailed(const QString& key);

    int m_radiusX = -1;
    int m_radiusY = -1;
    QString m_currentKey;
    QColor m_borderColor = Qt::white;
    int m_borderWidth = 0;
};

}  // namespace Lyn
