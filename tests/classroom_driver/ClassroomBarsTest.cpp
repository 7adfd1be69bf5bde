// The canvas's bars in two class windows (two classroom drivers) through the loopback servers: the
// teacher's pen choices in the toolbar reach the student's board with the stroke, an authorised student
// gets the whole tool set, and the bottom bar's hand-up button sends one raised hand per lock.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <string>

#include "ClassroomNetTest.h"

using ClassroomTest::DriverClient;
using SkyvaneServers::AccountService;

namespace {

constexpr unsigned kA = AccountService::kDemoTeacherUid;
constexpr unsigned kB = AccountService::kDemoStudentUid1;
const std::string sB = std::to_string(kB);
constexpr int kPen = 2;
constexpr unsigned kAuthBit = 16;

// The first stroke of uid: {"uid", "id", "width", "color"}; empty when none.
QJsonObject styleOf(const QJsonObject& state, unsigned uid) {
    for (const auto& s : state.value(QStringLiteral("strokeStyles")).toArray()) {
        if (static_cast<unsigned>(s.toObject().value(QStringLiteral("uid")).toDouble()) == uid) return s.toObject();
    }
    return {};
}

bool toolbarShows(const QJsonObject& state, std::initializer_list<int> ids) {
    const QJsonObject bar = state.value(QStringLiteral("toolbar")).toObject();
    if (!bar.value(QStringLiteral("visible")).toBool()) return false;
    const QJsonArray shown = bar.value(QStringLiteral("buttons")).toArray();
    return std::all_of(ids.begin(), ids.end(), [&](int id) { return shown.contains(QJsonValue(id)); });
}

size_t countLines(DriverClient& d, const std::string& line) {
    const auto& lines = d.process().lines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

bool handupEnabled(const QJsonObject& state) {
    for (const auto& b : state.value(QStringLiteral("bottombar")).toObject().value(QStringLiteral("buttons")).toArray()) {
        if (b.toObject().value(QStringLiteral("id")).toInt() == 1) return b.toObject().value(QStringLiteral("enabled")).toBool();
    }
    return false;
}

using ClassroomBarsTest = ClassroomTest::ClassroomNetTest;

TEST_F(ClassroomBarsTest, TheTeachersPenChoicesTravelWithTheStrokeAndAnAuthorisedStudentDrawsBack) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());
    EXPECT_EQ(a->ask("cwclick 1"), "OK cwclick 1");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) {
        return s.value(QStringLiteral("courseware")).toObject().value(QStringLiteral("display")).toInt() == 1;
    }));

    // Ctrl+P takes the pen; the pen box's width 8 and blue set what the pen writes with.
    EXPECT_EQ(a->ask("key Ctrl+P"), "OK key Ctrl+P " + std::to_string(kPen));
    EXPECT_EQ(a->ask("box PenBoxView button8"), "OK box 1");
    EXPECT_EQ(a->ask("box PenBoxView color#3381FF"), "OK box 1");
    const QJsonObject pen = a->state().value(QStringLiteral("pen")).toObject();
    EXPECT_EQ(pen.value(QStringLiteral("width")).toInt(), 8);
    EXPECT_EQ(pen.value(QStringLiteral("color")).toString(), QStringLiteral("#3381ff"));
    EXPECT_EQ(a->state().value(QStringLiteral("toolbar")).toObject().value(QStringLiteral("current")).toInt(), kPen);

    ASSERT_EQ(a->ask("draw 2000 2000 8000 4000 30").rfind("OK draw ", 0), 0u);
    const QJsonObject drawn = styleOf(a->state(), kA);
    ASSERT_FALSE(drawn.isEmpty()) << a->transcript();
    EXPECT_EQ(drawn.value(QStringLiteral("color")).toString(), QStringLiteral("#3381ff"));
    EXPECT_TRUE(b->waitState([&](const QJsonObject& s) {
        const QJsonObject got = styleOf(s, kA);
        return got.value(QStringLiteral("color")).toString() == QStringLiteral("#3381ff") &&
               std::abs(got.value(QStringLiteral("width")).toDouble() - drawn.value(QStringLiteral("width")).toDouble()) < 0.5;
    })) << "teacher's stroke width " << drawn.value(QStringLiteral("width")).toDouble();
    // The width the box chose, not the default 4, in the board's own scale.
    EXPECT_GT(drawn.value(QStringLiteral("width")).toDouble(), 4.5);

    // A student without rights has no toolbar; once authorised, every drawing tool and undo/redo.
    EXPECT_FALSE(b->state().value(QStringLiteral("toolbar")).toObject().value(QStringLiteral("visible")).toBool());
    EXPECT_EQ(a->ask("ctl " + sB + " 1 " + std::to_string(kAuthBit)), "OK ctl 0");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return toolbarShows(s, {0, 1, 2, 3, 4, 5, 6, 700, 701}); }));
    EXPECT_EQ(b->ask("key Ctrl+P"), "OK key Ctrl+P " + std::to_string(kPen));
    ASSERT_EQ(b->ask("draw 3000 6000 9000 7000 30").rfind("OK draw ", 0), 0u);
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return !styleOf(s, kB).isEmpty(); })) << b->transcript();
    EXPECT_EQ(a->quit(), 0);
    EXPECT_EQ(b->quit(), 0);
}

TEST_F(ClassroomBarsTest, TwoQuickHandUpPressesRaiseOneHand) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());
    const std::string raised = "handup " + sB;
    // A lock that outlasts any run: both presses land inside it; the test ends it below.
    EXPECT_EQ(b->ask("handuplock 3600000"), "OK handuplock 3600000");
    EXPECT_EQ(b->ask("bbpress 1"), "OK bbpress 1");
    EXPECT_EQ(b->ask("bbpress 1"), "OK bbpress 1");
    ASSERT_GE(a->find(raised), 0);
    // A second hand would have come before B's later message.
    passedOn(*b, kB, {a.get()});
    EXPECT_EQ(countLines(*a, raised), 1u) << a->transcript();

    // Once the lock ends, the button raises the hand again.
    EXPECT_EQ(b->ask("handuplock 1"), "OK handuplock 1");
    EXPECT_TRUE(b->waitState(handupEnabled));
    const size_t from = a->mark();
    EXPECT_EQ(b->ask("bbpress 1"), "OK bbpress 1");
    EXPECT_GE(a->find(raised, from), 0);
    EXPECT_EQ(a->quit(), 0);
    EXPECT_EQ(b->quit(), 0);
}

}  // namespace
