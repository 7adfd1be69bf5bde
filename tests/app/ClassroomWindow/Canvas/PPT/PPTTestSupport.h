#pragma once
// A slide deck view over the deck page of the loopback service.
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include "../PostedEvents.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"
#include "TestWait.h"
#include "WebCoursewareTestSupport.h"

namespace WebCoursewareTest {

class PPTViewTest : public WebCoursewareTest {
protected:
    static constexpr quint16 kDeckId = 12;

    void SetUp() override {
        WebCoursewareTest::SetUp();
        Lyn::CoursewareInfo info;
        info.id = kDeckId;
        info.type = Lyn::CW_SLIDES;
        info.converted_file_url = pageUrl("/local/web/deck/index.html?manual=1");
        view = std::make_unique<Lyn::PPTWebEngineView>(Lyn::ClassModeLive, info, nullptr);
        view->resize(640, 360);
        view->show();
    }
    void TearDown() override {
        view.reset();
        WebCoursewareTest::TearDown();
    }
    // Switches the view in and waits for the deck page to be up.
    bool open() {
        view->OnBringToFront();
        return view->webView() && waitReady(view->webView());
    }
    // The deck page takes these click counts and the view gets the deck's init message (total slides and
    // version); back once the view has all the counts.
    void deckInfo(int version, const QVector<int>& clicks) {
        QStringList counts;
        for (int c : clicks) counts << QString::number(c);
        eval(view->webView(), QStringLiteral("deck.clicks = [%1]; true").arg(counts.join(QLatin1Char(','))));
        Lyn::PPTWebEngineView::PPTInitInfo info;
        info.total_slides = clicks.size();
        info.version = version;
        view->OnPPTInitInfo(info);
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view->clickCounts() == clicks; }, kScriptTimeoutMs));
    }
    // The page's loading-end message.
    void loadingEnd() { view->OnRecvJSMsg(QStringLiteral("{\"type\":3}")); }
    // The deck announces itself: version, click counts, loading end.
    void deckLoaded(int version, const QVector<int>& clicks) {
        deckInfo(version, clicks);
        loadingEnd();
    }
    // Waits out a delay of ms that the view's last step set off: its timer, started first, has fired once
    // one started now for twice the delay has (twice, so a timer's rounding cannot swap them); what the
    // step posted has been delivered before.
    static void waitOutDelay(int ms) {
        ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
        bool passed = false;
        QObject context;
        QTimer::singleShot(2 * ms, &context, [&passed] { passed = true; });
        ASSERT_TRUE(SkyvaneTest::waitUntil([&passed] { return passed; }));
    }
    Lyn::PPTSyncCommand position(int slide, int step) {
        Lyn::PPTSyncCommand cmd;
        cmd.cw_id = kDeckId;
        cmd.slide = slide;
        cmd.step = step;
        return cmd;
    }

    std::unique_ptr<Lyn::PPTWebEngineView> view;
};

}  // namespace WebCoursewareTest
