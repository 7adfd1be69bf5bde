/*
 * Gives each device test a session bridge that talks to a recording fake instead of the real
 * library. SetUp builds the bridge anew, fetches the fake that Init brought into being and puts
 * the shared settings into a known state. Tests then drive widgets and read the fake's recorded
 * calls or the toasts' texts. TearDown removes left-over toasts, then the bridge, then resets the
 * fake's factory.
 */
#pragma once
// A session bridge over a fresh recording fake facade with device tables, and helpers for the device
// tests' toasts and settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include "Base/Locale.h"
#include "Common/GlobalConfig.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/ToastWidget.h"
#include "FakeZoneFrame.h"
#include "TestWait.h"
#include "UiTestSupport.h"

namespace DeviceTest {

using SkyvaneTest::FakeZoneFrame;

class DeviceFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Drops a bridge left by an earlier test, so that Init below works on a new instance.
        Lyn::ZoneFrameWrapper::DestroyInstance();
        FakeZoneFrame::resetFactory();
        ASSERT_TRUE(Lyn::ZoneFrameWrapper::GetInstance()->Init(dir.path()));
        fake = FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        Lyn::GlobalConfig& config = Lyn::GlobalConfig::GetInstance();
        config.SetSelectMic(QString());
        config.SetSelectSpeaker(QString());
        config.SetSelectCamera(QString());
        config.SetDevsDetectedFlag(0);
        config.SetEnableFaceBeauty(false);
        config.SetEnableFaceMirror(true);
    }

    void TearDown() override {
        // The loop runs over a returned copy of the list, so deleting widgets inside it is
        // allowed.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Lyn::ToastWidget*>(w)) delete w;
        }
        Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
        Lyn::ZoneFrameWrapper::DestroyInstance();
        FakeZoneFrame::resetFactory();
    }

    size_t count(const std::string& name) const { return fake->callsNamed(name).size(); }

    // Every toast text shown over `window` since it was built.
    static QStringList toasts(QWidget* window) {
        QStringList out;
        for (Lyn::ToastWidget* toast : window->findChildren<Lyn::ToastWidget*>()) out << toast->label()->text();
        return out;
    }

    QTemporaryDir dir;
    // Not owned: the fixture never deletes it, and it must not be used after TearDown.
    FakeZoneFrame* fake = nullptr;
};

}  // namespace DeviceTest
