/*
 * Runs the supervision list against a local peek server, from the course page through the
 * connection to the pixels in the cells. The course manager announces pages, the peeker service
 * turns them into connects and subscriptions, and the view stores the decoded pictures in its
 * delegate and paints them. Pictures arrive asynchronously, so the tests wait on conditions before
 * they compare. The login state and the scaling support are shared by the whole process and are
 * set up again for each fixture test. A last test feeds frames straight to the conversion
 * function, without a server.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}
#include <libyuv.h>

#include "PLogin/PLoginManager.h"
#include "PeekServer.h"
#include "SupervisionTestSupport.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "SupervisionWindow/Peeker/SupervisionPeekerService.h"
#include "SupervisionWindow/SupervisionListDelegate.h"
#include "SupervisionWindow/SupervisionListModel.h"
#include "SupervisionWindow/SupervisionListView.h"
#include "TestWait.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using namespace Lyn;
using namespace SkyvaneSupervisionTest;
using peek_test::PeekServer;
using SkyvaneTest::waitUntil;

namespace {

// Five hosts on a page of 24 cells leave 19 cells empty, so one page shows both kinds of cell.
constexpr int kHosts = 5;

// The thumbnail the list should show for a host: the server's H.264 picture decoded by libavcodec, then
// libyuv's I420ToARGB and box ARGBScale to the cell size.
QImage referencePicture(const std::vector<uint8_t>& h264) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx || avcodec_open2(ctx, codec, nullptr) != 0) return {};
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // libavcodec may read past the end of the packet data and requires zeroed padding there. The
    // packet size below still counts only the real bytes.
    std::vector<uint8_t> padded(h264);
    padded.resize(h264.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    pkt->data = padded.data();
    pkt->size = static_cast<int>(h264.size());
    QImage out;
    int got = avcodec_send_packet(ctx, pkt) == 0 ? avcodec_receive_frame(ctx, frame) : -1;
    // A decoder may hold a picture back to put frames in order. The null packet starts draining,
    // which makes it hand out the one it has.
    if (got != 0) {
        avcodec_send_packet(ctx, nullptr);
        got = avcodec_receive_frame(ctx, frame);
    }
    // Without a decoded picture the result stays a null image, which the caller asserts against
    // before comparing.
    if (got == 0) {
        const int w = frame->width, h = frame->height;
        QImage full(w, h, QImage::Format_ARGB32);
        // The line sizes can be larger than the width because of alignment, so they are passed on
        // instead of being computed from w.
        libyuv::I420ToARGB(frame->data[0], frame->linesize[0], frame->data[1], frame->linesize[1], frame->data[2],
                           frame->linesize[2], full.bits(), full.bytesPerLine(), w, h);
        out = QImage(160, 120, QImage::Format_ARGB32);
        libyuv::ARGBScale(full.constBits(), full.bytesPerLine(), w, h, out.bits(), out.bytesPerLine(), 160, 120,
                          libyuv::kFilterBox);
    }
    av_frame_free(&frame);
    // The packet only borrows the bytes of the vector and holds no buffer reference, so freeing it
    // leaves that memory to the vector.
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return out;
}

int maxChannelDifference(const QImage& a, const QImage& b) {
    // 256 is above any possible channel difference, so a wrong size fails every upper limit used
    // in these tests.
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Takes the largest single difference, not a sum: (10, 20, 30) against (12, 20, 25)
            // gives 5. Alpha is left out.
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

// Builds server, manager, service and view anew for each test. The service and the view receive
// plain pointers to the objects made before them, so the order of creation matters and TearDown
// goes the other way.
class SupervisionThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override {
        usePageSize24();
        // The login manager is a singleton, so its state is cleared before the test user signs in.
        // The uid 10001 is the viewer that the server later sees in the connect.
        PLoginManager::getInstance()->resetInfo();
        PLoginManager::getInstance()->updateLoginInfo(QByteArrayLiteral(R"({"uid":10001,"token":"t","phoneno":"1"})"));
        PeekServer::Config config;
        // Uid 1000 + n with room n matches what course(n) produces. If the two differed, the
        // server's pictures would belong to no course on the page.
        for (int n = 1; n <= kHosts; ++n) config.speakers.push_back({1000u + n, static_cast<uint32_t>(n)});
        config.interval_ms = 100;
        server = std::make_unique<PeekServer>(config);
        ASSERT_TRUE(server->start());
        manager = std::make_unique<SupervisionCourseManager>();
        service = std::make_unique<SupervisionPeekerService>(manager.get());
        view = std::make_unique<SupervisionListView>(manager.get(), service.get());
        // The grid with the list's left padding and a little room for the frame, as the window sizes it.
        view->resize(SupervisionScalingSupport::listViewWidth() + 2 * SupervisionScalingSupport::listViewPaddingLeft() + 8,
                     SupervisionScalingSupport::listViewHeight() + 8);
        view->show();
    }
    void TearDown() override {
        // Ends the peek session while the view still exists, so no thread of the client can
        // deliver a picture to a destroyed view.
        service->destroyService();
        view.reset();
        service.reset();
        manager.reset();
        server->stop();
        SupervisionScalingSupport::setAvailableGeometryProvider({});
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server->port()); }
    // A picture is looked up by host uid and room id together. This is the usual wait condition,
    // since it also proves that the connection is up.
    bool picturesOfAllHosts() const {
        for (int n = 1; n <= kHosts; ++n) {
            if (!view->listDelegate()->hasUserImage(1000u + n, n)) return false;
        }
        return true;
    }
    // visualRect works in viewport coordinates, so mouse events at this point have to go to the
    // viewport and not to the view.
    QPoint cellCenter(int row) const { return view->visualRect(view->listModel()->index(row)).center(); }

    std::unique_ptr<PeekServer> server;
    std::unique_ptr<SupervisionCourseManager> manager;
    std::unique_ptr<SupervisionPeekerService> service;
    std::unique_ptr<SupervisionListView> view;
};

TEST_F(SupervisionThumbnailTest, FiveHostsFiveCellsAndPlaceholders) {
    service->initHostInfo(address());
    manager->initPageMate(courses(kHosts));
    ASSERT_TRUE(waitUntil([&] { return picturesOfAllHosts(); }));
    const auto connects = server->connects();
    // One connect carries the whole page, with the speakers in course order, rather than one
    // connect for each host.
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].viewer, 10001u);
    EXPECT_EQ(connects[0].speakers, (std::vector<uint32_t>{1001, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(connects[0].access, std::string(PeekServer::kDefaultAccess));

    // The model has a row for every cell of the page, not only for the courses. IsCourseRole tells
    // the 5 filled rows from the 19 empty ones.
    ASSERT_EQ(view->listModel()->rowCount(), 24);
    int courseCells = 0;
    for (int r = 0; r < 24; ++r) courseCells += view->listModel()->index(r).data(SupervisionListModel::IsCourseRole).toBool();
    EXPECT_EQ(courseCells, kHosts);

    // Grabbed after all five pictures have arrived; an earlier shot could still show cells without
    // one.
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int n = 1; n <= kHosts; ++n) {
        SCOPED_TRACE(n);
        const QImage ref = referencePicture(server->thumbnail(1000u + n));
        ASSERT_FALSE(ref.isNull());
        const QImage stored = view->listDelegate()->userImage(1000u + n, n);
        // The limit of 2 leaves room for rounding differences between two decoding and scaling
        // paths.
        EXPECT_LE(maxChannelDifference(stored, ref), 2);
        // The cell shows it (above the nick name).
        const QRect cell = view->visualRect(view->listModel()->index(n - 1));
        // Compares the top 80 of the cell's 120 rows, since the text drawn lower down is not part
        // of the reference picture.
        EXPECT_LE(maxChannelDifference(shot.copy(cell.x(), cell.y(), 160, 80), ref.copy(0, 0, 160, 80)), 2);
    }
    // Hosts differ, so their pictures do.
    EXPECT_GT(maxChannelDifference(view->listDelegate()->userImage(1001, 1), view->listDelegate()->userImage(1002, 2)), 10);
    // Empty cells show the empty-cell picture.
    const QImage empty = QImage(QStringLiteral(":/Image/Supervision/bg_default.png")).convertToFormat(QImage::Format_ARGB32);
    // Row 23 is the last cell of the 6 x 4 grid: 23 = 3 * 6 + 5, the fourth row and sixth column.
    const QRect last = view->visualRect(view->listModel()->index(23));
    ASSERT_TRUE(view->viewport()->rect().contains(last)) << "the page fits the grid: 6 x 4";
    EXPECT_LE(maxChannelDifference(shot.copy(last.x(), last.y(), 160, 120), empty), 2);
    EXPECT_TRUE(shot.save(SkyvaneSupervisionTest::pictureFile(QStringLiteral("supervision-list.png"))));
}

TEST_F(SupervisionThumbnailTest, SubscriptionsFollowThePages) {
    service->initHostInfo(address());
    // With 24 cells to a page, 30 courses give one full page and a second one with c25 to c30.
    manager->initPageMate(courses(30));
    ASSERT_TRUE(waitUntil([&] { return picturesOfAllHosts(); }));
    manager->gotoPrevPage();  // page 2: courses 25 to 30
    // Waiting here keeps the two subscriptions apart, so that subs[0] is surely the page change
    // and subs[1] the added course.
    ASSERT_TRUE(waitUntil([&] { return server->subscribes().size() == 1; }));
    WebSocketJobDispatcher::getInstance()->dispatch(WS_MSG_SUPERVISION_COURSE_ADDED, jsonOf(course(31)));
    ASSERT_TRUE(waitUntil([&] { return server->subscribes().size() == 2; }));
    const auto subs = server->subscribes();
    EXPECT_TRUE(subs[0].flush);
    EXPECT_EQ(subs[0].speakers, (std::vector<uint32_t>{1025, 1026, 1027, 1028, 1029, 1030}));
    // A page change replaces the subscription and sets flush; an added course does not. Both
    // messages list all hosts of the page: the second has the six from before plus 1031.
    EXPECT_FALSE(subs[1].flush);
    EXPECT_EQ(subs[1].speakers.size(), 7u);
    EXPECT_EQ(subs[1].speakers.back(), 1031u);
    // The first page's pictures stay (the previous page's hosts) after one move.
    EXPECT_TRUE(view->listDelegate()->hasUserImage(1001, 1));
    // From the second page this leads back to the first, and the next call returns to the second.
    manager->gotoNextPage();
    manager->gotoPrevPage();
    // Two moves later the hosts of page 1 are the previous page's again: kept.
    EXPECT_TRUE(view->listDelegate()->hasUserImage(1001, 1));
}

TEST_F(SupervisionThumbnailTest, StopShowsTheNoPictureImage) {
    service->initHostInfo(address());
    manager->initPageMate(courses(kHosts));
    ASSERT_TRUE(waitUntil([&] { return picturesOfAllHosts(); }));
    // The spy has to exist before the stop is sent, or the signal could be missed.
    QSignalSpy stopped(service.get(), &SupervisionPeekerService::singleUserPeekStopped);
    server->sendStop(1003);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }));
    EXPECT_EQ(stopped.at(0).at(0).toUInt(), 1003u);
    EXPECT_EQ(stopped.at(0).at(1).toUInt(), 3u);
    // Waits for the delegate separately, so the test does not depend on whether the view or the
    // spy handles the signal first.
    ASSERT_TRUE(waitUntil([&] { return !view->listDelegate()->hasUserImage(1003, 3); }));
    // The server streams it no more: a later picture of another host comes, none of it.
    const qint64 other = view->listDelegate()->userImage(1002, 2).cacheKey();
    // A new cache key means that a newer image has replaced the stored one. It shows that the
    // stream went on after the stop, which gives the check on host 1003 its weight.
    ASSERT_TRUE(waitUntil([&] { return view->listDelegate()->userImage(1002, 2).cacheKey() != other; }));
    EXPECT_FALSE(view->listDelegate()->hasUserImage(1003, 3));
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage none = QImage(QStringLiteral(":/Image/Camera/bg_leave_bg_black.png")).convertToFormat(QImage::Format_ARGB32);
    const QRect cell = view->visualRect(view->listModel()->index(2));
    // The no-picture image at its own size, centred in the cell over the list's background (the nick name
    // lies below the compared part).
    QImage expected(160, 120, QImage::Format_ARGB32);
    // The corner pixel stands for the background colour, which works as long as the centred image
    // does not reach the corner of the cell.
    expected.fill(shot.pixel(cell.topLeft()));
    {
        // The block ends the painter before the image is read for the comparison.
        QPainter painter(&expected);
        painter.drawImage((160 - none.width()) / 2, (120 - none.height()) / 2, none);
    }
    EXPECT_LE(maxChannelDifference(shot.copy(cell.x(), cell.y(), 160, 90), expected.copy(0, 0, 160, 90)), 2);
    EXPECT_TRUE(view->listDelegate()->hasUserImage(1002, 2));
}

TEST_F(SupervisionThumbnailTest, PageBeforeTheAddressConnectsOnItsArrival) {
    // The page comes first here and the address later, the reverse of the other tests. The service
    // has to remember the page until it can connect.
    manager->initPageMate(courses(3));
    // The service connects as it is told, at once: it was not told.
    EXPECT_FALSE(service->isConnected());
    EXPECT_TRUE(server->connects().empty());
    service->initHostInfo(QStringLiteral("127.0.0.1"));  // not an address: still waiting
    EXPECT_FALSE(service->isConnected());
    service->initHostInfo(address());
    // The connect call is made inside initHostInfo, so the state can be read at once. The server
    // notices it on its own side later, hence the wait that follows.
    EXPECT_TRUE(service->isConnected());
    ASSERT_TRUE(waitUntil([&] { return server->connects().size() == 1; }));
    EXPECT_EQ(server->connects()[0].speakers, (std::vector<uint32_t>{1001, 1002, 1003}));
    EXPECT_EQ(service->peekHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(service->peekPort(), server->port());
}

TEST_F(SupervisionThumbnailTest, FailedConnectIsTriedAgain) {
    // Signed out: the peek client refuses a connect without a viewer uid.
    PLoginManager::getInstance()->resetInfo();
    service->initHostInfo(address());
    manager->initPageMate(courses(2));
    EXPECT_FALSE(service->isConnected());
    PLoginManager::getInstance()->updateLoginInfo(QByteArrayLiteral(R"({"uid":10001,"token":"t","phoneno":"1"})"));
    // An added course makes the service try again. The new connect names the whole page, the two
    // earlier hosts as well as the added one, so the failed attempt lost nothing.
    WebSocketJobDispatcher::getInstance()->dispatch(WS_MSG_SUPERVISION_COURSE_ADDED, jsonOf(course(3)));
    EXPECT_TRUE(service->isConnected());
    ASSERT_TRUE(waitUntil([&] { return server->connects().size() == 1; }));
    EXPECT_EQ(server->connects()[0].speakers, (std::vector<uint32_t>{1001, 1002, 1003}));

    // An address the peek client cannot take leaves the framework free for the next one.
    service->destroyService();
    // The text has the host:port form, unlike the bare address in the previous test, so it gets as
    // far as the peek client, which then refuses the host of 300 characters.
    service->initHostInfo(QString(300, QLatin1Char('h')) + QStringLiteral(":7"));
    manager->gotoPrevPage();
    EXPECT_FALSE(service->isConnected());
    service->initHostInfo(address());
    EXPECT_TRUE(service->isConnected());
    // The count of 2 includes the connect made before destroyService. The refused address adds
    // none.
    ASSERT_TRUE(waitUntil([&] { return server->connects().size() == 2; }));
}

TEST_F(SupervisionThumbnailTest, EmptyFirstPageMakesNoPeekClient) {
    service->initHostInfo(address());
    manager->initPageMate({});
    // A connect is made at once when a page asks for one.
    EXPECT_FALSE(service->isConnected());
    // The first course on an empty page is what triggers the connection; the address alone is not
    // enough.
    WebSocketJobDispatcher::getInstance()->dispatch(WS_MSG_SUPERVISION_COURSE_ADDED, jsonOf(course(1)));
    EXPECT_TRUE(service->isConnected());
    ASSERT_TRUE(waitUntil([&] { return server->connects().size() == 1; }));
}

TEST_F(SupervisionThumbnailTest, PressesAndCursor) {
    // No address is given, so no picture comes. Clicks and the cursor depend on the course data
    // alone.
    manager->initPageMate(courses(kHosts));
    QSignalSpy selected(view.get(), &SupervisionListView::courseSelected);
    QTest::mouseMove(view->viewport(), cellCenter(1));
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCenter(1));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), QStringLiteral("c2"));
    QTest::mouseMove(view->viewport(), cellCenter(10));
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    // Row 10 lies beyond the five courses, so the click must not be reported and the count stays
    // at 1.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCenter(10));
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(SupervisionThumbnailTest, NoWriteAfterDestroyService) {
    // Atomic because the direct connection below runs the lambda in the thread that emits, which
    // need not be the test's own.
    std::atomic<int> writes{0};
    QObject::connect(view.get(), &SupervisionListView::writeImage, view.get(), [&] { writes++; }, Qt::DirectConnection);
    service->initHostInfo(address());
    manager->initPageMate(courses(kHosts));
    ASSERT_TRUE(waitUntil([&] { return writes.load() >= 10; }));
    // The peek client's session (its threads with it) has ended when destroyService returns; what it
    // posted before is delivered here.
    service->destroyService();
    // The count is read before the event loop runs again. Events still in the queue may then be
    // delivered, but they must not cause a new write.
    const int after = writes.load();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.load(), after);
    EXPECT_FALSE(service->isConnected());
}

TEST(SupervisionListFrames, BadFramesAreDropped) {
    // Plane sizes of a 64 x 48 I420 frame: full size for luma, half in both directions for the two
    // chroma planes. The frame only points at these vectors.
    std::vector<uint8_t> y(64 * 48, 100), u(32 * 24, 128), v(32 * 24, 128);
    Parlo::VideoFrame good;
    good.data_y = y.data();
    good.data_u = u.data();
    good.data_v = v.data();
    good.width = 64;
    good.height = 48;
    good.stride_y = 64;
    good.stride_u = good.stride_v = 32;
    EXPECT_EQ(SupervisionListView::convertFrame(good, QSize(160, 120)).size(), QSize(160, 120));
    Parlo::VideoFrame exact = good;
    // A target equal to the source size needs no scaling and must work as well.
    EXPECT_EQ(SupervisionListView::convertFrame(exact, QSize(64, 48)).size(), QSize(64, 48));
    struct Case {
        const char* name;
        std::function<void(Parlo::VideoFrame&)> spoil;
    };
    const Case cases[] = {
        {"zero width", [](Parlo::VideoFrame& f) { f.width = 0; }},
        {"huge height", [](Parlo::VideoFrame& f) { f.height = 100000; }},
        {"no u plane", [](Parlo::VideoFrame& f) { f.data_u = nullptr; }},
        {"short luma stride", [](Parlo::VideoFrame& f) { f.stride_y = 63; }},
        {"short chroma stride", [](Parlo::VideoFrame& f) { f.stride_v = 31; }},
        {"negative stride", [](Parlo::VideoFrame& f) { f.stride_u = -32; }},
    };
    for (const Case& c : cases) {
        // Starts from a fresh copy, so that exactly one field is wrong in each case. The strides
        // of 63 and 31 are one byte short of the 64 and 32 that the width needs.
        Parlo::VideoFrame f = good;
        c.spoil(f);
        EXPECT_TRUE(SupervisionListView::convertFrame(f, QSize(160, 120)).isNull()) << c.name;
    }
}

}  // namespace
