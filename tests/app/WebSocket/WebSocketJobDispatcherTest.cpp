/*
 * Hands message ids and texts straight to the WebSocketJobDispatcher singleton, with no network,
 * and checks which signals come out and what they carry. AllSignals spies on the dispatcher and
 * its course agent together, so a test sees unwanted signals as well as the expected one. The
 * table tests go through dispatched(), which reduces one message to a short string; the payload
 * tests keep an AllSignals of their own and read the recorded arguments. Results are read right
 * after dispatch() without running an event loop, so the signals have to be emitted before it
 * returns.
 */
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>

#include <map>
#include <memory>
#include <string>

#include "Http/Supervision/SupervisionCourseInfo.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using Lyn::SupervisionCourseInfo;
using Lyn::WebSocketCourseDispatchAgent;
using Lyn::WebSocketJobDispatcher;
using Lyn::WebSocketMsgId;

namespace {

// Every signal of the dispatcher and its agent, counted by name.
class AllSignals {
public:
    // The spies attach to process-wide singletons but start at zero, so signals from earlier tests
    // are not counted. A signal that is not added here stays invisible, and a message that fires
    // it would be reported as "nothing".
    AllSignals() {
        WebSocketJobDispatcher* d = WebSocketJobDispatcher::getInstance();
        WebSocketCourseDispatchAgent* a = d->courseAgent();
        add("loginResponse", new QSignalSpy(d, &WebSocketJobDispatcher::loginResponseNotify));
        add("fileSys", new QSignalSpy(d, &WebSocketJobDispatcher::fileSysNotify));
        add("forceLogout", new QSignalSpy(d, &WebSocketJobDispatcher::forceLogoutNotify));
        add("score", new QSignalSpy(d, &WebSocketJobDispatcher::scoreNotify));
        add("future", new QSignalSpy(a, &WebSocketCourseDispatchAgent::futureCourseNotify));
        add("historyUpdate", new QSignalSpy(a, &WebSocketCourseDispatchAgent::historyCourseUpdateNotify));
        add("historyDelete", new QSignalSpy(a, &WebSocketCourseDispatchAgent::historyCourseDeleteNotify));
        add("historyList", new QSignalSpy(a, &WebSocketCourseDispatchAgent::historyListUpdatedNotify));
        add("supervisionAdded", new QSignalSpy(a, &WebSocketCourseDispatchAgent::supervisionCourseAddedNotify));
        add("supervisionRemoved", new QSignalSpy(a, &WebSocketCourseDispatchAgent::supervisionCourseRemovedNotify));
    }
    // at() throws on an unknown name, where the map's own operator[] would insert a null pointer
    // and dereference it.
    QSignalSpy& operator[](const std::string& name) { return *m_spies.at(name); }
    // "name" when exactly that one signal fired once, else a description of what fired.
    std::string fired() const {
        // The map is walked in key order, so the text is alphabetical and says nothing about the
        // order of emission. One "future" and two "score" signals give "future+scorex2".
        std::string out;
        for (const auto& entry : m_spies) {
            if (entry.second->count() == 0) continue;
            if (!out.empty()) out += "+";
            out += entry.first;
            if (entry.second->count() > 1) out += "x" + std::to_string(entry.second->count());
        }
        return out.empty() ? "nothing" : out;
    }

private:
    // Takes ownership of the spy. Names must be unique, since a repeated one would delete the
    // earlier spy and hide its signal.
    void add(const std::string& name, QSignalSpy* spy) { m_spies[name].reset(spy); }
    std::map<std::string, std::unique_ptr<QSignalSpy>> m_spies;
};

// Fresh spies for each call keep the table rows independent. The cast lets a test pass ids that
// may have no named enumerator, such as 65535.
std::string dispatched(int id, const QString& text) {
    AllSignals spies;
    WebSocketJobDispatcher::getInstance()->dispatch(static_cast<WebSocketMsgId>(id), text);
    return spies.fired();
}

}  // namespace

