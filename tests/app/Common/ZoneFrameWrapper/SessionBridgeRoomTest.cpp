// Classroom clients, each a process with the session bridge over the real libParlo, through the
// loopback room and video-channel servers: roles from the room tokens, praise, member state bits, board
// objects and stage rotation for a late joiner, chat, id blocks, and the room's refusals.
#include <QByteArray>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "DriverProcess.h"
#include "RoomServer.h"
#include "TempHome.h"
#include "TestWait.h"
#include "VchServer.h"

using namespace std::chrono_literals;
using room_test::DriverProcess;

namespace {

constexpr uint32_t kRoom = 4711;
constexpr uint32_t kA = 1001, kB = 2002, kC = 3003, kD = 4004;
constexpr uint8_t kTeacher = 9, kStudent = 6;
// Budget for one expected line; generous for sanitizer builds under load.
constexpr std::chrono::milliseconds kBudget{SkyvaneTest::kWaitMs};
// A board text's key and the stage-rotation key, as the room key-value store holds them.
constexpr uint32_t kBoardKey = 0x05000001;
constexpr uint32_t kRotateKey = 0x06000000;

class SessionBridgeRoomTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The drivers inherit a home whose "config" sends usage events to a port where nothing listens.
        ASSERT_TRUE(home().isValid());
        qputenv("HOME", home().path().toUtf8());
        qputenv("XDG_DATA_HOME", (home().path() + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home().path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home().path() + QStringLiteral("/.cache")).toUtf8());
        quint16 closed = 0;
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            closed = probe.serverPort();
        }
        const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        ASSERT_TRUE(SkyvaneTest::writeFile(appData + QStringLiteral("/config"),
                                           QStringLiteral("ENV=rd\nHOST_OVERRIDE=127.0.0.1:%1\n").arg(closed).toUtf8()));
    }
    static QTemporaryDir& home() {
        static QTemporaryDir dir;
        return dir;
    }

    void SetUp() override {
        ASSERT_TRUE(room_.start());
        ASSERT_TRUE(vch_.start());
    }

    std::string connParam(const std::string& token) const {
        const std::string json =
            R"({"audio_server_ip":"127.0.0.1","audio_server_port":)" + std::to_string(room_.port()) +
            R"(,"video_server_ip":"127.0.0.1","video_server_port":)" + std::to_string(vch_.port()) + R"(,"token":")" +
            QByteArray::fromStdString(token).toBase64().toStdString() + R"(","stage_count":6})";
        return QByteArray::fromStdString(json).toBase64().toStdString();
    }

    std::unique_ptr<DriverProcess> start() {
        auto d = std::make_unique<DriverProcess>(SESSION_BRIDGE_DRIVER);
        EXPECT_TRUE(d->ok());
        EXPECT_GE(d->waitPrefix("READY", kBudget), 0);
        d->send("init " + home().path().toStdString());
        EXPECT_GE(find(*d, "OK init 0"), 0);
        return d;
    }

    // Enters with a token issued for (room, uid) and waits for the connect report.
    std::unique_ptr<DriverProcess> join(uint32_t uid, const std::string& token, const std::string& connect = "connect 0") {
        auto d = start();
        const size_t from = d->lineCount();
        d->send("enter " + std::to_string(uid) + ' ' + std::to_string(kRoom) + " n" + std::to_string(uid) + ' ' +
                connParam(token));
        EXPECT_GE(find(*d, "OK enter 0", from), 0);
        EXPECT_GE(find(*d, connect, from), 0) << uid;
        return d;
    }

    static int find(DriverProcess& d, const std::string& line, size_t from = 0) {
        const int at = d.waitFor([&](const std::string& l) { return l == line; }, kBudget, from);
        if (at < 0) {
            std::string all;
            for (const auto& l : d.lines()) all += "  " + l + "\n";
            ADD_FAILURE() << "no line \"" << line << "\" in:\n" << all;
        }
        return at;
    }

    static void quit(DriverProcess& d) {
        d.send("quit");
        find(d, "BYE");
        EXPECT_EQ(d.finish(), 0);
    }

    room_test::RoomServer room_;
    vch_test::VchServer vch_;
};

