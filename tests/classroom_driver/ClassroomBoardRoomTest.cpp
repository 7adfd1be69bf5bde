// The class window's boards between members on screens of different sizes, each a classroom driver of its
// own (the demo teacher A and the demo students B and C) through the loopback service, room and
// video-channel servers: strokes, the pointer, undo and redo, erase rights, every object kind, late members,
// a board that is not there yet, and board data files loaded with and without sending.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClassroomNetTest.h"
#include "CoursewareFiles.h"
#include "StaticFileEndpoint.h"

using ClassroomTest::DriverClient;
using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;

namespace {

constexpr unsigned kA = AccountService::kDemoTeacherUid;
constexpr unsigned kB = AccountService::kDemoStudentUid1;
constexpr unsigned kC = AccountService::kDemoStudentUid2;
constexpr const char* kTeacherPhone = "13800000001";
constexpr const char* kStudentBPhone = "13800000002";
constexpr const char* kStudentCPhone = "13800000003";
// The member-state bit that lets a student use the board's tools.
constexpr unsigned kAuthBit = 16;
constexpr int kUndo = 700;
constexpr int kRedo = 701;

std::string strokeId(unsigned unit, unsigned uid) { return std::to_string((uint64_t(unit) << 32) | uid); }

// "<unique id> <colour> <segments>" of each stroke, in id order.
std::vector<std::string> strokes(const QJsonObject& board) {
    std::vector<std::string> out;
    for (const QJsonValue& s : board.value(QStringLiteral("strokes")).toArray()) {
        const QJsonObject o = s.toObject();
        out.push_back(o.value(QStringLiteral("id")).toString().toStdString() + ' ' +
                      std::to_string(o.value(QStringLiteral("colour")).toInt()) + ' ' +
                      std::to_string(o.value(QStringLiteral("segments")).toInt()));
    }
    return out;
}

QJsonArray items(const QJsonObject& board) { return board.value(QStringLiteral("items")).toArray(); }

std::vector<std::string> itemIds(const QJsonObject& board) {
    std::vector<std::string> out;
    for (const QJsonValue& i : items(board)) out.push_back(std::to_string(i.toObject().value(QStringLiteral("id")).toInt()));
    return out;
}

// Every item has its z from the room.
bool allPlaced(const QJsonObject& board, int count) {
    const QJsonArray all = items(board);
    return all.size() == count &&
           std::none_of(all.begin(), all.end(), [](const QJsonValue& i) { return i.toObject().value(QStringLiteral("z")).toInt() == -1; });
}

// Items compared by id, kind, z, creator and position exactly: a shape reports the points it was given, so
// its place comes back on a board of another size as exactly as a text's or a sticker's.
bool sameItems(const QJsonArray& a, const QJsonArray& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
        const QJsonObject x = a[i].toObject();
        const QJsonObject y = b[i].toObject();
        for (const char* key : {"id", "kind", "z", "creator"}) {
            if (x.value(QLatin1String(key)) != y.value(QLatin1String(key))) return false;
        }
        for (const char* key : {"x", "y"}) {
            if (x.value(QLatin1String(key)) != y.value(QLatin1String(key))) return false;
        }
    }
    return true;
}

std::string text(const QJsonValue& v) { return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString(); }
std::string text(const QJsonArray& v) { return QJsonDocument(v).toJson(QJsonDocument::Compact).toStdString(); }

