#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseBaseResponse.h"

namespace Lyn {

// The reply of one praise: the envelope alone.
struct GivePraiseResponse : CourseBaseResponse {
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const GivePraiseResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::GivePraiseResponse>)
