/*
 * Reads the praise total and the per-member entries of a course from JSON and renders them for the
 * log.
 */
#include "Http/Course/GetPraiseResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

// given_total gets no key: it is a sum over praises and not a value of the reply, so reading these
// two fields leaves it at 0 until other code adds the entries up.
void GetPraiseResponse::RegisterJSONConverter(JSONValueConverter<GetPraiseResponse>* converter) {
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("total", &GetPraiseResponse::total);
    converter->RegisterFieldWith<RecordListValue<PraiseItem, QList<PraiseItem>>>("praises",
                                                                                 &GetPraiseResponse::praises);
}

QString GetPraiseResponse::toLogString() const {
    return CourseBaseResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("total=%1").arg(RuvDebugString(total)) + QStringLiteral(",") +
           QStringLiteral("given_total=%1").arg(RuvDebugString(given_total)) + QStringLiteral(",") +
           QStringLiteral("praises=%1").arg(Ruv::listToLogString(praises));
}

QDebug operator<<(QDebug stream, const GetPraiseResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
