#pragma once

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <functional>

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaWidget.h"

namespace Lyn {

// The overlay on a playing video: full controls on the owner's side (teacher mode), the finished notice
// for the others (student mode). It has no surface until a mode is chosen; each switch builds a new one.
// A click on the picture itself plays or pauses (a drag does not), guarded against the click that
// opened the surface.
class BoardPlayerMediaWidget : public BoardMediaWidget {
    Q_OBJECT

public:
    // A release this far (Manhattan distance, scene units) from its press is a drag.
    static constexpr int kDragDistance = 5;
    // Clicks on the picture this soon after a surface was built are ignored.
    static constexpr qint64 kClickGuardMs = 501;

    explicit BoardPlayerMediaWidget(QGraphicsItem* parent);
    ~BoardPlayerMediaWidget() override;

    void switchToTeacherMode();
    void switchToStudentMode();
    void show();
    void hide();
    void setMax(bool max);

    void setPos(int pos) override;
    void setTime(int time) override;
    void setLoop(bool loop) override;
    void setPlay(bool play) override;
    void setName(const QString& name) override;
    void setFinished(bool finished) override;

    // The clock of the click guard (tests); the time of day by default.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    QFrame* frame() const { return m_frame; }
    QFrame* topFrame() const { return m_topFrame; }
    QFrame* bottomFrame() const { return m_bottomFrame; }
    QFrame* replayFrame() const { return m_replayFrame; }
    QFrame* finishFrame() const { return m_finishFrame; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    QLabel* replayLabel() const { return m_replayLabel; }
    QLabel* finishLabel() const { return m_finishLabel; }
    QSlider* timeSlider() const { return m_timeSlider; }
    QPushButton* playButton() const { return m_playButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* replayButton() const { return m_replayButton; }
    QPushButton* enterMaxButton() const { return m_enterMaxButton; }
    QPushButton* leaveMaxButton() const { return m_leaveMaxButton; }

signals:
    void closeButtonClicked();
    void replyButtonClicked();
    void enterMaxButtonClicked();
    void leaveMaxButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;
    QString timeText() const override;

private:
    void initUI(bool teacher);
    void initEvents(bool teacher);
    void layoutSurface(int width, int height);

    QPointer<QFrame> m_frame;
    QPointer<QFrame> m_topFrame;
    QPointer<QFrame> m_bottomFrame;
    QPointer<QFrame> m_replayFrame;
    QPointer<QFrame> m_finishFrame;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_replayLabel;
    QPointer<QLabel> m_finishLabel;
    QPointer<QPushButton> m_playButton;
    QPointer<QPushButton> m_closeButton;
    QPointer<QPushButton> m_replayButton;
    QPointer<QPushButton> m_enterMaxButton;
    QPointer<QPushButton> m_leaveMaxButton;
    QDateTime m_uiTime;
    std::function<QDateTime()> m_clock;
};

}  // namespace Lyn
