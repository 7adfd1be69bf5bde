// Whiteboard clients of different window sizes, each a process with one real board over the real
// libParlo, through the loopback room server: strokes, the pointer, undo and redo, every object kind,
// late joiners, boards that are not ready yet, ink drawn out of the room, erase rights, and board data files
// loaded with and without sending.
#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DriverProcess.h"
#include "RoomServer.h"
#include "TempHome.h"
#include "VchServer.h"

using namespace std::chrono_literals;
using room_test::DriverProcess;

namespace {

constexpr uint32_t kRoom = 3636;
constexpr uint32_t kOtherRoom = 3737;
constexpr uint32_t kA = 1001, kB = 2002, kC = 3003;
constexpr uint8_t kTeacher = 9, kStudent = 6;
constexpr auto kBudget = 20000ms;

std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

class BoardRoomTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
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

    // A client of the given window size with its board (id 1 unless told), in the room (the test's own
    // unless told).
    std::unique_ptr<DriverProcess> join(uint32_t uid, uint8_t identity, int width, int height, int board = 1,
                                        bool ready = true, uint32_t roomId = kRoom) {
        auto d = std::make_unique<DriverProcess>(BOARD_DRIVER);
        EXPECT_TRUE(d->ok());
        EXPECT_GE(d->waitPrefix("READY", kBudget), 0);
        d->send("init " + QDir::tempPath().toStdString());
        EXPECT_GE(find(*d, "OK init 0"), 0);
        d->send("size " + std::to_string(width) + ' ' + std::to_string(height));
        d->send("board " + std::to_string(board) + (ready ? " 1" : " 0"));
        EXPECT_GE(find(*d, "OK board " + std::to_string(board)), 0);
        const size_t from = d->lineCount();
        d->send("enter " + std::to_string(uid) + ' ' + std::to_string(roomId) + ' ' +
                connParam(room_.issueToken(roomId, uid, identity)));
        EXPECT_GE(find(*d, "connect 0", from), 0) << uid;
        // The id block is there before anything is placed.
        EXPECT_GE(d->waitPrefix("atomic 0 ", kBudget, from), 0);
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
    // Sends a command and waits for its answer; the answer's words after "OK <cmd>".
    static std::vector<std::string> run(DriverProcess& d, const std::string& command) {
        const size_t from = d.lineCount();
        d.send(command);
        const std::string head = "OK " + split(command).at(0);
        const int at = d.waitFor([&](const std::string& l) { return l.rfind(head, 0) == 0; }, kBudget, from);
        EXPECT_GE(at, 0) << command;
        if (at < 0) return {};
        auto words = split(d.lines().at(static_cast<size_t>(at)));
        return std::vector<std::string>(words.begin() + 2, words.end());
    }
    static int place(DriverProcess& d, const std::string& command) {
        const size_t from = d.lineCount();
        d.send(command);
        const int at = d.waitPrefix("OK placed ", kBudget, from);
        EXPECT_GE(at, 0) << command;
        return at < 0 ? -1 : std::stoi(split(d.lines().at(static_cast<size_t>(at))).at(2));
    }
    // The board as the client shows it: its stroke and item lines, and its pointer line.
    static std::vector<std::string> dump(DriverProcess& d) {
        const size_t from = d.lineCount();
        d.send("dump");
        const int end = d.waitFor([](const std::string& l) { return l == "dump end"; }, kBudget, from);
        EXPECT_GE(end, 0);
        std::vector<std::string> lines;
        const auto all = d.lines();
        for (size_t i = from; end >= 0 && i < static_cast<size_t>(end); ++i) {
            if (all[i].rfind("stroke ", 0) == 0 || all[i].rfind("item ", 0) == 0 || all[i].rfind("pointer ", 0) == 0)
                lines.push_back(all[i]);
        }
        return lines;
    }
    // Waits until the client's board shows what the predicate wants.
    static std::vector<std::string> dumpUntil(DriverProcess& d,
                                              const std::function<bool(const std::vector<std::string>&)>& want) {
        const auto deadline = std::chrono::steady_clock::now() + kBudget;
        std::vector<std::string> lines = dump(d);
        while (!want(lines) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            lines = dump(d);
        }
        return lines;
    }
    static std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }
    static void quit(DriverProcess& d) {
        d.send("quit");
        find(d, "BYE");
        EXPECT_EQ(d.finish(), 0);
    }
    // Items compared by id, kind, z and creator exactly and by position to within `slack` units. A box
    // shape reads its points back through its bounding box, which on a narrower board is off by up to
    // two of that board's pixels from what it was given; text and stickers come back exact.
    static bool sameItems(const std::vector<std::string>& a, const std::vector<std::string>& b) {
        const int slack = 30;
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            const auto x = split(a[i]);
            const auto y = split(b[i]);
            if (x.size() != 7 || y.size() != 7) return false;
            for (size_t k : {1u, 2u, 5u, 6u}) {
                if (x[k] != y[k]) return false;
            }
            const int tolerance = x[2] == "shape" ? slack : 0;
            if (std::abs(std::stoi(x[3]) - std::stoi(y[3])) > tolerance) return false;
            if (std::abs(std::stoi(x[4]) - std::stoi(y[4])) > tolerance) return false;
        }
        return true;
    }
    static std::string strokeId(uint32_t unit, uint32_t uid) { return std::to_string((uint64_t(unit) << 32) | uid); }

    room_test::RoomServer room_;
    vch_test::VchServer vch_;
};

