#pragma once

#include <QStackedWidget>

class QParallelAnimationGroup;
class QPropertyAnimation;

namespace Lyn {

// A stacked widget whose page changes slide: a later page comes in from the right, an earlier one from
// the left, while its neighbour on the side the user came from slides out.
class AnswerAnimationStacked : public QStackedWidget {
    Q_OBJECT
public:
    enum ScrollState : int { Idle = 0, ScrollRight = 1, ScrollLeft = 2 };
    static constexpr int kDurationMs = 250;

    explicit AnswerAnimationStacked(QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget* widget);
    void setCurrentIndexWithoutAni(int index) { QStackedWidget::setCurrentIndex(index); }
    void removeWidget(QWidget* widget) { QStackedWidget::removeWidget(widget); }

    int scrollState() const { return m_state; }
    QPropertyAnimation* incomingAnimation() const { return m_inAni; }
    QPropertyAnimation* outgoingAnimation() const { return m_outAni; }
    QParallelAnimationGroup* animationGroup() const { return m_group; }

private slots:
    void onHideAniFinished();

private:
    void startScroll(ScrollState state);

    int m_state = Idle;
    QParallelAnimationGroup* m_group = nullptr;
    QPropertyAnimation* m_inAni = nullptr;
    QPropertyAnimation* m_outAni = nullptr;
};

}  // namespace Lyn