TEST_F(SessionBridgeRoomTest, TeacherAndStudentsThroughTheRoom) {
    auto a = join(kA, room_.issueToken(kRoom, kA, kTeacher));
    EXPECT_GE(find(*a, "local 1001 9"), 0);
    auto b = join(kB, room_.issueToken(kRoom, kB, kStudent));
    EXPECT_GE(find(*b, "local 2002 6"), 0);
    EXPECT_GE(find(*b, "remote 1001 9"), 0);
    EXPECT_GE(find(*a, "remote 2002 6"), 0);
    a->send("local");
    EXPECT_GE(find(*a, "OK local 1 0"), 0);

    // A praise reaches B as a control message decoding to type 7.
    a->send("praise 2002");
    EXPECT_GE(find(*a, "OK praise 0"), 0);
    EXPECT_GE(find(*b, "ctrl 1001 7 2002"), 0);

    // Stage and microphone for B in one request.
    a->send("ctl 2002 1 2 1");
    EXPECT_GE(find(*a, "OK ctl 0"), 0);
    EXPECT_GE(find(*b, "state stage 2002 1"), 0);
    EXPECT_GE(find(*b, "state mic 2002 1"), 0);

    // Board text and stage rotation reach a late joiner in the key-value synchronisation.
    a->send("boardtext " + std::to_string(kBoardKey) + " 5 你好 世界");
    EXPECT_GE(find(*a, "OK boardtext 0"), 0);
    a->send("rotate 1");
    EXPECT_GE(find(*a, "OK rotate 0"), 0);
    EXPECT_GE(find(*b, "kvop 1 " + std::to_string(kRotateKey) + " 10 rotate 1 12"), 0);
    auto c = join(kC, room_.issueToken(kRoom, kC, kStudent));
    EXPECT_GE(find(*c, "kvsync " + std::to_string(kBoardKey) + " 5 text 5 你好 世界"), 0);
    EXPECT_GE(find(*c, "kvsync " + std::to_string(kRotateKey) + " 10 rotate 1 12"), 0);
    EXPECT_GE(find(*c, "kvsync done 2"), 0);

    // Chat from A reaches B.
    a->send("chat 同学们好");
    EXPECT_GE(find(*a, "OK chat 0"), 0);
    EXPECT_GE(find(*b, "chat 1001 1 同学们好"), 0);

    // The teacher's id block is 5000 ids.
    a->send("idblock");
    const int at = a->waitFor([](const std::string& l) { return l.rfind("atomic 0 ", 0) == 0; }, kBudget);
    ASSERT_GE(at, 0);
    unsigned base = 0, limit = 0;
    ASSERT_EQ(std::sscanf(a->lines()[at].c_str(), "atomic 0 %u %u", &base, &limit), 2);
    EXPECT_EQ(limit - base, 5000u);

    // A student may change no room state and no other member's bits; nothing changes for the others.
    const size_t aFrom = a->lineCount();
    b->send("roomstate 2");
    EXPECT_GE(find(*b, "error 902"), 0);
    const size_t bFrom = b->lineCount();
    b->send("ctl 1001 1 2");
    EXPECT_GE(find(*b, "error 902", bFrom), 0);
    // B's own bits are its own.
    b->send("ctl 2002 0 1");
    EXPECT_GE(find(*a, "state mic 2002 0", aFrom), 0);
    for (size_t i = aFrom; i < a->lineCount(); ++i) EXPECT_NE(a->lines()[i], "state stage 1001 1");

    quit(*c);
    quit(*b);
    quit(*a);
}

