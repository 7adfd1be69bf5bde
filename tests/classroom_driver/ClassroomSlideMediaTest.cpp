// Media and triggers inside slides between the teacher A and the student B, each a classroom driver of
// its own on a deck the test serves: what A's page plays or fires plays on B's page (the media id as the
// text it is, never script), A's deck going to the background pauses B's media at the whole second, and
// what B's page fires or B's client forges runs nowhere.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <chrono>
#include <functional>
#include <thread>

#include "ClassroomNetTest.h"
#include "WebCoursewarePages.h"

#include <unistd.h>

using ClassroomTest::DriverClient;

namespace {

// Where a member's displayed slides are ("SLIDE ..." numbers) and every call its page recorded.
struct Slides {
    QMap<QString, int> at;
    QStringList calls;
};

Slides slides(DriverClient& d) {
    const size_t from = d.mark();
    d.send("slidedump");
    const int found = d.process().waitPrefix("SLIDE ", DriverClient::kBudget, from);
    Slides s;
    if (found < 0) return s;
    const QString line = QString::fromStdString(d.process().lines()[static_cast<size_t>(found)]);
    const int calls = line.indexOf(QLatin1String(" calls="));
    for (const QString& part : line.left(calls).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0) s.at.insert(part.left(eq), part.mid(eq + 1).toInt());
    }
    for (const QJsonValue& v : QJsonDocument::fromJson(line.mid(calls + 7).toUtf8()).array()) s.calls << v.toString();
    return s;
}

