/*
 * Maps and logs the play record id that this reply adds to the base response.
 */
#include "Http/Course/CreatePlayRecordIdResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void CreatePlayRecordIdResponse::RegisterJSONConverter(JSONValueConverter<CreatePlayRecordIdResponse>* converter) {
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("play_record_id",
                                                           &CreatePlayRecordIdResponse::play_record_id);
}

// Names the base's toLogString explicitly because this method hides it; an unqualified call would
// recurse into itself without end.
QString CreatePlayRecordIdResponse::toLogString() const {
    return CourseBaseResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("play_record_id=%1").arg(RuvDebugString(play_record_id));
}

QDebug operator<<(QDebug stream, const CreatePlayRecordIdResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