class ClassroomBoardRoomTest : public ClassroomTest::ClassroomNetTest {
protected:
    // A member on a screen of another size: the class window sizes itself to its screen, and a scale
    // factor gives that member's process a smaller one (the display divided by the factor).
    std::unique_ptr<DriverClient> joinAt(const std::string& phone, const char* scale) {
        qputenv("QT_SCALE_FACTOR", scale);
        auto d = join(phone);
        qunsetenv("QT_SCALE_FACTOR");
        return d;
    }
    static bool waitDisplay(DriverClient& d, int id) {
        return d.waitState([id](const QJsonObject& s) {
            return s.value(QStringLiteral("courseware")).toObject().value(QStringLiteral("display")).toInt() == id;
        });
    }
    // The teacher shows the main board; every other member follows.
    static void onMainBoard(DriverClient& teacher, const std::vector<DriverClient*>& others) {
        EXPECT_EQ(teacher.ask("cwclick 1"), "OK cwclick 1");
        for (DriverClient* d : others) EXPECT_TRUE(waitDisplay(*d, 1));
    }
    static bool listed(const QJsonObject& state, unsigned uid) {
        const QJsonArray members = state.value(QStringLiteral("members")).toArray();
        return std::any_of(members.begin(), members.end(), [uid](const QJsonValue& m) {
            return static_cast<unsigned>(m.toObject().value(QStringLiteral("uid")).toDouble()) == uid;
        });
    }
    // The teacher lets the student use the board's tools as a teacher does it: for a student its own member
    // list shows, and once more when the student has gone from that list since. The room drops a member
    // that stays silent (a process that got no time for a while) and the member comes back without the bit;
    // an authorisation for a member the room does not have reaches nobody. The student's window has the
    // tools once it knows.
    static void authorise(DriverClient& teacher, DriverClient& student, unsigned uid) {
        constexpr int kRounds = 3;
        const std::string gone = "gone " + std::to_string(uid);
        for (int round = 0; round < kRounds; ++round) {
            if (!teacher.waitState([uid](const QJsonObject& s) { return listed(s, uid); })) {
                ADD_FAILURE() << uid << " not in the teacher's list";
                return;
            }
            const size_t from = teacher.mark();
            EXPECT_EQ(teacher.ask("ctl " + std::to_string(uid) + " 1 " + std::to_string(kAuthBit)), "OK ctl 0");
            bool left = false;
            const bool shown = student.waitState([&](const QJsonObject& s) {
                if (s.value(QStringLiteral("toolbar")).toObject().value(QStringLiteral("visible")).toBool())
                    return true;
                left = teacher.has(gone, from);
                return left;
            });
            if (!left) {
                EXPECT_TRUE(shown) << "no tools for " << uid;
                return;
            }
        }
        ADD_FAILURE() << "no tools for " << uid << ": gone from the teacher's list after each authorisation";
    }
    static QJsonObject board(DriverClient& d) { return d.json("bdump", "BOARD "); }
    // Asks for the shown board until pred holds or the budget runs out (a failure with the last dump).
    static QJsonObject waitBoard(DriverClient& d, const std::function<bool(const QJsonObject&)>& pred,
                                 std::chrono::milliseconds budget = DriverClient::kBudget) {
        const auto end = std::chrono::steady_clock::now() + budget;
        QJsonObject last = board(d);
        while (!pred(last) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            last = board(d);
        }
        if (!pred(last)) ADD_FAILURE() << "board: " << text(QJsonValue(last));
        return last;
    }
    static int place(DriverClient& d, const std::string& what) {
        const std::string answer = d.ask("bplace " + what);
        EXPECT_EQ(answer.rfind("OK bplace ", 0), 0u) << answer;
        const int id = answer.size() > 10 ? std::atoi(answer.c_str() + 10) : -1;
        EXPECT_GT(id, 0) << what;
        return id;
    }
    static void quitAll(std::initializer_list<std::unique_ptr<DriverClient>*> clients) {
        for (auto* d : clients) {
            if (!*d) continue;
            EXPECT_EQ((*d)->quit(), 0);
            d->reset();
        }
    }
};

