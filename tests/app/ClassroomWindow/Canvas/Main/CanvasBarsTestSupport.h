#pragma once

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTest>

#include "Base/Locale.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "TempHome.h"
#include "model/course/PCourseManager.h"

namespace CanvasBarsTest {

constexpr int kObserver = 3;
constexpr int kStudent = 6;
constexpr int kTeacher = 9;
constexpr int kAdmin = 12;

// The local member comes from the recording facade; the course's board setting from the room-connect
// reply, as in class.
class BarsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        SkyvaneTest::FakeZoneFrame::resetFactory();
        Lyn::ZoneFrameWrapper::DestroyInstance();
        ASSERT_TRUE(Lyn::ZoneFrameWrapper::GetInstance()->Init(home.path() + QStringLiteral("/logs")));
        fake = SkyvaneTest::FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        setIdentity(kTeacher);
        setBoard(0);
    }
    void TearDown() override {
        if (fake) fake->waitIdle();
        Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
        Lyn::ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
        PCourseManager::getInstance()->uninitialize();
    }
    void setIdentity(int identity) {
        Parlo::UserInfo me;
        me.uid = 777;
        me.identity = static_cast<uint32_t>(identity);
        me.nick_name = "me";
        fake->setLocalUser(me);
    }
    static void setBoard(int board) {
        QJsonObject conf{{QStringLiteral("course_id"), QStringLiteral("c1")}, {QStringLiteral("board"), board}};
        PCourseManager::getInstance()->updateCurrentCourse(QJsonObject{{QStringLiteral("course_conf"), conf}});
    }
    SkyvaneTest::TempHome home;
    SkyvaneTest::FakeZoneFrame* fake = nullptr;
};

// A press on a widget through its own event handler, without a window system: what a filter above
// it sees too.
inline void press(QWidget* widget) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace CanvasBarsTest
