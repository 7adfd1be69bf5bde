// Course cards against the loopback service: two cards of one teacher fetch the photo once and both show
// it; a photo already on disk is shown without a fetch; the hover shadow goes back to rest.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

#include "Common/core/PPathManager.h"
#include "Common/ui/CustomAroundShadowEffect.h"
#include "Common/ui/RoundImgLabel.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxFactory.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpper.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxWidget.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"
#include "TestWait.h"
#include "UiTestSupport.h"

using namespace Lyn;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// A real PNG, because the cards have to decode it before they can show it. The format is named in
// save() since a buffer has no file name to take it from.
QByteArray png() {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The id is also used as the name. An empty url gives a course without a photo, for tests that
// should send no request.
QSharedPointer<CourseInfoObject> courseWithPhoto(const QString& id, const QString& url) {
    CourseInfo info;
    info.course_id = id;
    info.course_name = id;
    info.teacher_info.photo_url = url;
    info.teacher_info.nick_name = QStringLiteral("王芳");
    return QSharedPointer<CourseInfoObject>::create(info);
}

class CourseInfoBoxNetTest : public SkyvaneNetTest::NetTest {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    void SetUp() override {
        // This override replaces the SetUp of the base class, so it has to be called here, before
        // the login and the user folder are set.
        NetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(R"({"uid":10001,"token":"t","phoneno":"13800000001"})");
        PPathManager::getInstance()->setUserId(QStringLiteral("13800000001"));
    }
};

}  // namespace

TEST_F(CourseInfoBoxNetTest, TwoCardsOfOneTeacherFetchThePhotoOnce) {
    const QByteArray picture = png();
    service().on("GET", "/photos/wang.png",
                 [&](const ServedRequest&) { return ServedReply::raw(200, picture, "image/png").throttled(200, 20); });
    const QString url = service().url("/photos/wang.png");
    // A file left from an earlier run would be shown from disk, and the request count below would
    // be 0 instead of 1.
    QFile::remove(CourseInfoBoxWidget::teacherPhotoPath(url));
    QWidget parent;
    // Both cards are made before the event loop runs, so the second one asks while the first one's
    // transfer is still open. That is the case in which a second request could slip out.
    auto* a = CourseInfoBoxFactory::createInfoBoxByKind(courseWithPhoto("a", url), 0, &parent);
    auto* b = CourseInfoBoxFactory::createInfoBoxByKind(courseWithPhoto("b", url), 0, &parent);
    const QString path = CourseInfoBoxWidget::teacherPhotoPath(url);
    // The key stays empty until a photo has been set, so this waits for both cards and not just
    // for the one that asked first.
    ASSERT_TRUE(waitUntil(
        [&] { return !a->upper()->photo()->currentKey().isEmpty() && !b->upper()->photo()->currentKey().isEmpty(); }));
    EXPECT_EQ(service().requestsTo("/photos/wang.png").size(), 1);
    // Equal keys mean that both labels show the same picture. The key contains the file path,
    // which ties it to the file on disk.
    EXPECT_EQ(a->upper()->photo()->currentKey(), b->upper()->photo()->currentKey());
    EXPECT_TRUE(a->upper()->photo()->currentKey().contains(path));
    EXPECT_EQ(SkyvaneTest::readFile(path), picture);

    // On disk already: a third card shows it without a fetch.
    auto* c = CourseInfoBoxFactory::createInfoBoxByKind(courseWithPhoto("c", url), 0, &parent);
    // Checked without waiting: a photo on disk is set while the card is being built.
    EXPECT_TRUE(c->upper()->photo()->currentKey().contains(path));
    // Gives a needless request the time to arrive; without this wait the count could still be 1
    // simply because it was read too early.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(service().requestsTo("/photos/wang.png").size(), 1);
}

TEST_F(CourseInfoBoxNetTest, TheHoverShadowGoesBackToRest) {
    QWidget parent;
    // No photo url, so nothing is fetched and the shadow is the one thing that changes.
    auto* card = CourseInfoBoxFactory::createInfoBoxByKind(courseWithPhoto("a", QString()), 0, &parent);
    parent.show();
    EXPECT_EQ(card->shadow()->distance(), 0.0);
    EXPECT_EQ(card->shadow()->blurRadius(), 4.0);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(card, &enter);
    // The event is handled at once but the shadow moves over time, so its end value has to be
    // waited for. Hovering takes the distance from 0 to 3 and the blur from 4 to 20; leaving takes
    // both back.
    ASSERT_TRUE(waitUntil([&] { return card->shadow()->distance() == 3.0; }));
    EXPECT_EQ(card->shadow()->blurRadius(), 20.0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    ASSERT_TRUE(waitUntil([&] { return card->shadow()->distance() == 0.0; }));
    EXPECT_EQ(card->shadow()->blurRadius(), 4.0);
    // The offset at rest is (0, 2) even with a distance of 0, so the two are separate values.
    EXPECT_EQ(card->shadow()->offset(), QPoint(0, 2));
}