// The answer sheet's and the team contest's entries are the teacher's: a student's writes are refused,
// and whether the writer gets its own writes back is the room's option, taken both ways.
TEST_F(SessionBridgeRoomTest, OnlyTheTeacherWritesTheSheetAndContestEntries) {
    for (const bool echo : {false, true}) {
        room_.setKvEcho(echo);
        auto a = join(kA, room_.issueToken(kRoom, kA, kTeacher));
        auto b = join(kB, room_.issueToken(kRoom, kB, kStudent));
        EXPECT_GE(find(*a, "remote 2002 6"), 0);
        size_t bFrom = b->lineCount();
        for (const unsigned key : {0x09000000u, 0x080003E9u, 0x0A000000u}) {
            b->send("kvraw " + std::to_string(key) + " 01020304000100");
            EXPECT_GE(find(*b, "error 902", bFrom), 0) << key;
            bFrom = b->lineCount();
        }
        const size_t aFrom = a->lineCount();
        const std::string key = std::to_string(0x0A000000u);
        a->send("kvraw " + key + " 01020304000100");
        EXPECT_GE(find(*b, "kvop 1 " + key + " none", bFrom), 0);
        // The teacher's own write comes back exactly when the room echoes.
        if (echo) {
            EXPECT_GE(find(*a, "kvop 1 " + key + " none", aFrom), 0);
        } else {
            a->send("kvraw " + key);
            EXPECT_GE(find(*b, "kvop 2 " + key + " none", bFrom), 0);
            for (size_t i = aFrom; i < a->lineCount(); ++i) EXPECT_EQ(a->lines()[i].rfind("kvop", 0), std::string::npos);
        }
        // Nothing a student wrote reached the teacher.
        for (size_t i = aFrom; i < a->lineCount(); ++i) EXPECT_EQ(a->lines()[i].find("kvop 1 150995968"), std::string::npos);
        quit(*b);
        quit(*a);
    }
    room_.setKvEcho(false);
}

TEST_F(SessionBridgeRoomTest, OnlyTheTeacherOpensAndClosesThePraiseRanking) {
    auto a = join(kA, room_.issueToken(kRoom, kA, kTeacher));
    auto b = join(kB, room_.issueToken(kRoom, kB, kStudent));
    EXPECT_GE(find(*a, "remote 2002 6"), 0);
    const std::string key = std::to_string(0x07000000u);
    // A student's write and delete are refused with 902 and reach nobody.
    const size_t aFrom = a->lineCount();
    b->send("ranking 1");
    EXPECT_GE(find(*b, "error 902"), 0);
    const size_t bFrom = b->lineCount();
    b->send("ranking 0");
    EXPECT_GE(find(*b, "error 902", bFrom), 0);
    // The teacher's opening reaches the student, and a late joiner finds it in the synchronisation.
    a->send("ranking 1");
    EXPECT_GE(find(*b, "kvop 1 " + key + " 11", bFrom), 0);
    for (size_t i = aFrom; i < a->lineCount(); ++i) EXPECT_EQ(a->lines()[i].rfind("kvop", 0), std::string::npos);
    auto c = join(kC, room_.issueToken(kRoom, kC, kStudent));
    EXPECT_GE(find(*c, "kvsync " + key + " 11"), 0);
    a->send("ranking 0");
    EXPECT_GE(find(*b, "kvop 2 " + key + " none", bFrom), 0);
    EXPECT_GE(find(*c, "kvop 2 " + key + " none"), 0);
    quit(*c);
    quit(*b);
    quit(*a);
}

TEST_F(SessionBridgeRoomTest, OnlyTheTeacherWritesTheContestEntries) {
    auto a = join(kA, room_.issueToken(kRoom, kA, kTeacher));
    auto b = join(kB, room_.issueToken(kRoom, kB, kStudent));
    EXPECT_GE(find(*a, "remote 2002 6"), 0);
    // The contest's state and a member package: a student's writes are refused and reach nobody.
    for (const uint32_t key : {0x09000000u, 0x0A000001u}) {
        const size_t aFrom = a->lineCount();
        const size_t bFrom = b->lineCount();
        b->send("boardtext " + std::to_string(key) + " 1 x");
        EXPECT_GE(find(*b, "error 902", bFrom), 0) << key;
        // The teacher's write reaches the student.
        a->send("boardtext " + std::to_string(key) + " 1 x");
        EXPECT_GE(find(*b, "kvop 1 " + std::to_string(key) + " 5 text 1 x", bFrom), 0) << key;
        for (size_t i = aFrom; i < a->lineCount(); ++i) EXPECT_EQ(a->lines()[i].rfind("kvop", 0), std::string::npos);
    }
    quit(*b);
    quit(*a);
}