TEST_F(BoardRoomTest, StrokesPointerAndUndoAcrossWindowSizes) {
    auto a = join(kA, kTeacher, 1920, 1080);
    auto b = join(kB, kStudent, 1280, 720);
    auto c = join(kC, kStudent, 1000, 562);
    run(*a, "draw 1000 1000 6000 1000 6000 5000");
    const std::string first = "stroke " + strokeId(1, kA) + " ";
    for (DriverProcess* d : {b.get(), c.get()}) {
        const auto strokes = only(dumpUntil(*d, [](const auto& l) { return !only(l, "stroke ").empty(); }), "stroke ");
        ASSERT_EQ(strokes.size(), 1u);
        // Unit id 1 of A, in the pen colour A drew with, two segments.
        EXPECT_EQ(strokes[0].rfind(first, 0), 0u) << strokes[0];
        EXPECT_EQ(strokes[0], only(dump(*a), "stroke ").at(0));
    }

    // The pointer: shown, moved to the same standard place on every size, hidden.
    run(*a, "pointer show");
    run(*a, "pointer 9600 5400");
    for (DriverProcess* d : {b.get(), c.get()}) {
        const auto lines = dumpUntil(*d, [](const auto& l) { return only(l, "pointer 1 ").size() == 1; });
        const auto words = split(only(lines, "pointer ").at(0));
        EXPECT_NEAR(std::stoi(words[2]), 9600, 40);
        EXPECT_NEAR(std::stoi(words[3]), 5400, 40);
    }
    run(*a, "pointer hide");
    EXPECT_EQ(only(dumpUntil(*b, [](const auto& l) { return only(l, "pointer 0").size() == 1; }), "pointer 0").size(),
              1u);

    // Undo erases it on every board; redo brings it back under a new unit id.
    run(*a, "undo");
    EXPECT_TRUE(only(dumpUntil(*b, [](const auto& l) { return only(l, "stroke ").empty(); }), "stroke ").empty());
    EXPECT_TRUE(only(dump(*a), "stroke ").empty());
    run(*a, "redo");
    const std::string second = "stroke " + strokeId(2, kA) + " ";
    const auto back = only(dumpUntil(*c, [](const auto& l) { return !only(l, "stroke ").empty(); }), "stroke ");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].rfind(second, 0), 0u) << back[0];

    // A student's erase of the teacher's stroke changes nothing elsewhere.
    run(*b, "erase " + strokeId(2, kA));
    run(*b, "draw 1000 8000 3000 8000");
    EXPECT_EQ(only(dumpUntil(*a, [](const auto& l) { return only(l, "stroke ").size() == 2; }), "stroke ").size(), 2u);
    EXPECT_EQ(only(dump(*c), "stroke ").size(), 2u);
    quit(*a);
    quit(*b);
    quit(*c);
}