TEST_F(ClassroomBoardRoomTest, StrokesPointerAndUndoAcrossWindowSizes) {
    auto a = join(kTeacherPhone);
    auto b = joinAt(kStudentBPhone, "1.5");
    auto c = joinAt(kStudentCPhone, "1.9");
    onMainBoard(*a, {b.get(), c.get()});
    ASSERT_EQ(a->ask("draw 1000 1000 6000 5000 10").rfind("OK draw ", 0), 0u);
    const std::vector<std::string> drawn = strokes(board(*a));
    ASSERT_EQ(drawn.size(), 1u);
    // Unit id 1 of A.
    EXPECT_EQ(drawn[0].rfind(strokeId(1, kA) + ' ', 0), 0u) << drawn[0];
    for (DriverClient* d : {b.get(), c.get()}) {
        // The same stroke: A's unit, the pen colour A drew with, as many segments.
        EXPECT_EQ(strokes(waitBoard(*d, [&](const QJsonObject& s) { return strokes(s) == drawn; })), drawn);
    }

    // The pointer: shown, moved to the same standard place on every size, hidden.
    EXPECT_EQ(a->ask("bpointer show"), "OK bpointer 0");
    EXPECT_EQ(a->ask("bpointer 9600 5400"), "OK bpointer 0");
    for (DriverClient* d : {b.get(), c.get()}) {
        const QJsonObject pointer = waitBoard(*d, [](const QJsonObject& s) {
                                        const QJsonObject p = s.value(QStringLiteral("pointer")).toObject();
                                        return p.value(QStringLiteral("shown")).toBool() &&
                                               std::abs(p.value(QStringLiteral("x")).toInt() - 9600) <= 40;
                                    }).value(QStringLiteral("pointer")).toObject();
        EXPECT_NEAR(pointer.value(QStringLiteral("x")).toInt(), 9600, 40);
        EXPECT_NEAR(pointer.value(QStringLiteral("y")).toInt(), 5400, 40);
    }
    EXPECT_EQ(a->ask("bpointer hide"), "OK bpointer 0");
    EXPECT_FALSE(waitBoard(*b, [](const QJsonObject& s) {
                     return !s.value(QStringLiteral("pointer")).toObject().value(QStringLiteral("shown")).toBool();
                 }).value(QStringLiteral("pointer")).toObject().value(QStringLiteral("shown")).toBool());

    // The tool bar's undo erases it on every board; redo brings it back under a new unit id.
    a->ask("cwtool " + std::to_string(kUndo));
    EXPECT_TRUE(strokes(waitBoard(*b, [](const QJsonObject& s) { return strokes(s).empty(); })).empty());
    EXPECT_TRUE(strokes(board(*a)).empty());
    a->ask("cwtool " + std::to_string(kRedo));
    const auto back = strokes(waitBoard(*c, [](const QJsonObject& s) { return !strokes(s).empty(); }));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].rfind(strokeId(2, kA) + ' ', 0), 0u) << back[0];

    // A student's erase of the teacher's stroke changes nothing elsewhere; the student's own stroke after
    // it arrives, so the erase had its time to arrive too.
    authorise(*a, *b, kB);
    EXPECT_EQ(b->ask("berase " + strokeId(2, kA)), "OK berase 0");
    ASSERT_EQ(b->ask("draw 1000 8000 3000 8000 5").rfind("OK draw ", 0), 0u);
    EXPECT_EQ(strokes(waitBoard(*a, [](const QJsonObject& s) { return strokes(s).size() == 2; })).size(), 2u);
    EXPECT_EQ(strokes(waitBoard(*c, [](const QJsonObject& s) { return strokes(s).size() == 2; })).size(), 2u);
    quitAll({&c, &b, &a});
}

