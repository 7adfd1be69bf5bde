#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QVariant>

#include <functional>

#include "Http/Course/CourseHttpHelper.h"

namespace SkyvaneCourseTest {

// One operation of the client: what it posts where, what the service answers and what comes out.
struct Operation {
    const char* name;
    QByteArray path;
    std::function<void(Lyn::CourseHttpHelper&)> call;
    QJsonObject body;
    QJsonObject payload;  // beside "code" and "msg" in the reply
    QByteArray signal;    // empty: none
    std::function<void(const QList<QVariant>&)> check;
    QByteArray netErrorSignal;  // empty: a failure is only logged
};

// A course wrapper of that course id: room 800001, host 10001, a courseware path with a blank, a teacher.
QJsonObject wrapperOf(const char* courseId);

// Every operation of the client (the mate operations with each command), with a reply of code 0.
QList<Operation> operations();

}  // namespace SkyvaneCourseTest
