// A shared screen region's colour change from the sharer's X screen to the viewer's screen, side by side on
// the same changes:
// - Product: the teacher A's classroom driver (the real class window), alone on an X server of its own,
//   shares a 640 x 360 region of it; the student B's classroom driver (on DISPLAY) shows it in the canvas's
//   shared-screen view. Timed from the moment the region's new colour is on A's X server (the fill, then
//   XSync) to the moment B's view has put a picture of that colour on B's screen: the first swap of B's
//   window after which the centre pixel of the view's picture area is that colour (B's "sharecolour").
// - Peer: the session library alone, two facade drivers: one on A's X server shares the same region with
//   the same screen recorder (start_local_video(1), start_screen_recorder), through the same loopback
//   video-channel server, to the other one's video player, whose only filter looks at each picture's centre.
//   Timed from the same moment to that filter's first picture of the new colour (its "RCOLOUR").
// B also stamps the arrival of each new colour from the session library ("sharearrive"), so the product's
// time splits into the library's part and the canvas's and view's (arrival until shown).
//
// Every process stamps with the machine's monotonic clock, so A's start and B's end compare. 60 changes
// every 500 ms (after 4 not counted), cycling through six clearly different colours; a picture counts as
// that colour when each channel is within 40 of it (the codec's error). p50 and p99 as counters (ms); the
// benchmark's time is the product path's. The canvas and view should add under a frame (33 ms) at p99.
// Needs an X display (DISPLAY, the xcb platform) as the class window does, and Xvfb for A's screen.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClassroomNetTest.h"
#include "NetBenchMain.h"
#include "XScreenPattern.h"