TEST_F(ClassroomBoardRoomTest, EveryObjectKindFollowsAndUndoOfATextDeletesItEverywhere) {
    auto a = join(kTeacherPhone);
    auto b = joinAt(kStudentBPhone, "1.5");
    onMainBoard(*a, {b.get()});
    const int textId = place(*a, "text 2000 3000 hello room");
    const int shape = place(*a, "shape 4 5000 2000 8000 4000");
    const int sticker = place(*a, "sticker 1 12000 6000");
    auto same = [&](const QJsonObject& mine) {
        return items(waitBoard(*b, [&](const QJsonObject& s) { return sameItems(items(s), items(mine)); }));
    };
    QJsonObject onA = waitBoard(*a, [](const QJsonObject& s) { return allPlaced(s, 3); });
    ASSERT_TRUE(allPlaced(onA, 3));
    EXPECT_PRED2(sameItems, same(onA), items(onA));

    EXPECT_EQ(a->ask("bmove " + std::to_string(textId) + " 4000 7000"), "OK bmove 0");
    EXPECT_EQ(a->ask("bmove " + std::to_string(shape) + " 1000 1000"), "OK bmove 0");
    EXPECT_EQ(a->ask("bmove " + std::to_string(sticker) + " 15000 2000"), "OK bmove 0");
    onA = board(*a);
    EXPECT_PRED2(sameItems, same(onA), items(onA));
    a->ask("cwdelete " + std::to_string(sticker));
    onA = board(*a);
    ASSERT_EQ(items(onA).size(), 2);
    EXPECT_PRED2(sameItems, same(onA), items(onA));

    // Undo of the sticker's delete brings it back; then undo the moves back out.
    a->ask("cwtool " + std::to_string(kUndo));
    onA = waitBoard(*a, [](const QJsonObject& s) { return items(s).size() == 3; });
    EXPECT_PRED2(sameItems, same(onA), items(onA));
    // Undo down past the text's add step: the text goes on both; redo brings it back under a new id.
    for (int i = 0; i < 3; ++i) a->ask("cwtool " + std::to_string(kUndo));
    onA = waitBoard(*a, [](const QJsonObject& s) { return items(s).isEmpty(); });
    EXPECT_TRUE(items(onA).isEmpty());
    EXPECT_TRUE(same(onA).isEmpty());
    a->ask("cwtool " + std::to_string(kRedo));
    onA = waitBoard(*a, [](const QJsonObject& s) { return items(s).size() == 1; });
    const QJsonArray afterRedo = same(onA);
    ASSERT_EQ(afterRedo.size(), 1) << text(afterRedo);
    EXPECT_PRED2(sameItems, afterRedo, items(onA));
    const QJsonObject back = afterRedo[0].toObject();
    EXPECT_EQ(back.value(QStringLiteral("kind")).toString(), QStringLiteral("text"));
    EXPECT_NE(back.value(QStringLiteral("id")).toInt(), textId);
    quitAll({&b, &a});
}

