#pragma once

#include <QObject>

class QPropertyAnimation;
class QSequentialAnimationGroup;

namespace Lyn {

class MainTabView;

// The width animation of one canvas tab: it grows from a stub when the tab is added and shrinks back to
// one when the tab closes. One property animation moves between the two groups, so a tab never runs both.
class MainTabAnimation : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 250;
    static constexpr int kStubWidth = 30;

    explicit MainTabAnimation(MainTabView* tab);

    void startShowAni();
    void startHideAni();
    void stopAll();
    void prepareAnimation();
    void afterAnimation();

    // Tests shorten the animation; the class uses kDurationMs.
    void setDuration(int ms);

signals:
    void showAniFinished();
    void hideAniFinished();

private:
    void moveInto(QSequentialAnimationGroup* group);

    MainTabView* m_tab;
    QSequentialAnimationGroup* m_showGroup;
    QSequentialAnimationGroup* m_hideGroup;
    QPropertyAnimation* m_widthAnimation;
};

}  // namespace Lyn