bool waitCalls(DriverClient& d, const std::function<bool(const Slides&)>& pred) {
    const auto end = std::chrono::steady_clock::now() + DriverClient::kBudget;
    Slides last;
    while (std::chrono::steady_clock::now() < end) {
        last = slides(d);
        if (!last.at.isEmpty() && pred(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ADD_FAILURE() << "page calls: " << last.calls.join(QLatin1Char(';')).toStdString() << "\n" << d.transcript();
    return false;
}

std::function<bool(const Slides&)> recorded(const QString& call) {
    return [call](const Slides& s) { return s.calls.contains(call); };
}

// The JSON result of a script in the member's displayed page.
QJsonValue pageEval(DriverClient& d, const std::string& script) {
    const size_t from = d.mark();
    d.send("slidejs " + script);
    const int at = d.process().waitPrefix("SLIDEJS ", DriverClient::kBudget, from);
    if (at < 0) return QJsonValue::Undefined;
    return QJsonDocument::fromJson(QByteArray::fromStdString(d.process().lines()[static_cast<size_t>(at)].substr(8)))
        .array()
        .at(0);
}

class ClassroomSlideMediaTest : public ClassroomTest::ClassroomNetTest {
protected:
    void SetUp() override {
        ClassroomNetTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The drivers' web views: no sandbox for root (the program switches it off then too), pages
        // rendered without OpenGL.
        if (::geteuid() == 0) setEnv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        setEnv("QT_QUICK_BACKEND", "software");
        // The leak check sees the web engine's objects (exempt) only through whole allocation stacks; the
        // whole unwinder needs Mesa without its JIT, which would deadlock on the unwinder's lock.
        setEnv("GALLIUM_DRIVER", "softpipe");
        setEnv("DRAW_USE_LLVM", "0");
        m_asan = qgetenv("ASAN_OPTIONS");
        qputenv("ASAN_OPTIONS", m_asan + (m_asan.isEmpty() ? "" : ":") + "fast_unwind_on_malloc=0");
    }
    void TearDown() override {
        for (const QByteArray& name : m_set) qunsetenv(name.constData());
        qputenv("ASAN_OPTIONS", m_asan);
        ClassroomNetTest::TearDown();
    }
    void setEnv(const char* name, const char* value) {
        if (qEnvironmentVariableIsSet(name)) return;
        qputenv(name, value);
        m_set << name;
    }
    // A and B on a served deck of three slides (0, 1 and 2 clicks), both at its start.
    void openDeck() {
        service().on("GET", "/files/lesson/index.html", [](const SkyvaneServers::ServedRequest&) {
            return SkyvaneServers::ServedReply::raw(200, SkyvaneServers::WebCoursewarePages::slidePlayer(), "text/html");
        });
        const std::string deck = service().url(QStringLiteral("/files/lesson/index.html")).toStdString();
        a = join("13800000001");
        b = join("13800000002");
        ASSERT_EQ(a->ask("cwopen lesson.pptx " + deck + " " + deck), "OK cwopen 1");
        for (DriverClient* d : {a.get(), b.get()}) {
            ASSERT_TRUE(waitCalls(*d, [](const Slides& s) {
                return s.at.value("kind") == 1 && s.at.value("loaded") == 1 && s.at.value("slide") == 1 &&
                       s.at.value("counted") == 3;
            }));
        }
    }
    void quitAll() {
        for (auto* d : {&b, &a}) {
            EXPECT_EQ((*d)->quit(), 0);
            d->reset();
        }
    }

    std::unique_ptr<DriverClient> a, b;
    QList<QByteArray> m_set;
    QByteArray m_asan;
};

TEST_F(ClassroomSlideMediaTest, TheTeachersMediaAndTriggersPlayOnTheStudentsPage) {
    ASSERT_NO_FATAL_FAILURE(openDeck());
    const struct {
        const char* script;  // what A's page does
        const char* call;    // what B's page is then asked to do
    } cases[] = {
        // Another member's media id is text for the page, never script.
        {R"(deck.mediaReport('x"); globalThis.pwned=1; ("', true, 1))", R"(SetMediaState("x\"); globalThis.pwned=1; (\"",1,1))"},
        {"deck.fireTrigger(7)", "RunTrigger(7)"},
        {"deck.mediaReport('clip-1', true, 12.3456)", R"(SetMediaState("clip-1",1,12.345))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        pageEval(*b, "deckCalls = []; true");
        pageEval(*a, std::string(c.script) + "; true");
        EXPECT_TRUE(waitCalls(*b, recorded(QString::fromUtf8(c.call))));
    }
    EXPECT_EQ(pageEval(*b, "typeof globalThis.pwned").toString(), QStringLiteral("undefined"));

    // A's deck leaving the front pauses the clip for everyone at the whole second it reached.
    EXPECT_EQ(a->ask("slidebg"), "OK slidebg 1");
    EXPECT_TRUE(waitCalls(*b, recorded(QStringLiteral(R"(SetMediaState("clip-1",0,12))"))));
    quitAll();
}

TEST_F(ClassroomSlideMediaTest, AStudentsTriggersAndForgedMediaChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(openDeck());
    pageEval(*a, "deckCalls = []; true");
    // B's own page fires a trigger and plays a clip; B's client forges a media state (with a script in
    // its id) and a trigger for the deck.
    pageEval(*b, "deck.fireTrigger(5); deck.mediaReport('clip-2', true, 3); true");
    EXPECT_EQ(b->ask("trigger - 1 9000 x\"); globalThis.pwned=1; (\""), "OK trigger 0");
    EXPECT_EQ(b->ask("trigger - 4 8"), "OK trigger 0");
    // A's own trigger after them reaches B, so B's went through the room before it.
    EXPECT_EQ(a->ask("trigger - 4 3"), "OK trigger 0");
    EXPECT_TRUE(waitCalls(*b, recorded(QStringLiteral("RunTrigger(3)"))));
    // What B sent has reached A by the time B's later message has.
    passedOn(*b, SkyvaneServers::AccountService::kDemoStudentUid1, {a.get()});
    // Whatever the room hands A of its own trigger, nothing of B's runs there.
    for (const QString& call : slides(*a).calls) EXPECT_EQ(call.toStdString(), "RunTrigger(3)");
    EXPECT_EQ(pageEval(*a, "typeof globalThis.pwned").toString(), QStringLiteral("undefined"));
    quitAll();
}

}  // namespace