TEST_F(ClassroomBoardRoomTest, LateMembersAndABoardThatIsNotThereYet) {
    auto a = join(kTeacherPhone);
    auto c = joinAt(kStudentCPhone, "1.5");
    onMainBoard(*a, {c.get()});
    authorise(*a, *c, kC);
    ASSERT_EQ(c->ask("draw 1000 1000 3000 1000 5").rfind("OK draw ", 0), 0u);
    ASSERT_EQ(c->ask("draw 1000 2000 3000 2000 5").rfind("OK draw ", 0), 0u);
    place(*a, "text 5000 5000 kept");
    const auto wantA = [](const QJsonObject& s) { return strokes(s).size() == 2 && allPlaced(s, 1); };
    const QJsonObject onA = waitBoard(*a, wantA);
    ASSERT_TRUE(wantA(onA));
    quitAll({&c});

    // C again, in a new process on another size: the same board, and its next stroke continues its own
    // unit ids.
    auto again = joinAt(kStudentCPhone, "1.9");
    ASSERT_TRUE(waitDisplay(*again, 1));
    const QJsonObject onC =
        waitBoard(*again, [&](const QJsonObject& s) { return strokes(s) == strokes(onA) && itemIds(s) == itemIds(onA); });
    EXPECT_EQ(strokes(onC), strokes(onA));
    EXPECT_EQ(itemIds(onC), itemIds(onA));
    authorise(*a, *again, kC);
    ASSERT_EQ(again->ask("draw 1000 3000 3000 3000 5").rfind("OK draw ", 0), 0u);
    const auto three = strokes(waitBoard(*a, [](const QJsonObject& s) { return strokes(s).size() == 3; }));
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(std::count_if(three.begin(), three.end(),
                            [](const std::string& s) { return s.rfind(strokeId(3, kC) + ' ', 0) == 0; }),
              1);
    quitAll({&again});

    // A PDF that late B gets only a while after joining: B's board for it is not there yet, and A's ink
    // and text on it wait at B until B has read the file. B's answer comes in pieces a second apart (a
    // download that moves on is not a stalled one) that would take ten minutes, until the test lets the
    // rest go once it has checked B's board; that it was still coming then is checked too.
    // A name of its own each run: the members' courseware cache (the process's home) keeps files by name,
    // and another case or an earlier run in this process may have left one there.
    static int runs = 0;
    const std::string name = "waiting-" + std::to_string(++runs) + ".pdf";
    SkyvaneServers::StaticFileEndpoint file(service(), QByteArray::fromStdString("/files/" + name));
    const QByteArray content = SkyvaneServers::CoursewareFiles::pdf("waiting board");
    file.setContent(content);
    ASSERT_EQ(a->ask("cwopen " + name + " " + file.url().toStdString()), "OK cwopen 1");
    const QJsonObject pdfOnA = waitBoard(*a, [](const QJsonObject& s) { return s.value(QStringLiteral("ready")).toBool(); });
    const int pdf = pdfOnA.value(QStringLiteral("id")).toInt();
    ASSERT_GT(pdf, 1);
    constexpr int kHeldSeconds = 600;
    file.setThrottle(std::max(1, static_cast<int>(content.size()) / kHeldSeconds), 1000);
    const int answered = file.getCount();
    auto b = joinAt(kStudentBPhone, "1.5");
    ASSERT_TRUE(waitDisplay(*b, pdf));
    // B's view asks for the file as it is made; the request reaches the service a while after (the
    // download is handed to the network thread, which connects first). The answer is held from then on.
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return file.getCount() > answered && file.inFlight() > 0; }))
        << "B asked for the file";
    ASSERT_EQ(a->ask("draw 4000 4000 9000 4000 5").rfind("OK draw ", 0), 0u);
    place(*a, "text 3000 6000 on the page");
    const QJsonObject onPdf = waitBoard(*a, [](const QJsonObject& s) { return strokes(s).size() == 1 && allPlaced(s, 1); });
    // Both reached B while B had no board for them: the text's store entry (what A sent before a control
    // message did), and every segment of the stroke, which B keeps for the board.
    passedOn(*a, kA, {b.get()});
    const QJsonArray drawn = onPdf.value(QStringLiteral("strokes")).toArray();
    ASSERT_EQ(drawn.size(), 1);
    const std::string held =
        "OK bpending " + std::to_string(drawn[0].toObject().value(QStringLiteral("segments")).toInt()) + " 0";
    std::string pending;
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return (pending = b->ask("bpending " + std::to_string(pdf))) == held; }))
        << pending << ", not " << held;
    EXPECT_TRUE(board(*b).isEmpty()) << text(QJsonValue(board(*b)));
    EXPECT_GT(file.inFlight(), 0) << "B's file was still coming when its board was read";
    file.releaseThrottled();
    const QJsonObject waited = waitBoard(
        *b, [&](const QJsonObject& s) { return strokes(s) == strokes(onPdf) && itemIds(s) == itemIds(onPdf); });
    EXPECT_EQ(strokes(waited), strokes(onPdf));
    EXPECT_EQ(itemIds(waited), itemIds(onPdf));
    quitAll({&b, &a});
}