namespace {

constexpr int kWarmChanges = 4;
constexpr int kChanges = 60;
constexpr auto kPeriod = std::chrono::milliseconds(500);
// A change not shown within this long counts as lost.
constexpr auto kBudget = std::chrono::seconds(5);
constexpr int kTolerance = 40;
constexpr unsigned long kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
constexpr int kColourCount = static_cast<int>(sizeof kColours / sizeof kColours[0]);
// The region: the top-left 640 x 360 pixels of A's 1280 x 720 screen. The recorder counts rows from the
// screen's bottom, as the sharing window hands them over.
constexpr int kW = 640, kH = 360, kScreenH = 720;
// The peer's facade drivers in a room of their own on the same servers.
constexpr unsigned kPeerRoom = 4711, kPeerSender = 5001, kPeerViewer = 5002;
constexpr unsigned char kScreenPicture = 1;

using ClassroomTest::DriverClient;
using room_test::DriverProcess;

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool near(const std::string& name, unsigned long want) {
    const QColor got(QString::fromStdString(name));
    return got.isValid() && std::abs(got.red() - static_cast<int>((want >> 16) & 0xFF)) <= kTolerance &&
           std::abs(got.green() - static_cast<int>((want >> 8) & 0xFF)) <= kTolerance &&
           std::abs(got.blue() - static_cast<int>(want & 0xFF)) <= kTolerance;
}

// The stamp of the first line from `from` on that starts with `head` and names a colour near `want` (the
// last two words: "#rrggbb <ns>"); -1 when none comes within the budget.
qint64 shownAt(DriverProcess& d, const std::string& head, unsigned long want, size_t from) {
    const int at = d.waitFor(
        [&](const std::string& l) {
            if (l.rfind(head, 0) != 0) return false;
            const size_t space = l.rfind(' ');
            return space != std::string::npos && space >= 7 && near(l.substr(space - 7, 7), want);
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(kBudget), from);
    if (at < 0) return -1;
    const std::string line = d.lines()[static_cast<size_t>(at)];
    return std::stoll(line.substr(line.rfind(' ') + 1));
}

// The drivers and servers of one run, set up as the classroom driver tests set them up.
class ShareRoom : public ClassroomTest::ClassroomNetTest {
public:
    void TestBody() override {}
    bool start(std::string* why) {
        SetUpTestSuite();
        SetUp();
        screen = std::make_unique<SkyvaneTest::PrivateXvfb>();
        if (screen->name().isEmpty()) return fail(why, "Xvfb did not start");
        const QByteArray suiteDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", screen->name());
        a = join("13800000001");
        // The peer's sender captures the same screen.
        sender = facade(kPeerSender, "sender");
        qputenv("DISPLAY", suiteDisplay);
        b = join("13800000002");
        viewer = facade(kPeerViewer, "viewer");
        if (!a || !b || !a->ok() || !b->ok()) return fail(why, "the class members did not enter");
        if (!sender || !viewer) return fail(why, "the facade drivers did not enter");

        if (a->ask("share 0 0 " + std::to_string(kW) + " " + std::to_string(kH)) != "OK share 1")
            return fail(why, "A's share did not start");
        pattern = std::make_unique<ClassroomTest::PatternWindow>(screen->name(), 0, 0, kW, kH);
        if (!pattern->ok()) return fail(why, "no pattern window");
        pattern->fill(kColours[kColourCount - 1]);
        if (!waitShareView()) return fail(why, "B's view showed no picture");
        if (b->ask("sharewatch") != "OK sharewatch 1") return fail(why, "B's view has no picture area");

        const std::string from = std::to_string(kPeerSender) + " " + std::to_string(kScreenPicture);
        if (ask(*viewer, "colourwatch " + from) != "OK colourwatch 0" ||
            ask(*viewer, "videoplayer " + from) != "OK videoplayer 0")
            return fail(why, "the peer's player did not start");
        const size_t mark = sender->lineCount();
        if (ask(*sender, "localvideo 1") != "OK localvideo 0" ||
            sender->waitFor([](const std::string& l) { return l == "CB on_vch_start_record 1 0"; },
                            std::chrono::seconds(15), mark) < 0)
            return fail(why, "the peer's screen stream did not start");
        if (ask(*sender, "screen 0 " + std::to_string(kScreenH - kH) + " " + std::to_string(kW) + " " +
                             std::to_string(kH)) != "OK screen 0")
            return fail(why, "the peer's screen recorder did not start");
        if (viewer->waitPrefix("RCOLOUR ", std::chrono::seconds(30)) < 0) return fail(why, "the peer showed nothing");
        return true;
    }
    void stop() {
        for (auto* d : {&sender, &viewer}) {
            if (*d) {
                (*d)->send("leave");
                (*d)->finish();
            }
            d->reset();
        }
        if (a) a->quit();
        if (b) b->quit();
        a.reset();
        b.reset();
        pattern.reset();
        screen.reset();
        TearDown();
    }

    // One change to the i-th colour, as in `product` and `peer` (ns; -1 when lost) and B's arrival in
    // `arrival`; returns when the period from the change is over and both have it (or their budget ran out).
    void change(int i, qint64* product, qint64* peer, qint64* arrival) {
        const unsigned long colour = kColours[i % kColourCount];
        const size_t fromB = b->mark(), fromPeer = viewer->lineCount();
        pattern->fill(colour);
        const qint64 start = steadyNs();
        const qint64 shown = shownAt(b->process(), "sharecolour ", colour, fromB);
        const qint64 arrived = shownAt(b->process(), "sharearrive ", colour, fromB);
        const qint64 delivered = shownAt(*viewer, "RCOLOUR ", colour, fromPeer);
        *product = shown < 0 ? -1 : shown - start;
        *arrival = arrived < 0 ? -1 : arrived - start;
        *peer = delivered < 0 ? -1 : delivered - start;
        const qint64 left = start + std::chrono::nanoseconds(kPeriod).count() - steadyNs();
        if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    }

    std::unique_ptr<SkyvaneTest::PrivateXvfb> screen;
    std::unique_ptr<ClassroomTest::PatternWindow> pattern;
    std::unique_ptr<DriverClient> a, b;
    std::unique_ptr<DriverProcess> sender, viewer;

private:
    static bool fail(std::string* why, const char* what) {
        *why = what;
        return false;
    }
    static std::string ask(DriverProcess& d, const std::string& command) {
        const size_t from = d.lineCount();
        d.send(command);
        const int at = d.waitPrefix("OK " + command.substr(0, command.find(' ')) + ' ', std::chrono::seconds(15), from);
        return at < 0 ? std::string() : d.lines()[static_cast<size_t>(at)];
    }
    bool waitShareView() {
        for (int i = 0; i < 300; ++i) {
            const QJsonObject v = b->json("shareview", "SHAREVIEW ");
            if (v.value("view").toBool() && v.value("frames").toInt() >= 3) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // A facade driver (the session library alone) in the peer's room, on DISPLAY as it is now.
    std::unique_ptr<DriverProcess> facade(unsigned uid, const std::string& nick) {
        auto d = std::make_unique<DriverProcess>(PARLO_ZONEFRAME_DRIVER);
        if (!d->ok() || d->waitPrefix("READY", std::chrono::seconds(15)) < 0) return nullptr;
        if (ask(*d, "init") != "OK init 0") return nullptr;
        const QByteArray param = QByteArray(R"({"audio_server_ip":"127.0.0.1","audio_server_port":)") +
                                 QByteArray::number(room.port()) +
                                 R"(,"video_server_ip":"127.0.0.1","video_server_port":)" +
                                 QByteArray::number(vch.port()) + R"(,"token":")" +
                                 QByteArray("peer-token").toBase64() + R"(","stage_count":6})";
        const size_t from = d->lineCount();
        if (ask(*d, "enter " + std::to_string(uid) + " " + std::to_string(kPeerRoom) + " course-1 " + nick + " 0 - " +
                        param.toBase64().toStdString()) != "OK enter 0")
            return nullptr;
        if (d->waitFor([](const std::string& l) { return l == "CB on_vch_connect_notify 0"; }, std::chrono::seconds(15),
                       from) < 0)
            return nullptr;
        return d;
    }
};

double percentile(std::vector<qint64> v, double p) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return static_cast<double>(v[i]) / 1e6;
}

