#include "ClassToolService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

#include "AccountService.h"
#include "CourseService.h"
#include "LoopbackHttpsServer.h"

namespace SkyvaneServers {

namespace {

constexpr qint32 kTeacherIdentity = 9;
constexpr qint32 kStudentIdentity = 6;
constexpr qint32 kAdminIdentity = 12;

ServedReply refuse(int code, const QString& msg) { return ServedReply::envelope(code, msg); }
ServedReply ok() { return ServedReply::envelope(ClassToolService::Ok, QStringLiteral("ok")); }

// A whole JSON number within [low, high]; none otherwise.
std::optional<qint64> wholeNumber(const QJsonValue& value, qint64 low, qint64 high) {
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (d != static_cast<double>(static_cast<qint64>(d))) return std::nullopt;
    const qint64 n = static_cast<qint64>(d);
    if (n < low || n > high) return std::nullopt;
    return n;
}

// Whole seconds left until endMs, rounded up; 0 once passed.
qint64 secondsLeft(qint64 endMs, qint64 nowMs) { return endMs <= nowMs ? 0 : (endMs - nowMs + 999) / 1000; }

QJsonArray answersJson(const QList<QPair<qint64, QString>>& answers) {
    QJsonArray array;
    for (const auto& answer : answers) {
        array.append(QJsonObject{{QStringLiteral("answer_ts"), answer.first}, {QStringLiteral("answer"), answer.second}});
    }
    return array;
}

// An options text of a question: "AB" up to "ABCDEF", in order.
bool isOptionsText(const QString& text) {
    if (text.size() < 2 || text.size() > 6) return false;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QChar('A' + i)) return false;
    }
    return true;
}

// Letters of options in option order, each once, at least one.
bool isChoiceOf(const QString& choice, const QString& options) {
    if (choice.isEmpty()) return false;
    int last = -1;
    for (const QChar letter : choice) {
        const int at = options.indexOf(letter);
        if (at <= last) return false;
        last = at;
    }
    return true;
}

// The strings of a JSON array; none when it is not an array of strings.
std::optional<QStringList> stringsOf(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    QStringList list;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString()) return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

// "<uid>/<name>" split at the first slash; uid 0 when it does not parse.
QPair<quint32, QString> splitKey(const QString& key) {
    const int slash = key.indexOf(QLatin1Char('/'));
    if (slash <= 0) return {0, QString()};
    bool ok = false;
    const quint32 uid = key.left(slash).toUInt(&ok);
    return {ok ? uid : 0, key.mid(slash + 1)};
}

}  // namespace

QJsonObject ClassToolService::cardLocked(const Tools& tools, quint32 callerUid, qint64 now) {
    QJsonObject card{{QStringLiteral("card_flag"), tools.cardFlag}, {QStringLiteral("server_now_ts"), now}};
    if (tools.cardFlag == 0) return card;
    card.insert(QStringLiteral("card_option"), QJsonArray::fromStringList(tools.cardOptions));
    card.insert(QStringLiteral("card_result"), QJsonArray::fromStringList(tools.cardResults));
    card.insert(QStringLiteral("card_start_ts"), tools.cardStartMs);
    card.insert(QStringLiteral("user_answers"), answersJson(tools.answers.value(callerUid)));
    QJsonObject map;
    for (auto it = tools.answers.constBegin(); it != tools.answers.constEnd(); ++it) {
        map.insert(QString::number(it.key()) + QLatin1Char('/') + tools.participants.value(it.key()), answersJson(it.value()));
    }
    card.insert(QStringLiteral("user_answers_map"), map);
    return card;
}

ClassToolService::ClassToolService(AccountService& accounts, CourseService& courses)
    : m_accounts(accounts), m_courses(courses), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

