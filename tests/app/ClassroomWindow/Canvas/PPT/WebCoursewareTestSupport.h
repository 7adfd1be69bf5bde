#pragma once
// Shared fixture of the web courseware tests: the loopback service with the web courseware pages and the
// courseware files, a signed-in user, the session bridge over the recording fake facade with a chosen
// identity, and helpers that wait on real web views.
#include <gtest/gtest.h>
#include <parlo/ZoneFrameDefines.h>

#include <QString>
#include <QVariant>
#include <QWebEngineView>

#include "FakeZoneFrame.h"
#include "NetTestEnvironment.h"
#include "TempHome.h"
#include "TestWait.h"

namespace WebCoursewareTest {

// Time for the web engine to start a renderer and load a page, and for a script's answer.
constexpr int kPageLoadTimeoutMs = 60000;
constexpr int kScriptTimeoutMs = SkyvaneTest::kWaitMs;
constexpr quint32 kUid = 777;
extern const char* const kToken;

class WebCoursewareTest : public SkyvaneNetTest::NetTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The local member's identity (nullopt: outside a room).
    void setIdentity(std::optional<uint32_t> identity);
    // A page of the loopback service, with the token item the classroom's URLs carry.
    QString pageUrl(const char* path) const;
    // Runs script in the view's page and waits for its result.
    static QVariant eval(QWebEngineView* view, const QString& script);
    // Waits until the page's title is "ready" (its channel is up).
    static bool waitReady(QWebEngineView* view);
    static QStringList deckCalls(QWebEngineView* view);
    // The window as the screen shows it (a widget grab has no web pixels), as a PNG in the build's
    // web-display folder.
    static void savePicture(QWidget* window, const QString& name);
    // Every facade call of that name so far.
    size_t facadeCalls(const char* name) const;

    SkyvaneTest::TempHome home;
    SkyvaneTest::FakeZoneFrame* fake = nullptr;
};

}  // namespace WebCoursewareTest