TEST_F(ClassroomBoardRoomTest, ABoardDataFileLoadedWithSendingShowsOnTheOtherBoardAndWithoutStaysLocal) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const std::string file = files.filePath(QStringLiteral("板书.bs")).toStdString();
    auto a = join(kTeacherPhone);
    auto b = joinAt(kStudentBPhone, "1.5");
    onMainBoard(*a, {b.get()});
    // The file is written from A's own board, which is then emptied again through undo: the room holds
    // nothing of it.
    ASSERT_EQ(a->ask("draw 1000 1000 6000 5000 10").rfind("OK draw ", 0), 0u);
    place(*a, "text 2000 3000 kept words");
    place(*a, "shape 4 5000 2000 8000 4000");
    place(*a, "sticker 1 12000 6000");
    const QJsonObject made = waitBoard(*a, [](const QJsonObject& s) { return allPlaced(s, 3); });
    ASSERT_TRUE(allPlaced(made, 3));
    const std::string saved = a->ask("bsave " + file);
    ASSERT_EQ(saved.rfind("OK bsave ", 0), 0u);
    EXPECT_GT(std::atoi(saved.c_str() + 9), 0) << saved;
    for (int i = 0; i < 4; ++i) a->ask("cwtool " + std::to_string(kUndo));
    const QJsonObject empty = waitBoard(*b, [](const QJsonObject& s) { return strokes(s).empty() && items(s).isEmpty(); });
    ASSERT_TRUE(strokes(empty).empty() && items(empty).isEmpty());
    const QJsonObject emptyOnA = waitBoard(*a, [](const QJsonObject& s) { return strokes(s).empty() && items(s).isEmpty(); });
    ASSERT_TRUE(strokes(emptyOnA).empty() && items(emptyOnA).isEmpty());
    const uint32_t zid = roomOf(*a);
    ASSERT_NE(zid, 0u);
    // A's pointer travels with the pen strokes, one entry of the room's pen history a move: shown (and on B)
    // before the load, its next move follows the load below on the same channel.
    const auto pointerAt = [](int x) {
        return [x](const QJsonObject& s) {
            const QJsonObject p = s.value(QStringLiteral("pointer")).toObject();
            return p.value(QStringLiteral("shown")).toBool() &&
                   std::abs(p.value(QStringLiteral("x")).toInt() - x) <= 40;
        };
    };
    const auto pointerHidden = [](const QJsonObject& s) {
        return !s.value(QStringLiteral("pointer")).toObject().value(QStringLiteral("shown")).toBool();
    };
    EXPECT_EQ(a->ask("bpointer show"), "OK bpointer 0");
    EXPECT_EQ(a->ask("bpointer 4800 2700"), "OK bpointer 0");
    ASSERT_TRUE(pointerAt(4800)(waitBoard(*b, pointerAt(4800))));
    const size_t keys = room.kvCount(zid);
    const size_t pens = room.penHistory(zid);

    // Without sending: A shows the file's content as its own, the room and B get nothing of it.
    std::string loaded = a->ask("bload " + file + " 0");
    ASSERT_EQ(loaded.rfind("OK bload ", 0), 0u);
    EXPECT_GT(std::atoi(loaded.c_str() + 9), 0) << loaded;
    const QJsonObject localOnly = board(*a);
    ASSERT_EQ(strokes(localOnly).size(), 1u);
    ASSERT_EQ(items(localOnly).size(), 3);
    for (const QJsonValue& item : items(localOnly)) {
        EXPECT_EQ(item.toObject().value(QStringLiteral("creator")).toInt(), static_cast<int>(kA)) << text(item);
    }
    // What A sends after it reaches B, on each of A's channels (the pointer's move with the pen strokes, a
    // marker with the store's entries), and the room before B; the load before them reached neither.
    EXPECT_EQ(a->ask("bpointer 9600 5400"), "OK bpointer 0");
    const QJsonObject onB = waitBoard(*b, pointerAt(9600));
    passedOn(*a, kA, {b.get()});
    EXPECT_TRUE(strokes(onB).empty());
    EXPECT_TRUE(items(onB).isEmpty());
    EXPECT_EQ(room.kvCount(zid), keys);
    EXPECT_EQ(room.penHistory(zid), pens + 1) << "the pointer's move only";
    EXPECT_EQ(a->ask("bpointer hide"), "OK bpointer 0");
    ASSERT_TRUE(pointerHidden(waitBoard(*b, pointerHidden)));
    const size_t pensBeforeSending = room.penHistory(zid);

    // With sending (the board loaded again): B shows the same stroke and objects, all of them A's.
    loaded = a->ask("bload " + file + " 1");
    ASSERT_EQ(loaded.rfind("OK bload ", 0), 0u);
    EXPECT_GT(std::atoi(loaded.c_str() + 9), 0) << loaded;
    const QJsonObject onA = board(*a);
    ASSERT_EQ(strokes(onA).size(), 1u);
    ASSERT_EQ(items(onA).size(), 3);
    const QJsonObject shown = waitBoard(*b, [&](const QJsonObject& s) {
        return strokes(s) == strokes(onA) && sameItems(items(s), items(onA));
    });
    EXPECT_EQ(strokes(shown), strokes(onA));
    EXPECT_PRED2(sameItems, items(shown), items(onA));
    EXPECT_EQ(std::stoull(strokes(onA).at(0).substr(0, strokes(onA).at(0).find(' '))) & 0xFFFFFFFFu, kA);
    EXPECT_EQ(room.kvCount(zid), keys + 3);
    EXPECT_GT(room.penHistory(zid), pensBeforeSending);
    quitAll({&b, &a});
}

}  // namespace
