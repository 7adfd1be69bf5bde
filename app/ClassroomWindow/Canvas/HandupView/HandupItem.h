#pragma once

#include <QFrame>
#include <QPointer>
#include <QSize>

class QGraphicsOpacityEffect;
class QTimer;

namespace Lyn {

class HandupItemAnimations;

// One row of the hand-up list: it fades in when shown, stays for a while, then collapses and closes.
// The row's content (who raised the hand) comes with the hand-up list itself.
class HandupItem : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDisplayMs = 5000;
    static QSize itemSize() { return QSize(173, 32); }

    explicit HandupItem(QWidget* parent = nullptr);

    QGraphicsOpacityEffect* opacityEffect() const { return m_opacityEffect; }
    HandupItemAnimations* animations() const { return m_animations; }
    void applyShowAnimation();
    void applyHideAnimation();
    void startAnimation();
    bool waitForStartHideAnimation() const;
    // How long the row stays after its fade-in; tests shorten it.
    void setDisplayMs(int ms);

signals:
    void applyStartShow(Lyn::HandupItem* item);
    void applyStartHide(Lyn::HandupItem* item);
    void animationFinished(Lyn::HandupItem* item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onShowFinished();
    void onHideFinished();

    QGraphicsOpacityEffect* m_opacityEffect = nullptr;
    HandupItemAnimations* m_animations = nullptr;
    QTimer* m_displayTimer = nullptr;
    bool m_shown = false;
};

}  // namespace Lyn