void ClassToolService::install(LoopbackHttpsServer& server) {
    const QList<QPair<const char*, ServedReply (ClassToolService::*)(const ServedRequest&)>> routes = {
        {kStatePath, &ClassToolService::state},
        {kDestroyPath, &ClassToolService::destroy},
        {kDicePath, &ClassToolService::dice},
        {kRaceStartPath, &ClassToolService::raceStart},
        {kRaceChoicePath, &ClassToolService::raceChoice},
        {kTimerPath, &ClassToolService::timer},
        {kPrepareCardPath, &ClassToolService::prepareCard},
        {kCommitAnswerPath, &ClassToolService::commitAnswer},
    };
    for (const auto& route : routes) {
        const QByteArray path(route.first);
        const auto handler = route.second;
        server.on("POST", path, [this, path, handler](const ServedRequest& request) {
            return faulted(path, [this, handler, &request] { return (this->*handler)(request); });
        });
    }
    server.on("POST", kLocalPath, [this](const ServedRequest& request) { return local(request); });
}

void ClassToolService::setClock(std::function<qint64()> nowMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(nowMs);
}

void ClassToolService::setRaceTimes(int prepareSec, int lastSec) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_racePrepareSec = qMax(0, prepareSec);
    m_raceLastSec = qMax(0, lastSec);
}

void ClassToolService::setGzipState(bool gzip) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gzipState = gzip;
}

void ClassToolService::setFault(const QByteArray& path, const Fault& fault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (fault.mode == FaultMode::None || fault.remaining == 0) {
        m_faults.remove(path);
    } else {
        m_faults.insert(path, fault);
    }
}

void ClassToolService::clearFaults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

QJsonObject ClassToolService::stateOf(const QString& courseId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return stateLocked(courseId);
}

qint64 ClassToolService::nowMs() const { return m_clock(); }

ServedReply ClassToolService::faulted(const QByteArray& path, const std::function<ServedReply()>& normal) {
    Fault fault;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_faults.find(path);
        if (it != m_faults.end()) {
            fault = *it;
            if (it->remaining > 0 && --it->remaining == 0) m_faults.erase(it);
        }
    }
    switch (fault.mode) {
        case FaultMode::Code:
            return refuse(fault.code, QStringLiteral("refused by the test"));
        case FaultMode::Http500:
            return ServedReply::raw(500, "internal error", "text/plain");
        case FaultMode::Drop:
            return ServedReply().dropped();
        case FaultMode::BadJson:
            return ServedReply::malformedJson();
        case FaultMode::Slow:
            return normal().withDelay(fault.delayMs);
        case FaultMode::None:
            break;
    }
    return normal();
}

ClassToolService::Role ClassToolService::roleOf(const ServedRequest& request, QString* courseId,
                                                ServedReply* refusal) const {
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) {
        *refusal = refuse(TokenInvalid, QStringLiteral("token invalid"));
        return Role::None;
    }
    *courseId = request.json().value(QStringLiteral("course_id")).toString();
    const std::optional<CourseService::Course> course = m_courses.course(*courseId);
    if (!course) {
        *refusal = refuse(CourseNotFound, QStringLiteral("no such course"));
        return Role::None;
    }
    if (course->hostUid == *uid || course->assistUid == *uid) return Role::Teacher;
    for (const CourseService::Member& m : course->members) {
        if (m.uid != *uid) continue;
        if (m.identity == kTeacherIdentity || m.identity == kAdminIdentity) return Role::Teacher;
        return m.identity == kStudentIdentity ? Role::Student : Role::Other;
    }
    *refusal = refuse(PermissionDenied, QStringLiteral("not a member of the course"));
    return Role::None;
}

bool ClassToolService::isCardTeacher(const ServedRequest& request, const QString& courseId) const {
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    const std::optional<CourseService::Course> course = m_courses.course(courseId);
    if (!uid || !course) return false;
    if (course->hostUid == *uid || course->assistUid == *uid) return true;
    for (const CourseService::Member& m : course->members) {
        if (m.uid == *uid) return m.identity == kTeacherIdentity;
    }
    return false;
}

