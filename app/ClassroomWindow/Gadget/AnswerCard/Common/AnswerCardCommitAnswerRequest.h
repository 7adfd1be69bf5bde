#pragma once

#include <QString>

namespace Lyn {

// The body of one student's answer to the current question.
struct AnswerCardCommitAnswerRequest {
    QString student_key;
    QString course_id;
    QString answer;
};

}  // namespace Lyn