TEST_F(BoardRoomTest, EveryObjectKindFollowsAndUndoOfATextDeletesItEverywhere) {
    auto a = join(kA, kTeacher, 1920, 1080);
    auto b = join(kB, kStudent, 1280, 720);
    const int text = place(*a, "text 2000 3000 hello room");
    const int shape = place(*a, "shape 4 5000 2000 8000 4000");
    const int sticker = place(*a, "sticker 1 12000 6000");
    auto same = [&](const std::vector<std::string>& mine) {
        return dumpUntil(*b, [&](const auto& l) { return sameItems(only(l, "item "), only(mine, "item ")); });
    };
    std::vector<std::string> onA = dumpUntil(*a, [](const auto& l) {
        const auto items = only(l, "item ");
        // Every item has its z from the room.
        return items.size() == 3 && std::none_of(items.begin(), items.end(), [](const std::string& i) {
                   return split(i).at(5) == "-1";
               });
    });
    ASSERT_EQ(only(onA, "item ").size(), 3u);
    EXPECT_PRED2(sameItems, only(same(onA), "item "), only(onA, "item "));

    run(*a, "move " + std::to_string(text) + " 4000 7000");
    run(*a, "move " + std::to_string(shape) + " 1000 1000");
    run(*a, "move " + std::to_string(sticker) + " 15000 2000");
    onA = dump(*a);
    EXPECT_PRED2(sameItems, only(same(onA), "item "), only(onA, "item "));
    run(*a, "delete " + std::to_string(sticker));
    onA = dump(*a);
    ASSERT_EQ(only(onA, "item ").size(), 2u);
    EXPECT_PRED2(sameItems, only(same(onA), "item "), only(onA, "item "));

    // Undo of the sticker's delete brings it back under a new key; then undo the moves back out.
    run(*a, "undo");
    onA = dumpUntil(*a, [](const auto& l) { return only(l, "item ").size() == 3; });
    EXPECT_PRED2(sameItems, only(same(onA), "item "), only(onA, "item "));
    // Undo down past the text's add step: the text goes on both; redo brings it back under a new id.
    for (int i = 0; i < 3; ++i) run(*a, "undo");
    onA = dumpUntil(*a, [](const auto& l) { return only(l, "item ").empty(); });
    EXPECT_TRUE(only(onA, "item ").empty());
    EXPECT_TRUE(only(same(onA), "item ").empty());
    run(*a, "redo");
    onA = dumpUntil(*a, [](const auto& l) { return only(l, "item ").size() == 1; });
    const auto afterRedo = only(same(onA), "item ");
    ASSERT_EQ(afterRedo.size(), 1u);
    EXPECT_PRED2(sameItems, afterRedo, only(onA, "item "));
    const auto words = split(afterRedo[0]);
    const bool textBack = words.at(2) == "text" && words.at(1) != std::to_string(text);
    EXPECT_TRUE(textBack);
    quit(*a);
    quit(*b);
}

TEST_F(BoardRoomTest, LateJoinersWaitingBoardsAndInkFromOutsideTheRoom) {
    auto a = join(kA, kTeacher, 1920, 1080);
    auto c = join(kC, kStudent, 1280, 720);
    run(*c, "draw 1000 1000 3000 1000");
    run(*c, "draw 1000 2000 3000 2000");
    place(*a, "text 5000 5000 kept");
    const auto wantA = [](const auto& l) { return only(l, "stroke ").size() == 2 && only(l, "item ").size() == 1; };
    const auto onA = dumpUntil(*a, wantA);
    ASSERT_TRUE(wantA(onA));
    quit(*c);

    // C again, in a new process: the same board, and its next stroke continues its own unit ids.
    auto again = join(kC, kStudent, 1000, 562);
    const auto onC = dumpUntil(*again, [&](const auto& l) {
        return only(l, "stroke ") == only(onA, "stroke ") && only(l, "item ") == only(onA, "item ");
    });
    EXPECT_EQ(only(onC, "stroke "), only(onA, "stroke "));
    EXPECT_EQ(only(onC, "item "), only(onA, "item "));
    run(*again, "draw 1000 3000 3000 3000");
    EXPECT_EQ(only(dumpUntil(*a, [](const auto& l) { return only(l, "stroke ").size() == 3; }), "stroke ").size(), 3u);
    const auto mine = only(dump(*a), "stroke " + strokeId(3, kC) + " ");
    EXPECT_EQ(mine.size(), 1u);

    // A board 7 that cannot show ink yet: A's ink for it waits until it is ready.
    auto late = join(kB, kStudent, 1280, 720, 7, false);
    auto seven = join(kA + 100, kTeacher, 1920, 1080, 7, true);
    run(*seven, "draw 4000 4000 9000 4000");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(only(dump(*late), "stroke ").empty());
    run(*late, "ready");
    EXPECT_EQ(only(dumpUntil(*late, [](const auto& l) { return only(l, "stroke ").size() == 1; }), "stroke ").size(),
              1u);

    // Strokes drawn out of the room reach the others after rejoining.
    run(*a, "leave");
    run(*a, "draw 10000 1000 12000 1000");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(only(dump(*again), "stroke ").size(), 3u);
    run(*a, "rejoin");
    EXPECT_EQ(only(dumpUntil(*again, [](const auto& l) { return only(l, "stroke ").size() == 4; }), "stroke ").size(),
              4u);
    for (auto* d : {a.get(), again.get(), late.get(), seven.get()}) quit(*d);
}