QJsonObject ClassToolService::stateLocked(const QString& courseId, quint32 callerUid) const {
    const Tools tools = m_tools.value(courseId);
    const qint64 now = nowMs();
    qint64 raceRemain = -1;
    if (tools.race) {
        raceRemain =
            tools.choiceFlag != 0 ? 0 : secondsLeft(tools.raceStartMs + (m_racePrepareSec + m_raceLastSec) * 1000LL, now);
    }
    QJsonArray presses;
    for (const quint32 uid : tools.presses) presses.append(static_cast<qint64>(uid));
    const qint64 counterRemain =
        tools.counter ? secondsLeft(tools.counterStartMs + tools.counterCnt * 1000LL, now) : -1;
    return QJsonObject{
        {QStringLiteral("code"), Ok},
        {QStringLiteral("msg"), QStringLiteral("ok")},
        {QStringLiteral("sifter"), QJsonObject{{QStringLiteral("sifter_result"), tools.sifter}}},
        {QStringLiteral("preempt_answer"),
         QJsonObject{{QStringLiteral("preempt_choice"), tools.choiceFlag == 1 ? tools.choice : 0},
                     {QStringLiteral("choice_flag"), tools.choiceFlag},
                     {QStringLiteral("preempt_last_time"), m_raceLastSec},
                     {QStringLiteral("preempt_prepare_time"), m_racePrepareSec},
                     {QStringLiteral("preempt_remain"), raceRemain},
                     {QStringLiteral("preempt_uids"), presses}}},
        {QStringLiteral("counter"), QJsonObject{{QStringLiteral("last_counter_cnt"), tools.counterCnt},
                                                {QStringLiteral("counter_remain"), counterRemain}}},
        {QStringLiteral("answer_card"), cardLocked(tools, callerUid, now)},
    };
}

ServedReply ClassToolService::state(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    QString courseId;
    ServedReply refusal;
    if (roleOf(request, &courseId, &refusal) == Role::None) return refusal;
    const quint32 caller = m_accounts.authorizedUid(request).value_or(0);
    const QByteArray body = QJsonDocument(stateLocked(courseId, caller)).toJson(QJsonDocument::Compact);
    return m_gzipState ? ServedReply::raw(200, gzipBytes(body), "application/json")
                       : ServedReply::raw(200, body, "application/json");
}

ServedReply ClassToolService::destroy(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    QString courseId;
    ServedReply refusal;
    const Role role = roleOf(request, &courseId, &refusal);
    if (role == Role::None) return refusal;
    if (role != Role::Teacher) return refuse(PermissionDenied, QStringLiteral("only the course's teachers"));
    const std::optional<qint64> type = wholeNumber(request.json().value(QStringLiteral("type")), 1, 5);
    if (!type) return refuse(InvalidParam, QStringLiteral("type is 1 to 5"));
    // An administrator watches a card; only the course's teacher ends or closes it.
    if ((*type == 3 || *type == 4) && !isCardTeacher(request, courseId)) {
        return refuse(PermissionDenied, QStringLiteral("only the course's teacher"));
    }
    Tools& tools = m_tools[courseId];
    switch (*type) {
        case 1:
            tools.counter = false;
            break;
        case 2:
            tools.race = false;
            tools.presses.clear();
            tools.choice = 0;
            tools.choiceFlag = 0;
            break;
        case 3:
            if (tools.cardFlag != 1) return refuse(InvalidParam, QStringLiteral("no card is being answered"));
            tools.cardFlag = 2;
            break;
        case 4:
            tools.cardFlag = 0;
            tools.cardOptions.clear();
            tools.cardResults.clear();
            tools.participants.clear();
            tools.answers.clear();
            break;
        default:
            tools.sifter = -1;
            break;
    }
    return ok();
}

ServedReply ClassToolService::dice(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    QString courseId;
    ServedReply refusal;
    const Role role = roleOf(request, &courseId, &refusal);
    if (role == Role::None) return refusal;
    if (role != Role::Teacher) return refuse(PermissionDenied, QStringLiteral("only the course's teachers"));
    const std::optional<qint64> number = wholeNumber(request.json().value(QStringLiteral("number")), 0, 6);
    if (!number) return refuse(InvalidParam, QStringLiteral("number is 0 to 6"));
    m_tools[courseId].sifter = static_cast<int>(*number);
    return ok();
}