TEST_F(SessionBridgeRoomTest, OnlyTheTeacherStartsAndStopsTheStageRotation) {
    auto a = join(kA, room_.issueToken(kRoom, kA, kTeacher));
    auto b = join(kB, room_.issueToken(kRoom, kB, kStudent));
    EXPECT_GE(find(*a, "remote 2002 6"), 0);
    const std::string key = std::to_string(kRotateKey);
    // A student's start and stop are refused with 902, reach nobody and stay out of the store.
    const size_t aFrom = a->lineCount();
    b->send("rotate 1");
    EXPECT_GE(find(*b, "error 902"), 0);
    size_t bFrom = b->lineCount();
    b->send("rotate 0");
    EXPECT_GE(find(*b, "error 902", bFrom), 0);
    // With one board entry in the store, a late joiner's synchronisation holds that entry alone.
    a->send("boardtext " + std::to_string(kBoardKey) + " 5 x");
    EXPECT_GE(find(*a, "OK boardtext 0"), 0);
    auto c = join(kC, room_.issueToken(kRoom, kC, kStudent));
    EXPECT_GE(find(*c, "kvsync done 1"), 0);
    for (const std::string& line : c->lines()) EXPECT_EQ(line.find("kvsync " + key), std::string::npos);
    for (size_t i = aFrom; i < a->lineCount(); ++i) EXPECT_EQ(a->lines()[i].rfind("kvop", 0), std::string::npos);
    // The teacher's start and stop reach both students.
    bFrom = b->lineCount();
    a->send("rotate 1");
    EXPECT_GE(find(*b, "kvop 1 " + key + " 10 rotate 1 12", bFrom), 0);
    a->send("rotate 0");
    EXPECT_GE(find(*b, "kvop 2 " + key + " none", bFrom), 0);
    EXPECT_GE(find(*c, "kvop 2 " + key + " none"), 0);
    quit(*c);
    quit(*b);
    quit(*a);
}

// The tiles' placement on the canvas is written by the teacher or an administrator: a student's write or
// delete is refused with 902 and reaches nobody. A board object of the same key kind is anyone's.
TEST_F(SessionBridgeRoomTest, OnlyTheTeacherOrAnAdministratorPlacesTheTiles) {
    auto a = join(kA, room_.issueToken(kRoom, kA, kTeacher));
    auto b = join(kB, room_.issueToken(kRoom, kB, kStudent));
    auto d = join(kD, room_.issueToken(kRoom, kD, 12));
    EXPECT_GE(find(*a, "remote 2002 6"), 0);
    EXPECT_GE(find(*a, "remote 4004 12"), 0);
    const std::string key = std::to_string(0x05000000u);
    size_t aFrom = a->lineCount();
    size_t bFrom = b->lineCount();
    for (const std::string& op : {"kvraw " + key + " 01020304000100", "kvraw " + key}) {
        b->send(op);
        EXPECT_GE(find(*b, "error 902", bFrom), 0) << op;
        bFrom = b->lineCount();
    }
    // The student's board object passes; it comes after the refused writes, so they reached nobody.
    const std::string board = std::to_string(0x05000001u);
    b->send("kvraw " + board + " 01020304000100");
    EXPECT_GE(find(*a, "kvop 1 " + board + " none", aFrom), 0);
    for (size_t i = aFrom; i < a->lineCount(); ++i) {
        EXPECT_EQ(a->lines()[i].find("kvop 1 " + key + " "), std::string::npos) << a->lines()[i];
        EXPECT_EQ(a->lines()[i].find("kvop 2 " + key + " "), std::string::npos) << a->lines()[i];
    }
    // The teacher's and the administrator's placements reach the student.
    for (DriverProcess* writer : {a.get(), d.get()}) {
        writer->send("kvraw " + key + " 01020304000100");
        EXPECT_GE(find(*b, "kvop 1 " + key + " none", bFrom), 0);
        bFrom = b->lineCount();
    }
    quit(*d);
    quit(*b);
    quit(*a);
}

TEST_F(SessionBridgeRoomTest, ATokenOfAnotherRoomOrMemberIsRefused) {
    auto d = join(kD, room_.issueToken(kRoom + 1, kD, kTeacher), "connect 101");
    auto e = join(kD, room_.issueToken(kRoom, kD + 1, kTeacher), "connect 101");
    // Without a token of this server's a member is a student, as before.
    auto f = join(kD, "some-other-token");
    EXPECT_GE(find(*f, "local 4004 6"), 0);
    quit(*f);
    quit(*e);
    quit(*d);
}

}  // namespace
