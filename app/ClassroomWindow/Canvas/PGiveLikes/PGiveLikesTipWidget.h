#pragma once

#include <QFrame>
#include <QSize>
#include <QString>

class QGraphicsOpacityEffect;
class QLabel;
class QSoundEffect;
class QTimer;
class PGiveLikesTipAnimations;
class PUClickeWidget;

// One likes toast: a like icon, the member's nick name and "获得点赞". It starts invisible, fades in when
// shown, stays for its display time, then folds away and closes, which deletes it. Its animations run
// when the column's queue lets them.
class PGiveLikesTipWidget : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDisplayMs = 2000;
    static QSize itemSize() { return QSize(212, 40); }

    PGiveLikesTipWidget(QFrame* parent, uint uid);

    uint uid() const { return m_uid; }
    // Names the member and plays the praise sound.
    void setNickName(QString name);
    QString nickName() const;
    void playSound();
    void applyShowAnimation();
    void applyHideAnimation();
    void startAnimation();
    bool waitForStartHideAnimation() const;
    QGraphicsOpacityEffect* opacityEffect() const { return m_opacityEffect; }
    PGiveLikesTipAnimations* animations() const { return m_animations; }
    QTimer* displayTimer() const { return m_displayTimer; }
    QSoundEffect* sound() const { return m_sound; }
    // Tests shorten the display time; the program keeps kDisplayMs.
    void setDisplayMs(int ms) { m_displayMs = ms; }

signals:
    void applyStartShow(PGiveLikesTipWidget* self);
    void applyStartHide(PGiveLikesTipWidget* self);
    void animationFinished(PGiveLikesTipWidget* self);

public slots:
    void onShowAnimationFinished();
    void onHideAnimationFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initForm();

    uint m_uid;
    PUClickeWidget* m_likeIcon = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_tipLabel = nullptr;
    QGraphicsOpacityEffect* m_opacityEffect = nullptr;
    PGiveLikesTipAnimations* m_animations = nullptr;
    QTimer* m_displayTimer = nullptr;
    QSoundEffect* m_sound = nullptr;
    int m_displayMs = kDisplayMs;
};