TEST_F(BoardRoomTest, ABoardDataFileLoadedWithSendingShowsOnTheOtherBoardAndWithoutStaysLocal) {
    // The file comes from a class in another room, so nothing of it is in this room yet.
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const std::string file = files.filePath(QStringLiteral("板书.bs")).toStdString();
    {
        auto maker = join(kC, kTeacher, 1920, 1080, 1, true, kOtherRoom);
        run(*maker, "draw 1000 1000 6000 1000 6000 5000");
        place(*maker, "text 2000 3000 kept words");
        place(*maker, "shape 4 5000 2000 8000 4000");
        place(*maker, "sticker 1 12000 6000");
        const auto placed = dumpUntil(*maker, [](const auto& l) {
            const auto items = only(l, "item ");
            return items.size() == 3 && std::none_of(items.begin(), items.end(), [](const std::string& i) {
                       return split(i).at(5) == "-1";
                   });
        });
        ASSERT_EQ(only(placed, "item ").size(), 3u);
        const auto saved = run(*maker, "save " + file);
        ASSERT_FALSE(saved.empty());
        EXPECT_GT(std::stoi(saved[0]), 0);
        quit(*maker);
    }
    EXPECT_EQ(room_.kvCount(kRoom), 0u);

    auto a = join(kA, kTeacher, 1920, 1080);
    auto b = join(kB, kStudent, 1280, 720);
    const size_t keys = room_.kvCount(kRoom);
    const size_t pens = room_.penHistory(kRoom);

    // Without sending: A shows the file's content as its own, the room and B get nothing of it.
    auto loaded = run(*a, "load " + file + " 0");
    ASSERT_FALSE(loaded.empty());
    EXPECT_GT(std::stoi(loaded[0]), 0);
    const auto localOnly = dump(*a);
    ASSERT_EQ(only(localOnly, "stroke ").size(), 1u);
    ASSERT_EQ(only(localOnly, "item ").size(), 3u);
    for (const auto& item : only(localOnly, "item ")) EXPECT_EQ(split(item).at(6), std::to_string(kA)) << item;
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(room_.kvCount(kRoom), keys);
    EXPECT_EQ(room_.penHistory(kRoom), pens);
    // What A sends after it reaches B; the load before it did not.
    run(*a, "pointer show");
    const auto onB = dumpUntil(*b, [](const auto& l) { return only(l, "pointer 1 ").size() == 1; });
    EXPECT_EQ(only(onB, "pointer 1 ").size(), 1u);
    EXPECT_TRUE(only(onB, "stroke ").empty());
    EXPECT_TRUE(only(onB, "item ").empty());
    EXPECT_EQ(room_.kvCount(kRoom), keys);
    run(*a, "pointer hide");

    // With sending (the board loaded again): B shows the same stroke and objects, all of them A's.
    loaded = run(*a, "load " + file + " 1");
    ASSERT_FALSE(loaded.empty());
    EXPECT_GT(std::stoi(loaded[0]), 0);
    const auto onA = dump(*a);
    ASSERT_EQ(only(onA, "stroke ").size(), 1u);
    ASSERT_EQ(only(onA, "item ").size(), 3u);
    const auto shown = dumpUntil(*b, [&](const auto& l) {
        return only(l, "stroke ") == only(onA, "stroke ") && sameItems(only(l, "item "), only(onA, "item "));
    });
    EXPECT_EQ(only(shown, "stroke "), only(onA, "stroke "));
    EXPECT_PRED2(sameItems, only(shown, "item "), only(onA, "item "));
    EXPECT_EQ(std::stoull(split(only(onA, "stroke ").at(0)).at(1)) & 0xFFFFFFFFu, kA);
    EXPECT_EQ(room_.kvCount(kRoom), keys + 3);
    EXPECT_GT(room_.penHistory(kRoom), pens);
    quit(*a);
    quit(*b);
}

}  // namespace