void BM_ShareRegionColourAToB(benchmark::State& state) {
    ShareRoom room;
    std::string why;
    if (!room.start(&why)) {
        room.stop();
        state.SkipWithError(why.c_str());
        return;
    }
    int i = 0;
    for (; i < kWarmChanges; ++i) {
        qint64 product = 0, peer = 0, arrival = 0;
        room.change(i, &product, &peer, &arrival);
    }
    std::vector<qint64> products, peers, arrivals, views;
    int lost = 0;
    for (auto _ : state) {
        qint64 product = 0, peer = 0, arrival = 0;
        room.change(i++, &product, &peer, &arrival);
        if (product < 0 || peer < 0) {
            ++lost;
            state.SetIterationTime(std::chrono::duration<double>(kBudget).count());
            continue;
        }
        products.push_back(product);
        peers.push_back(peer);
        if (arrival >= 0) {
            arrivals.push_back(arrival);
            views.push_back(product - arrival);
        }
        state.SetIterationTime(static_cast<double>(product) / 1e9);
    }
    room.stop();
    if (products.empty()) {
        state.SkipWithError("no change reached both viewers");
        return;
    }
    state.counters["product_p50_ms"] = percentile(products, 0.50);
    state.counters["product_p99_ms"] = percentile(products, 0.99);
    state.counters["peer_p50_ms"] = percentile(peers, 0.50);
    state.counters["peer_p99_ms"] = percentile(peers, 0.99);
    // What the canvas and the view add over the library alone.
    state.counters["added_p50_ms"] = percentile(products, 0.50) - percentile(peers, 0.50);
    state.counters["added_p99_ms"] = percentile(products, 0.99) - percentile(peers, 0.99);
    // The product's time in two: until B's session library hands the new colour over (the peer's
    // counterpart), and from there until B's view has put it on the screen.
    state.counters["arrival_p50_ms"] = percentile(arrivals, 0.50);
    state.counters["arrival_p99_ms"] = percentile(arrivals, 0.99);
    state.counters["view_p50_ms"] = percentile(views, 0.50);
    state.counters["view_p99_ms"] = percentile(views, 0.99);
    state.counters["lost"] = lost;
}
BENCHMARK(BM_ShareRegionColourAToB)->Iterations(kChanges)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return SkyvaneBench::runOnTheLoopbackServers(argc, argv);
}
