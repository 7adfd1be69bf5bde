// libFuzzer target of the class-tool client's readers. Each input is read as a state reply (as it came
// and after the inflation every state reply passes): the gadgets' record and the answer card's, whose
// invariants are checked; and as a student key.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdlib>

#include "Common/Log/RuvLog.h"
#include "Http/Gadget/GadgetHttpHelper.h"
#include "Http/Global/HttpUtil.h"

using namespace Lyn;

namespace {

void quiet(int, const char*) {}

void check(bool ok) {
    if (!ok) std::abort();
}

void readState(const QByteArray& body) {
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    const GadgetsInitialState state = GadgetHttpHelper::readGadgetsState(reply);
    // Durations are never below 0; a gadget whose object is missing or empty is not open.
    check(state.preempt_last_time >= 0 && state.preempt_prepare_time >= 0 && state.last_counter_cnt >= 0);
    if (reply.value(QStringLiteral("sifter")).toObject().isEmpty()) check(state.sifter_result == -1);
    if (reply.value(QStringLiteral("preempt_answer")).toObject().isEmpty()) {
        check(state.preempt_remain == -1 && state.preempt_uids.isEmpty());
    }
    if (reply.value(QStringLiteral("counter")).toObject().isEmpty()) check(state.counter_remain == -1);
    (void)state.toLogString();
    const AnswerCardGadgetStatus card =
        GadgetHttpHelper::readAnswerCardStatus(reply.value(QStringLiteral("answer_card")).toObject());
    const QJsonObject map =
        reply.value(QStringLiteral("answer_card")).toObject().value(QStringLiteral("user_answers_map")).toObject();
    check(card.user_answers_map.size() <= static_cast<std::size_t>(map.size()));
}

}  // namespace

// Qt 5.15's JSON parser loses the first value of a key given twice when it is an array or an object; the
// frame naming fromJson can lie any depth down, so the entry names Qt's library (the readers' own blocks
// are allocated from their frames and still reported).
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5Core.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Ruv::setLogHandler(&quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    readState(bytes);
    const QByteArray inflated = HttpUtil::uncompressByteResp(bytes, 1 << 20);
    if (inflated != bytes) readState(inflated);
    const StudentKey key = GadgetHttpHelper::parseKey(QString::fromUtf8(bytes));
    // No slash, no student.
    if (!QString::fromUtf8(bytes).contains(QLatin1Char('/'))) check(key.uid == 0 && key.name.isEmpty());
    return 0;
}
