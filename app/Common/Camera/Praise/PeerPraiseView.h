#pragma once

#include <QPointer>
#include <QWidget>

#include "Common/ui/LottieView.h"

class QLabel;
class QSoundEffect;

namespace Lyn {

// The praise layer of one student's tile: a transparent widget over the whole tile that shows the
// praises received ("×N" beside a praise icon, top right), gives the teacher's praise through the room
// model, and plays the praise animation and sound whenever the student is praised. The tile owns it
// and keeps it at the tile's size. GUI thread only.
class PeerPraiseView : public QWidget {
    Q_OBJECT
public:
    // How long a praise from this tile blocks the next one, and how long a started animation keeps a
    // second praise from starting another.
    static constexpr int kPraisingMs = 1000;
    static constexpr int kToastMs = 3000;
    static constexpr int kIconSize = 16;
    static constexpr int kLabelWidth = 25;

    PeerPraiseView(unsigned int uid, QWidget* parent);

    // The tile's give-praise button.
    void praise();
    // The tile's student has just been praised: animation and sound, unless one is still remembered.
    void setPraised();
    void playPraiseAnimation();
    void setPraiseCount(int count);

    unsigned int uid() const { return m_praiseId; }
    int praiseCount() const { return m_displayedCount; }
    bool isPraising() const { return m_praising; }
    LottieView* praiseAnimation() const { return m_praiseAnimation; }
    QLabel* praiseIcon() const { return m_praiseIcon; }
    QLabel* praiseLabel() const { return m_praiseLabel; }
    QSoundEffect* praiseSound() const { return m_praiseSound; }
    // Tests shorten the praising time; the program keeps kPraisingMs.
    void setPraisingIntervalMs(int ms) { m_praisingMs = ms; }

public slots:
    void onPraiseButtonClicked();
    void onPraiseAnimationFinished();

signals:
    void animationStarted();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initView();

    unsigned int m_praiseId;
    bool m_praising = false;
    int m_displayedCount = 0;
    QLabel* m_praiseIcon = nullptr;
    QLabel* m_praiseLabel = nullptr;
    QSoundEffect* m_praiseSound = nullptr;
    QPointer<LottieView> m_praiseAnimation;
    int m_praisingMs = kPraisingMs;
};

}  // namespace Lyn
