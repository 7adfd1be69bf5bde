#pragma once

#include "Common/ui/MaskLayerWidget.h"

class QTimer;

namespace Lyn {

// The end of a round of the relax game: the round's score and the best score, another round (the button,
// or Space once the dialog has been up kReadyDelayMs) or closing the game. Deleted when closed.
class SuperSwineManResult : public MaskLayerWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 420;
    // Space released sooner than this after the dialog appeared is the one that ended the round.
    static constexpr int kReadyDelayMs = 500;

    SuperSwineManResult(int score, int highestScore, QWidget* parent);
    ~SuperSwineManResult() override;

    bool isReady() const { return m_ready; }
    // The guard's length (tests shorten it); kReadyDelayMs by default.
    void setReadyDelay(int ms) { m_readyDelayMs = ms; }

signals:
    void nextRound();
    void needClose();

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_ready = false;
    int m_readyDelayMs = kReadyDelayMs;
};

}  // namespace Lyn