TEST(WebSocketJobDispatcherTest, RoutesEveryIdToItsSignal) {
    struct Case {
        int id;
        const char* fired;
    };
    // Ids 112, 113 and 114 are absent because their signal depends on the text, which
    // UpdatedDeletedAndTrialRules covers. Id 115 gives "future" here only because {"x":1} has no
    // class_type. The dropped ids include direct neighbours of routed ones, such as 100 and 102
    // around 101.
    const Case cases[] = {
        {101, "loginResponse"}, {111, "future"},      {116, "future"},  {117, "future"},  {162, "future"},
        {115, "future"},        {118, "fileSys"},     {119, "fileSys"}, {120, "historyList"},
        {121, "score"},         {122, "score"},       {123, "score"},   {124, "score"},
        {150, "forceLogout"},   {160, "supervisionAdded"}, {161, "supervisionRemoved"},
        // Dropped.
        {102, "nothing"},       {125, "nothing"},     {100, "nothing"}, {0, "nothing"},
        {151, "nothing"},       {163, "nothing"},     {65535, "nothing"},
    };
    for (const Case& c : cases) {
        // A failed row does not stop the loop, and the id is printed to tell which one it was.
        EXPECT_EQ(dispatched(c.id, QStringLiteral("{\"x\":1}")), c.fired) << c.id;
    }
}

TEST(WebSocketJobDispatcherTest, PayloadsReachTheSignals) {
    // One set of spies covers all three messages, so each count below also shows that the other
    // two did not fire that signal.
    AllSignals spies;
    WebSocketJobDispatcher::getInstance()->dispatch(static_cast<WebSocketMsgId>(101), QStringLiteral("{\"a\":1}"));
    WebSocketJobDispatcher::getInstance()->dispatch(static_cast<WebSocketMsgId>(119), QStringLiteral("file"));
    WebSocketJobDispatcher::getInstance()->dispatch(static_cast<WebSocketMsgId>(111), QStringLiteral("{\"course_id\":\"c1\"}"));
    // A fatal check, because at(0) on an empty spy would read out of range. In the lines below,
    // the first at() picks the emission and the second picks the argument.
    ASSERT_EQ(spies["loginResponse"].count(), 1);
    EXPECT_EQ(spies["loginResponse"].at(0).at(0).toString(), QStringLiteral("{\"a\":1}"));
    ASSERT_EQ(spies["fileSys"].count(), 1);
    // Ids 118 and 119 share this signal, so the id travels as the first argument to tell them
    // apart.
    EXPECT_EQ(spies["fileSys"].at(0).at(0).toInt(), 119);
    EXPECT_EQ(spies["fileSys"].at(0).at(1).toString(), QStringLiteral("file"));
    ASSERT_EQ(spies["future"].count(), 1);
    EXPECT_EQ(spies["future"].at(0).at(0).toInt(), 111);
    // This signal carries the text already parsed into an object, while loginResponse and fileSys
    // pass it on as a string.
    EXPECT_EQ(spies["future"].at(0).at(1).toJsonObject().value(QStringLiteral("course_id")).toString(),
              QStringLiteral("c1"));
}

// The deciding value must sit at the exact path for its id: course.course_info.flag for 112, a
// top-level course_flag for 113, and course.course_info.class_type for 114 and 115. A 1 there
// selects the history signal, or drops the message for 114 and 115; otherwise, text that does not
// parse included, "future" fires.
TEST(WebSocketJobDispatcherTest, UpdatedDeletedAndTrialRules) {
    struct Case {
        int id;
        const char* text;
        const char* fired;
    };
    // The flag counts as a number or as the text "1". Right values in the wrong place do not:
    // {"flag":1} for 112 lacks the course.course_info path, and 113 ignores a nested flag, so both
    // give "future".
    const Case cases[] = {
        {112, R"({"course":{"course_info":{"flag":1}}})", "historyUpdate"},
        {112, R"({"course":{"course_info":{"flag":"1"}}})", "historyUpdate"},
        {112, R"({"course":{"course_info":{"flag":0}}})", "future"},
        {112, R"({"course":{"other":1}})", "future"},
        {112, R"({"course":{"course_info":{}}})", "future"},
        {112, R"({"course":{"course_info":[1]}})", "future"},
        {112, R"({"flag":1})", "future"},
        {113, R"({"course_flag":1})", "historyDelete"},
        {113, R"({"course_flag":0})", "future"},
        {113, R"({})", "future"},
        {113, R"({"course":{"course_info":{"flag":1}}})", "future"},
        {114, R"({"course":{"course_info":{"class_type":1}}})", "nothing"},
        {115, R"({"course":{"course_info":{"class_type":1}}})", "nothing"},
        {114, R"({"course":{"course_info":{"class_type":2}}})", "future"},
        {114, R"({"class_type":1})", "future"},
        {112, "not json", "future"},
        {113, "[1,2]", "future"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dispatched(c.id, QString::fromUtf8(c.text)), c.fired) << c.id << " " << c.text;
    }
}

