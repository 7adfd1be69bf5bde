#pragma once

#include "Common/ui/MaskLayerWidget.h"

class QLabel;

namespace Lyn {

// The contest's result over the dimmed canvas: the winner's picture and both scores, for three seconds.
class PKResultWidget : public MaskLayerWidget {
    Q_OBJECT
public:
    enum Result { RedTeamVictory = 0, BlueTeamVictory = 1, Tied = 2 };
    static constexpr int kLifetimeMs = 3000;

    PKResultWidget(Result result, int redScore, int blueScore, QWidget* parent);

    // How long the window stays once shown; tests shorten it.
    static void setLifetimeMs(int ms);
    QLabel* picture() const { return m_picture; }
    QLabel* redScore() const { return m_redScore; }
    QLabel* blueScore() const { return m_blueScore; }

signals:
    void resultTimeout();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_picture = nullptr;
    QLabel* m_redScore = nullptr;
    QLabel* m_blueScore = nullptr;
    bool m_timerStarted = false;
};

}  // namespace Lyn
