#pragma once

#include <QTime>

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardBaseWidget.h"
#include "Http/Gadget/AnswerCardGadgetStatus.h"

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace Lyn {

class AnswerAnimationStacked;
class AnswerNavWidget;
class AnswerStatisticsContentWidget;

// The teacher's (and an administrator's) statistics of a running card: one page per question, the
// card's running time on the service's clock, the end button and after the end the restart button.
// The title close (after the end) asks for the card's close and keeps the window until the service
// has closed it.
class AnswerStatisticsWidget : public AnswerCardBaseWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;
    static constexpr int kToastMs = 3000;
    // The longest answer time shown: 99:59.
    static constexpr int kMaxDisplaySeconds = 5999;

    AnswerStatisticsWidget(const AnswerCardGadgetStatus& status, QWidget* parent);

    void init(const AnswerCardGadgetStatus& status);
    void onStatusUpdated(const AnswerCardGadgetStatus& status);
    void onEndAnswerFinished();
    void onEndAnswerFailed();
    void onDestroyFinished();
    void onDestroyFailed();
    void stopTiming();
    void setOptionable(bool optionable);

    // An answer time as shown: at least one second, at most 99:59.
    static QTime getRealDisplayTime(const QTime& time);
    static QTime displayTimeOfMs(qint64 ms);
    // 00:00:00 plus ms (negative counts as 0; beyond a day it wraps, as a time of day does).
    static QTime timeOfMs(qint64 ms);
    // "mm:ss" with the minutes counted over the hours too ("70:00" for 70 minutes).
    static QString formatAnswerTime(const QTime& time);

    AnswerNavWidget* navWidget() const { return m_nav; }
    AnswerAnimationStacked* pages() const { return m_pages; }
    AnswerStatisticsContentWidget* page(int index) const;
    QPushButton* endButton() const { return m_endBtn; }
    QPushButton* restartButton() const { return m_restartBtn; }
    QLabel* timingLabel() const { return m_timingLabel; }
    QTimer* timer() const { return m_timer; }
    qint64 serviceClock() const { return m_serviceClock; }
    bool isClosing() const { return m_closing; }

signals:
    void endAnswer();
    void restart();

public slots:
    void onEndAnswerClicked();
    void onRestartClicked();
    void changeCurrentWidget(int index);
    void updateTiming();

protected:
    void OnCloseClicked() override;

private:
    void showEndedForm();

    AnswerNavWidget* m_nav = nullptr;
    AnswerAnimationStacked* m_pages = nullptr;
    QPushButton* m_endBtn = nullptr;
    QPushButton* m_restartBtn = nullptr;
    AnswerCardGadgetStatus m_status;
    QLabel* m_timingLabel = nullptr;
    QTimer* m_timer = nullptr;
    qint64 m_serviceClock = 0;
    QVBoxLayout* m_box = nullptr;
    bool m_optionable = true;
    bool m_closing = false;
};

}  // namespace Lyn