// A logout must not depend on a readable payload, so even an empty text has to fire the signal.
TEST(WebSocketJobDispatcherTest, ForcedLogoutWhateverTheText) {
    for (const char* text : {"", "garbage", "{\"a\":1}"}) {
        EXPECT_EQ(dispatched(150, QString::fromUtf8(text)), "forceLogout") << text;
    }
}

TEST(WebSocketJobDispatcherTest, SupervisionMessagesFillTheCourseRecord) {
    AllSignals spies;
    auto* dispatcher = WebSocketJobDispatcher::getInstance();
    // The host_uid of 4000000000 is above the signed 32-bit limit of 2147483647, so it survives
    // only if it is handled as unsigned or wider all the way.
    dispatcher->dispatch(static_cast<WebSocketMsgId>(160),
                         QStringLiteral(R"({"host_uid":4000000000,"room_id":"1024","course_id":"c-9","nick_name":"王老师",)"
                                        R"("subject":3,"course_time":1700000000,"grade":5,"dept_id":7,)"
                                        R"("host_phone":"13800138000","org_id":12})"));
    ASSERT_EQ(spies["supervisionAdded"].count(), 1);
    // value() yields a default record if the stored type does not match, so the field checks below
    // also cover the argument's type.
    const auto info = spies["supervisionAdded"].at(0).at(0).value<SupervisionCourseInfo>();
    EXPECT_EQ(info.host_uid, 4000000000u);
    EXPECT_EQ(info.room_id, 1024) << "a number given as text";
    EXPECT_EQ(info.course_id, QStringLiteral("c-9"));
    EXPECT_EQ(info.nick_name, QStringLiteral("王老师"));
    EXPECT_EQ(info.subject, 3);
    EXPECT_EQ(info.course_time, 1700000000u);
    EXPECT_EQ(info.grade, 5);
    EXPECT_EQ(info.dept_id, 7);
    EXPECT_EQ(info.host_phone, QStringLiteral("13800138000"));
    EXPECT_EQ(info.org_id, 12);

    // Not JSON: still the signal, with a default record.
    dispatcher->dispatch(static_cast<WebSocketMsgId>(160), QStringLiteral("<<not json>>"));
    ASSERT_EQ(spies["supervisionAdded"].count(), 2);
    // The same spies are still counting, so this message is emission index 1.
    const auto empty = spies["supervisionAdded"].at(1).at(0).value<SupervisionCourseInfo>();
    EXPECT_EQ(empty.room_id, 0);
    EXPECT_TRUE(empty.course_id.isEmpty());
    EXPECT_EQ(empty.host_uid, 0u);

    // A value that does not convert ends the filling: keys registered after it keep their defaults.
    dispatcher->dispatch(static_cast<WebSocketMsgId>(161),
                         QStringLiteral(R"({"room_id":5,"course_id":"c-1","subject":[1],"host_uid":9,"org_id":null})"));
    ASSERT_EQ(spies["supervisionRemoved"].count(), 1);
    const auto partial = spies["supervisionRemoved"].at(0).at(0).value<SupervisionCourseInfo>();
    EXPECT_EQ(partial.room_id, 5);
    EXPECT_EQ(partial.course_id, QStringLiteral("c-1"));
    EXPECT_EQ(partial.subject, 0);
    EXPECT_EQ(partial.host_uid, 0u) << "registered after subject";
    EXPECT_EQ(partial.org_id, 0);
}
