#pragma once

#include <QPointer>
#include <QVector>

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"

namespace Lyn {

class AnswerChoiceWidget;
class AnswerResultWidget;

// The student's answer card: the choice window question by question, then the waiting view, then the
// own answers beside the right ones once the teacher ends the answering.
class AnswerCardStudent : public AnswerCard {
    Q_OBJECT
public:
    explicit AnswerCardStudent(QObject* parent);

    void showAnswerCard() override {}
    void processSync(const AnswerCardSyncCmd& cmd) override;
    void destroy() override;

    void showChoiceWidget(const AnswerCard::PrepareData& data);
    void showWaitResultWidget(const QVector<QString>& answers, int count);
    void showResultWidget(const QVector<QString>& answers, const QVector<QString>& results);

    AnswerChoiceWidget* choiceWidget() const;
    AnswerResultWidget* resultWidget() const;
    bool isInProgress() const { return m_inProgress; }
    const QVector<QString>& results() const { return m_results; }

public slots:
    void onAnswerCardStatusUpdated(const Lyn::AnswerCardGadgetStatus& status) override;
    void onAnswerNeedCommit(const QString& answer);
    void onAnswerDidCommit(int code);
    void onAnswerCommitNetError();
    void onAnswerDidEnd(const QVector<QString>& results);

private:
    QPointer<AnswerChoiceWidget> m_choiceWidget;
    QPointer<AnswerResultWidget> m_resultWidget;
    bool m_inProgress = false;
    QVector<QString> m_results;
};

}  // namespace Lyn
