#pragma once

#include <QFrame>
#include <QSize>

#include "parlo/UserInfo.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QTimer;

namespace Lyn {

class HandupItemAnimations;

// One row of the teacher's hand-up list: who raised the hand and a button that puts the student on
// stage. It fades in when shown, stays for a while, then collapses and closes (deleting itself); the
// panel's queue decides when each of its animations plays. GUI thread only.
class HandupItem : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDisplayMs = 5000;
    static QSize itemSize() { return QSize(173, 32); }

    HandupItem(const Parlo::UserInfo& info, QWidget* parent = nullptr);

    const Parlo::UserInfo& GetUserInfo() const { return m_info; }
    QGraphicsOpacityEffect* opacityEffect() const { return m_opacityEffect; }
    HandupItemAnimations* animations() const { return m_animations; }
    QPushButton* actionButton() const { return m_actionBtn; }
    QLabel* nameLabel() const { return m_nameLabel; }
    bool isDisplayTimerActive() const;
    void applyShowAnimation();
    void applyHideAnimation();
    void startAnimation();
    bool waitForStartHideAnimation() const;
    // How long the row stays after its fade-in; tests shorten it.
    void setDisplayMs(int ms);

signals:
    void applyStartShow(Lyn::HandupItem* self);
    void applyStartHide(Lyn::HandupItem* self);
    void animationFinished(Lyn::HandupItem* self);

public slots:
    void OnClickSpeak();
    void OnUserStageStateChange(bool set);
    void OnUserMicStateChange(bool set);
    void onShowAnimationFinished();
    void onHideAnimationFinished();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetActionBtnState();
    void setBackgroundColor(const QString& colorText);

    Parlo::UserInfo m_info;
    QLabel* m_nameLabel = nullptr;
    QPushButton* m_actionBtn = nullptr;
    QGraphicsOpacityEffect* m_opacityEffect = nullptr;
    HandupItemAnimations* m_animations = nullptr;
    QTimer* m_displayTimer = nullptr;
};

}  // namespace Lyn
