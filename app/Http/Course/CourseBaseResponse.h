#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The head of every course-service reply record: the envelope and the text to show for it.
struct CourseBaseResponse {
    qint32 code = -1;  // -1 until read; only a whole number is a code
    QString msg;
    QString detail;  // set by the client from code and msg

    // Its own keys.
    static void RegisterJSONConverter(JSONValueConverter<CourseBaseResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const CourseBaseResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::CourseBaseResponse>)
