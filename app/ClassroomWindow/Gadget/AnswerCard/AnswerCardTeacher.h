#pragma once

#include <QPointer>
#include <QVector>

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"

namespace Lyn {

class AnswerSettingWidget;
class AnswerStatisticsWidget;

// The teacher's answer card: the setting window to build and start a card, then the statistics window
// that follows the answers, ends the answering and closes or restarts the card.
class AnswerCardTeacher : public AnswerCard {
    Q_OBJECT
public:
    explicit AnswerCardTeacher(QObject* parent);

    void showAnswerCard() override;
    void processSync(const AnswerCardSyncCmd& cmd) override;
    void destroy() override;
    virtual void showStatisticsWidget(const AnswerCardGadgetStatus& status);

    void showSettingWidget();
    AnswerSettingWidget* settingWidget() const;
    AnswerStatisticsWidget* statisticsWidget() const;
    const QVector<QString>& results() const { return m_results; }
    bool isRestarting() const { return m_restart; }

public slots:
    void onAnswerCardStatusUpdated(const Lyn::AnswerCardGadgetStatus& status) override;
    void onPrepareCard(const Lyn::AnswerCard::PrepareData& data);
    void onPrepareCardFinished(int code);
    void onPrepareCardNetError();
    void onEndAnswer();
    void onEndAnswerFinished(int code);
    void onEndAnswerNetError();
    void onCloseAnswer();
    void onRestart();
    void onAnswerClosed();
    void onAnswerCloseFailed();

protected:
    // Guarded: a window that closed itself (deleted on close) reads as null.
    QPointer<AnswerSettingWidget> m_settingWidget;
    QPointer<AnswerStatisticsWidget> m_statisticsWidget;
    QVector<QString> m_options;
    QVector<QString> m_results;
    bool m_restart = false;
};

}  // namespace Lyn
