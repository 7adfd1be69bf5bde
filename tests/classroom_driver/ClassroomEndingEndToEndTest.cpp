// The host ends the class through the title bar: every member's window shows the class-end box, and the
// class's recording is left for its replay.
#include <gtest/gtest.h>

#include "ClassroomRecordingTest.h"

using namespace ClassroomTest;
using SkyvaneServers::CourseService;

namespace {

using ClassroomEndingEndToEndTest = ClassroomTest::ClassroomRecordingTest;

TEST_F(ClassroomEndingEndToEndTest, TheHostFinishesTheClassAndEveryMemberGetsTheClassEndBox) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    auto c = join("13800000003");
    ASSERT_TRUE(a->ok() && b->ok() && c->ok());
    // A student's title bar has no finish.
    EXPECT_EQ(b->ask("finish"), "OK finish 0");

    EXPECT_EQ(a->ask("finish"), "OK finish 2");
    for (DriverClient* d : {b.get(), c.get(), a.get()}) {
        EXPECT_TRUE(d->waitState(endedWithTheBox)) << d->transcript();
    }
    screenshot(*b, QStringLiteral("class-ended-student.png"));
    const QString file = recordedFile();
    EXPECT_FALSE(file.isEmpty()) << "the finished class's recording";
    EXPECT_GT(QFileInfo(file).size(), 0);

    // The box's confirmation closes each window.
    for (DriverClient* d : {b.get(), c.get()}) {
        EXPECT_EQ(d->ask("confirm"), "OK confirm 1");
        EXPECT_TRUE(d->waitState([](const QJsonObject& s) { return !s.value(QStringLiteral("window")).toBool(); }));
    }
    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

}  // namespace