ServedReply ClassToolService::raceStart(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    QString courseId;
    ServedReply refusal;
    const Role role = roleOf(request, &courseId, &refusal);
    if (role == Role::None) return refusal;
    const std::optional<qint64> student = wholeNumber(request.json().value(QStringLiteral("role")), 0, 1);
    if (!student) return refuse(InvalidParam, QStringLiteral("role is 0 or 1"));
    Tools& tools = m_tools[courseId];
    if (*student == 0) {
        if (role != Role::Teacher) return refuse(PermissionDenied, QStringLiteral("only the course's teachers"));
        tools.race = true;
        tools.raceStartMs = nowMs();
        tools.presses.clear();
        tools.choice = 0;
        tools.choiceFlag = 0;
        return ok();
    }
    if (role != Role::Student) return refuse(PermissionDenied, QStringLiteral("only the course's students"));
    if (!tools.race || tools.choiceFlag != 0) return refuse(InvalidParam, QStringLiteral("no race is running"));
    const quint32 uid = m_accounts.authorizedUid(request).value_or(0);
    if (!tools.presses.contains(uid)) tools.presses.append(uid);
    return ok();
}

ServedReply ClassToolService::raceChoice(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    QString courseId;
    ServedReply refusal;
    const Role role = roleOf(request, &courseId, &refusal);
    if (role == Role::None) return refusal;
    if (role != Role::Teacher) return refuse(PermissionDenied, QStringLiteral("only the course's teachers"));
    const QJsonObject body = request.json();
    const std::optional<qint64> flag = wholeNumber(body.value(QStringLiteral("choice_flag")), -1, 1);
    const std::optional<qint64> uid = wholeNumber(body.value(QStringLiteral("uid")), 0, 0xFFFFFFFFLL);
    if (!flag || *flag == 0 || !uid) return refuse(InvalidParam, QStringLiteral("choice_flag is 1 or -1, uid a uid"));
    Tools& tools = m_tools[courseId];
    if (!tools.race) return refuse(InvalidParam, QStringLiteral("no race"));
    if (*flag == 1 && !tools.presses.contains(static_cast<quint32>(*uid))) {
        return refuse(InvalidParam, QStringLiteral("uid did not press"));
    }
    tools.choiceFlag = static_cast<int>(*flag);
    tools.choice = *flag == 1 ? *uid : 0;
    return ok();
}

ServedReply ClassToolService::timer(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    QString courseId;
    ServedReply refusal;
    const Role role = roleOf(request, &courseId, &refusal);
    if (role == Role::None) return refusal;
    if (role != Role::Teacher) return refuse(PermissionDenied, QStringLiteral("only the course's teachers"));
    const std::optional<qint64> cnt =
        wholeNumber(request.json().value(QStringLiteral("counter_cnt")), 0, kMaxCounterSec);
    if (!cnt) return refuse(InvalidParam, QStringLiteral("counter_cnt is 0 to 3599"));
    Tools& tools = m_tools[courseId];
    tools.counter = true;
    tools.counterCnt = static_cast<int>(*cnt);
    tools.counterStartMs = nowMs();
    return ok();
}

