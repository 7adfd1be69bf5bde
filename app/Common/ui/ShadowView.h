#pragma once

#include <QFrame>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

namespace Lyn {

// A frame that paints a nine-piece shadow around a white content frame.
class ShadowView : public QFrame {
    Q_OBJECT
public:
    // Width of the shadow band.
    static constexpr int kShadowBand = 5;

    struct Piece {
        QString path;
        QRect target;
    };
    // The eight shadow pictures and where each goes for a frame of this size and band width.
    static QList<Piece> shadowPieces(const QSize& size, int band);

    explicit ShadowView(QWidget* parent = nullptr);

    void DrawShadow(QPainter& painter);
    QFrame* contentFrame() const { return m_contentFrame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFrame* m_contentFrame = nullptr;
};

}  // namespace Lyn
