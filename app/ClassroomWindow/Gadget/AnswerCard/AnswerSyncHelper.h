#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCard.h"

namespace Lyn {

// Sends the answer-card commands to the whole room; keeps the card the teacher last handed to the
// service, so that its prepare command carries exactly that card.
class AnswerSyncHelper : public QObject {
    Q_OBJECT
public:
    // The card actions of the command's "type".
    enum Action : int { Prepare = 0, Committed = 1, End = 2, Close = 3 };

    explicit AnswerSyncHelper(QObject* parent = nullptr) : QObject(parent) {}

    void storePrepareCardData(const AnswerCard::PrepareData& data) { m_data = data; }
    const AnswerCard::PrepareData& stroedPrepareData() const { return m_data; }

    void syncPrepareCard();
    void syncAnswerCommitted();
    void syncEndAnswer(const QVector<QString>& results);
    void syncCloseAnswer();

private:
    void send(int action, const QVector<QString>& options, const QVector<QString>& results);

    AnswerCard::PrepareData m_data;
};

}  // namespace Lyn
