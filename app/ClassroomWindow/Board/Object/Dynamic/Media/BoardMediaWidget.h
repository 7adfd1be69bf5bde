#pragma once

#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QString>

class QEvent;

namespace Lyn {

// The controls of a board media object, embedded in the board as a graphics proxy item, a child item of
// the object. The widgets only show state and report the user's presses; the objects decide. Looks come
// from the skin style sheet through the object names; sizes and places are set in code.
class BoardMediaWidget : public QGraphicsProxyWidget {
    Q_OBJECT

public:
    explicit BoardMediaWidget(QGraphicsItem* parent);
    using QGraphicsProxyWidget::setPos;

signals:
    void playButtonClicked();
    void pauseButtonClicked();
    void progressSliderDragged(int value);

public slots:
    virtual void setPos(int pos) = 0;
    virtual void setTime(int time) = 0;
    virtual void setLoop(bool loop) = 0;
    virtual void setPlay(bool play) = 0;
    virtual void setName(const QString& name) = 0;
    virtual void setFinished(bool finished) = 0;

    void onTimeSliderMoved();
    void onTimeSliderReleased();

protected:
    // The time label and slider of the audio card and the player overlay: positions and duration in whole
    // seconds, the label's text in each widget's own colours.
    void applyPos(int pos);
    void applyTime(int time);
    void updateTimeSlider();
    bool isAdjusting() const;
    void writeTimeLabel();
    virtual QString timeText() const = 0;
    // A press on the slider seeks at once to the pressed place; true when the event was such a press.
    bool filterSliderPress(QObject* watched, QEvent* event);
    // "%02d:%02d" of minutes and seconds (minutes not limited to two digits).
    static QString clockText(int seconds);

    int m_pos = 0;
    int m_time = 0;
    QPointer<QLabel> m_timeLabel;
    QPointer<QSlider> m_timeSlider;
};

}  // namespace Lyn
