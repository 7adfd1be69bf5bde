// A slide turn between two class members, each a classroom driver (the real class window) of its own,
// through the loopback service and room servers: from the teacher A's board "next" to the student B's
// page reporting the new slide. Beside it, in the same run and turn by turn, its floor: A's slide state
// written to the room's key-value store until B's notice of that key, plus one bare GotoStep in B's page
// until the page reports it. The turn takes that path twice in pages (A's page moves and reports before
// A publishes), so the floor counts one page round where the turn has two.
//
// Both drivers print the machine's monotonic clock, so A's start and B's end compare. 200 turns (after 5
// not counted) over a served deck of 206 slides without clicks; p50 and p99 as counters (ms), and the
// benchmark's time is the turn's. Needs an X display (DISPLAY) as the class window does.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ClassroomNetTest.h"
#include "NetBenchMain.h"
#include "WebCoursewarePages.h"

#include <unistd.h>

namespace {

constexpr int kWarmTurns = 5;
constexpr int kTurns = 200;
constexpr unsigned kFloorKey = 900;  // no courseware of this id is open

using ClassroomTest::DriverClient;

// The drivers and servers of one run, set up as the classroom driver tests set them up.
class SlideRoom : public ClassroomTest::ClassroomNetTest {
public:
    void TestBody() override {}
    bool start() {
        SetUpTestSuite();
        SetUp();
        if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QT_QUICK_BACKEND", "software");
        QStringList clicks;
        for (int i = 0; i < kWarmTurns + kTurns + 1; ++i) clicks << QStringLiteral("0");
        const QByteArray page = SkyvaneServers::WebCoursewarePages::slidePlayer();
        service().on("GET", "/files/turns/index.html", [page](const SkyvaneServers::ServedRequest&) {
            return SkyvaneServers::ServedReply::raw(200, page, "text/html");
        });
        const std::string deck =
            service().url(QStringLiteral("/files/turns/index.html?clicks=") + clicks.join(QLatin1Char(','))).toStdString();
        a = join("13800000001");
        b = join("13800000002");
        if (!a || !b || !a->ok() || !b->ok()) return false;
        if (a->ask("cwopen turns.pptx " + deck + " " + deck) != "OK cwopen 1") return false;
        for (DriverClient* d : {a.get(), b.get()}) {
            if (!waitSlide(*d, 1)) return false;
        }
        return b->ask("slidewatch") == "OK slidewatch 1" && b->ask("kvwatch " + std::to_string(kFloorKey)) == "OK kvwatch";
    }
    void stop() {
        if (a) a->quit();
        if (b) b->quit();
        a.reset();
        b.reset();
        TearDown();
    }

    // One turn: A's start and B's report of slide `to`, in ns of the monotonic clock; -1 when none came.
    qint64 turn(int to) {
        // A's own page has reported where it is (its last step's script finished), as before a user's click.
        if (!waitSlide(*a, to - 1)) return -1;
        const size_t from = b->mark();
        const std::string answer = a->ask("slideturn");
        if (answer.rfind("OK slideturn 1 ", 0) != 0) return -1;
        const qint64 start = std::stoll(answer.substr(15));
        const int at = b->findPrefix("slidepos " + std::to_string(to) + " 0 ", from);
        if (at < 0) return -1;
        const std::string line = b->process().lines()[static_cast<size_t>(at)];
        return std::stoll(line.substr(line.rfind(' ') + 1)) - start;
    }
    // The floor at slide `at` (where both already are): A's key write to B's notice plus B's bare page round.
    qint64 floor(int at, qint64* kvPart = nullptr) {
        const size_t from = b->mark();
        const std::string answer = a->ask("kvturn " + std::to_string(kFloorKey) + " " + std::to_string(at) + " 0");
        if (answer.rfind("OK kvturn 0 ", 0) != 0) return -1;
        const qint64 start = std::stoll(answer.substr(12));
        const int note = b->findPrefix("kvnote " + std::to_string(kFloorKey) + " ", from);
        if (note < 0) return -1;
        const std::string line = b->process().lines()[static_cast<size_t>(note)];
        const qint64 kv = std::stoll(line.substr(line.rfind(' ') + 1)) - start;
        if (kvPart) *kvPart = kv;
        const size_t pageFrom = b->mark();
        b->send("slidefloor " + std::to_string(at) + " 0");
        const int round = b->findPrefix("FLOOR ", pageFrom);
        if (round < 0) return -1;
        const qint64 page = std::stoll(b->process().lines()[static_cast<size_t>(round)].substr(6));
        return page < 0 ? -1 : kv + page;
    }

    std::unique_ptr<DriverClient> a, b;

private:
    static bool waitSlide(DriverClient& d, int slide) {
        for (int i = 0; i < 300; ++i) {
            const size_t from = d.mark();
            d.send("slidedump");
            const int at = d.findPrefix("SLIDE ", from);
            if (at < 0) return false;
            const std::string line = d.process().lines()[static_cast<size_t>(at)];
            if (line.find(" slide=" + std::to_string(slide) + " ") != std::string::npos &&
                line.find(" loaded=1 ") != std::string::npos)
                return true;
            usleep(100 * 1000);
        }
        return false;
    }
};

double percentile(std::vector<qint64> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return static_cast<double>(v[i]) / 1e6;
}

void BM_SlideTurnAToB(benchmark::State& state) {
    SlideRoom room;
    if (!room.start()) {
        room.stop();
        state.SkipWithError("the class members did not get onto the deck");
        return;
    }
    int slide = 1;
    for (int i = 0; i < kWarmTurns; ++i) {
        if (room.turn(++slide) < 0 || room.floor(slide) < 0) {
            room.stop();
            state.SkipWithError("a warm-up turn did not arrive");
            return;
        }
    }
    std::vector<qint64> turns, floors, kvs, pages;
    for (auto _ : state) {
        const qint64 t = room.turn(++slide);
        qint64 kv = 0;
        const qint64 f = t < 0 ? -1 : room.floor(slide, &kv);
        if (t < 0 || f < 0) {
            state.SkipWithError("a turn did not arrive");
            break;
        }
        turns.push_back(t);
        floors.push_back(f);
        kvs.push_back(kv);
        pages.push_back(f - kv);
        state.SetIterationTime(static_cast<double>(t) / 1e9);
    }
    room.stop();
    if (turns.empty()) return;
    state.counters["turn_p50_ms"] = percentile(turns, 0.50);
    state.counters["turn_p99_ms"] = percentile(turns, 0.99);
    state.counters["floor_p50_ms"] = percentile(floors, 0.50);
    state.counters["floor_p99_ms"] = percentile(floors, 0.99);
    // The floor's two parts, to see where a turn's time beyond it goes.
    state.counters["floor_kv_p50_ms"] = percentile(kvs, 0.50);
    state.counters["floor_page_p50_ms"] = percentile(pages, 0.50);
    state.counters["p50_ratio"] = percentile(turns, 0.50) / percentile(floors, 0.50);
}
BENCHMARK(BM_SlideTurnAToB)->Iterations(kTurns)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return SkyvaneBench::runOnTheLoopbackServers(argc, argv);
}
