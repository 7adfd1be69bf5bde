#include <QJsonArray>

#include "Http/Gadget/GadgetHttpHelper.h"
#include "Http/Global/JSONValueRules.h"

// The class-tool client's readers of the service's replies, apart from the client (they need no network).
namespace Lyn {

namespace {

// The three gadget objects of the state reply, each read by its own declaration.
struct SifterState {
    qint32 sifter_result = 0;
    static void RegisterJSONConverter(JSONValueConverter<SifterState>* c) {
        c->RegisterFieldWith<WholeNumberOr<qint32>>("sifter_result", &SifterState::sifter_result);
    }
};

struct RaceState {
    qint32 preempt_choice = 0;
    qint32 preempt_last_time = 0;
    qint32 preempt_prepare_time = 0;
    qint32 preempt_remain = 0;
    qint32 choice_flag = 0;
    static void RegisterJSONConverter(JSONValueConverter<RaceState>* c) {
        c->RegisterFieldWith<WholeNumberOr<qint32>>("preempt_choice", &RaceState::preempt_choice);
        c->RegisterFieldWith<WholeNumberOr<qint32>>("preempt_last_time", &RaceState::preempt_last_time);
        c->RegisterFieldWith<WholeNumberOr<qint32>>("preempt_prepare_time", &RaceState::preempt_prepare_time);
        c->RegisterFieldWith<WholeNumberOr<qint32>>("preempt_remain", &RaceState::preempt_remain);
        c->RegisterFieldWith<WholeNumberOr<qint32>>("choice_flag", &RaceState::choice_flag);
    }
};

struct CounterState {
    qint32 last_counter_cnt = 0;
    qint32 counter_remain = 0;
    static void RegisterJSONConverter(JSONValueConverter<CounterState>* c) {
        c->RegisterFieldWith<WholeNumberOr<qint32>>("last_counter_cnt", &CounterState::last_counter_cnt);
        c->RegisterFieldWith<WholeNumberOr<qint32>>("counter_remain", &CounterState::counter_remain);
    }
};

// "A gadget that does not exist": what a missing object gives for its existence field.
constexpr qint32 kAbsent = -1;
// The race that ended without a choice, as the service marks it.
constexpr qint32 kNoChoiceFlag = -1;

std::vector<UserAnswer> answersOf(const QJsonValue& value) {
    std::vector<UserAnswer> answers;
    const QJsonArray array = value.toArray();
    answers.reserve(static_cast<std::size_t>(array.size()));
    for (const QJsonValue& element : array) {
        UserAnswer answer;
        JSONRecordReader<UserAnswer>::read(element.toObject(), &answer);
        answers.push_back(answer);
    }
    return answers;
}

std::vector<QString> textsOf(const QJsonValue& value) {
    std::vector<QString> texts;
    for (const QJsonValue& element : value.toArray()) texts.push_back(element.toString());
    return texts;
}

// A duration the service should never give below 0 counts as 0, which the gadgets read as their default.
qint32 duration(qint32 seconds) { return seconds < 0 ? 0 : seconds; }

}  // namespace

bool GadgetHttpHelper::isVaildStatus(const QJsonObject& reply) const {
    int code = ServiceCodeValue::kUnread;
    code = ServiceCodeValue::read(reply.value(QStringLiteral("code")));
    return code == 0;
}

StudentKey GadgetHttpHelper::parseKey(const QString& key) {
    StudentKey parsed;
    // The uid never holds a slash, a nick name may: only the first one separates them.
    const int slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0) return parsed;
    bool ok = false;
    const uint uid = key.left(slash).toUInt(&ok, 10);
    parsed.uid = ok ? uid : 0;
    parsed.name = key.mid(slash + 1);
    return parsed;
}

GadgetsInitialState GadgetHttpHelper::readGadgetsState(const QJsonObject& reply) {
    GadgetsInitialState state;
    // A gadget the reply leaves out is not open: 0 would mean an open dice, a finished timer, a race
    // about to be judged.
    const QJsonObject sifter = reply.value(QStringLiteral("sifter")).toObject();
    state.sifter_result = kAbsent;
    if (!sifter.isEmpty()) {
        SifterState read;
        JSONRecordReader<SifterState>::read(sifter, &read);
        state.sifter_result = read.sifter_result;
    }
    const QJsonObject race = reply.value(QStringLiteral("preempt_answer")).toObject();
    state.preempt_remain = kAbsent;
    if (!race.isEmpty()) {
        RaceState read;
        JSONRecordReader<RaceState>::read(race, &read);
        state.preempt_choice = read.preempt_choice;
        state.preempt_last_time = read.preempt_last_time;
        state.preempt_prepare_time = read.preempt_prepare_time;
        state.preempt_remain = read.preempt_remain;
        for (const QJsonValue& uid : race.value(QStringLiteral("preempt_uids")).toArray()) {
            qint32 value = 0;
            WholeNumberOr<qint32>().convertJson(uid, &value);
            state.preempt_uids.append(value);
        }
        if (state.preempt_prepare_time != kAbsent && read.choice_flag == kNoChoiceFlag) state.preempt_choice = -1;
        state.preempt_last_time = duration(state.preempt_last_time);
        state.preempt_prepare_time = duration(state.preempt_prepare_time);
    }
    const QJsonObject counter = reply.value(QStringLiteral("counter")).toObject();
    state.counter_remain = kAbsent;
    if (!counter.isEmpty()) {
        CounterState read;
        JSONRecordReader<CounterState>::read(counter, &read);
        state.last_counter_cnt = duration(read.last_counter_cnt);
        state.counter_remain = read.counter_remain;
    }
    return state;
}

AnswerCardGadgetStatus GadgetHttpHelper::readAnswerCardStatus(const QJsonObject& answerCard) {
    AnswerCardGadgetStatus status;
    JSONRecordReader<AnswerCardGadgetStatus>::read(answerCard, &status);
    status.user_answers = answersOf(answerCard.value(QStringLiteral("user_answers")));
    status.card_option = textsOf(answerCard.value(QStringLiteral("card_option")));
    status.card_result = textsOf(answerCard.value(QStringLiteral("card_result")));
    const QJsonObject map = answerCard.value(QStringLiteral("user_answers_map")).toObject();
    // QJsonObject keeps its keys in ascending order; a later key of the same uid keeps the first key.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const StudentKey key = parseKey(it.key());
        status.user_answers_map[key] = answersOf(it.value());
    }
    return status;
}

}  // namespace Lyn
