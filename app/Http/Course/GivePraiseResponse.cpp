/*
 * Gives the praise reply its own log text and debug operator, both passing on the base's text
 * unchanged.
 */
#include "Http/Course/GivePraiseResponse.h"

#include "Common/Log/RuvDebugString.h"

namespace Lyn {

QString GivePraiseResponse::toLogString() const { return CourseBaseResponse::toLogString(); }

QDebug operator<<(QDebug stream, const GivePraiseResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
