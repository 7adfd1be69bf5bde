#pragma once

#include <QString>
#include <QVector>

namespace Lyn {

// The body of a card's preparation: the course, each question's options and right answers, and the
// students who may answer ("<uid>/<nick name>").
struct AnswerCardPrepareRequest {
    QString course_id;
    QVector<QString> options;
    QVector<QString> results;
    QVector<QString> participants;
};

}  // namespace Lyn
