/*
 * Declares the card that stands for a video while it is not playing: a frame holding the cover
 * label and the play button. setPlay() shows or hides the parent item, while position, time, loop
 * and finished are accepted and ignored.
 */
#pragma once

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaWidget.h"

class QFrame;
class QLabel;
class QPushButton;

namespace Lyn {

// The video cover on the board: the cover picture, scaled to the card, with a play button.
class BoardVideoMediaWidget : public BoardMediaWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 144;
    static constexpr const char* kDefaultIcon = ":/Image/Multimedia/VideoIcon.png";

    explicit BoardVideoMediaWidget(QGraphicsItem* parent);
    ~BoardVideoMediaWidget() override;

    void setIcon(const QString& file);
    void setPos(int pos) override;
    void setTime(int time) override;
    void setLoop(bool loop) override;
    void setPlay(bool play) override;
    void setName(const QString& name) override;
    void setFinished(bool finished) override;

    QFrame* frame() const { return m_frame; }
    QLabel* iconLabel() const { return m_iconLabel; }
    QPushButton* playButton() const { return m_playButton; }

protected:
    // Paints the cover label itself, scaled to device pixels, and swallows the label's own paint
    // event.
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString timeText() const override { return {}; }

private:
    QFrame* m_frame;
    // Child of the frame, like the button, so it is deleted with it.
    QLabel* m_iconLabel;
    QPushButton* m_playButton;
};

}  // namespace Lyn