ServedReply ClassToolService::prepareCard(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    QString courseId;
    ServedReply refusal;
    const Role role = roleOf(request, &courseId, &refusal);
    if (role == Role::None) return refusal;
    if (role != Role::Teacher || !isCardTeacher(request, courseId)) {
        return refuse(PermissionDenied, QStringLiteral("only the course's teacher"));
    }
    const QJsonObject body = request.json();
    const std::optional<QStringList> options = stringsOf(body.value(QStringLiteral("options")));
    const std::optional<QStringList> results = stringsOf(body.value(QStringLiteral("results")));
    const std::optional<QStringList> participants = stringsOf(body.value(QStringLiteral("participants")));
    if (!options || !results || !participants || options->isEmpty() || options->size() > kMaxCardQuestions ||
        options->size() != results->size()) {
        return refuse(InvalidParam, QStringLiteral("options and results: 1 to 5 questions each"));
    }
    for (int i = 0; i < options->size(); ++i) {
        if (!isOptionsText(options->at(i)) || !isChoiceOf(results->at(i), options->at(i))) {
            return refuse(InvalidParam, QStringLiteral("a question's options or right answer is malformed"));
        }
    }
    Tools& tools = m_tools[courseId];
    if (tools.cardFlag != 0) return refuse(InvalidParam, QStringLiteral("a card is open"));
    tools.participants.clear();
    for (const QString& key : *participants) {
        const QPair<quint32, QString> split = splitKey(key);
        if (split.first != 0) tools.participants.insert(split.first, split.second);
    }
    tools.cardFlag = 1;
    tools.cardOptions = *options;
    tools.cardResults = *results;
    tools.cardStartMs = nowMs();
    tools.answers.clear();
    return ok();
}

ServedReply ClassToolService::commitAnswer(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    QString courseId;
    ServedReply refusal;
    const Role role = roleOf(request, &courseId, &refusal);
    if (role == Role::None) return refusal;
    if (role != Role::Student) return refuse(PermissionDenied, QStringLiteral("only the course's students"));
    const quint32 caller = m_accounts.authorizedUid(request).value_or(0);
    const QJsonObject body = request.json();
    const QPair<quint32, QString> key = splitKey(body.value(QStringLiteral("student_key")).toString());
    Tools& tools = m_tools[courseId];
    // Only under one's own key, and only as a participant the teacher listed.
    if (key.first != caller || !tools.participants.contains(caller)) {
        return refuse(PermissionDenied, QStringLiteral("not a participant of the card"));
    }
    if (tools.cardFlag != 1) return refuse(InvalidParam, QStringLiteral("no card is being answered"));
    QList<QPair<qint64, QString>>& answers = tools.answers[caller];
    const int question = answers.size();
    const QString answer = body.value(QStringLiteral("answer")).toString();
    if (question >= tools.cardOptions.size() || !isChoiceOf(answer, tools.cardOptions.at(question))) {
        if (answers.isEmpty()) tools.answers.remove(caller);
        return refuse(InvalidParam, QStringLiteral("no such question or a malformed answer"));
    }
    answers.append({nowMs(), answer});
    return ok();
}

ServedReply ClassToolService::local(const ServedRequest& request) {
    const QJsonObject body = request.json();
    const QString op = body.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("gzip")) {
        setGzipState(body.value(QStringLiteral("on")).toBool());
        return ok();
    }
    if (op != QLatin1String("fault")) return refuse(InvalidParam, QStringLiteral("op is fault or gzip"));
    const QByteArray path = body.value(QStringLiteral("path")).toString().toUtf8();
    static const QHash<QString, FaultMode> modes = {
        {QStringLiteral("none"), FaultMode::None},    {QStringLiteral("code"), FaultMode::Code},
        {QStringLiteral("500"), FaultMode::Http500},  {QStringLiteral("drop"), FaultMode::Drop},
        {QStringLiteral("json"), FaultMode::BadJson}, {QStringLiteral("slow"), FaultMode::Slow},
    };
    const QString mode = body.value(QStringLiteral("mode")).toString();
    const QList<QByteArray> paths = {kStatePath,      kDestroyPath, kDicePath,        kRaceStartPath,
                                     kRaceChoicePath, kTimerPath,   kPrepareCardPath, kCommitAnswerPath};
    if (!modes.contains(mode) || !paths.contains(path)) {
        return refuse(InvalidParam, QStringLiteral("unknown mode or path"));
    }
    Fault fault;
    fault.mode = modes.value(mode);
    fault.code = body.value(QStringLiteral("code")).toInt(5);
    fault.delayMs = qBound(0, body.value(QStringLiteral("delay_ms")).toInt(0), 60000);
    fault.remaining = body.value(QStringLiteral("count")).toInt(-1);
    setFault(path, fault);
    return ok();
}

}  // namespace SkyvaneServers
