// A class of four on classroom drivers (the real class window, one process each) through the loopback
// service, room and video-channel servers, with the synthetic camera and a private PulseAudio: the demo
// teacher and three demo students in the demo lecture.
//
// Open: from a client's "launch" (signed in already) until its first tile of another member shows a
// live picture (the driver's "video <uid>" line). Every measured entry goes into a room whose members
// are already on stage and live: the teacher enters first and puts itself on stage (not measured), each
// student then enters and is timed to the teacher's picture and is put on stage, and the teacher leaves
// and enters again, timed to the first student's picture. The launch to the room's "connect" is a
// counter too.
//
// Then 60 s with all four on stage and live: each driver's user and system time (/proc/<pid>/stat) as a
// share of one core, and its VmRSS (/proc/<pid>/status, every 250 ms) peak and mean, with the mean of its
// RssAnon (its own memory, without the shared libraries' pages VmRSS counts as well); beside it, for the
// same 60 s on the same display, this program re-run as a plain Qt program idling with one frameless
// window of the class window's size (--idle-window WxH). Where a driver has children (the web engine's
// helpers), their time and resident memory summed with it are counters of their own.
//
// Aims: open under 2 s; under 30 % of a core and 350 MB per client. The benchmark's time is the
// slowest open. Needs an X display (DISPLAY; the drivers run on QT_QPA_PLATFORM=xcb as the display
// tests do).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "ClassroomNetTest.h"
#include "NetBenchMain.h"

namespace {

using ClassroomTest::DriverClient;
using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;
using Clock = std::chrono::steady_clock;

constexpr unsigned kTeacher = AccountService::kDemoTeacherUid;
constexpr int kWindowSeconds = 60;
constexpr std::chrono::milliseconds kSampleEvery{250};
constexpr std::chrono::milliseconds kOpenBudget{60000};
constexpr unsigned kStageFlag = 2;

// ---- /proc readings ----

// A file of /proc/<pid>, whole; empty when the process is gone (it may go while it is read, which a
// stream would throw for).
std::string procFile(pid_t pid, const char* name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string all;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0) {
            all.clear();
            break;
        }
        if (n == 0) break;
        all.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return all;
}

// The fields of /proc/<pid>/stat after the command name; empty when the process is gone.
std::vector<std::string> statFields(pid_t pid) {
    const std::string all = procFile(pid, "stat");
    const size_t paren = all.rfind(')');
    if (paren == std::string::npos) return {};
    std::istringstream rest(all.substr(paren + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;) fields.push_back(f);
    return fields;
}
// utime + stime in clock ticks (fields 14 and 15); -1 when gone.
long long cpuTicks(pid_t pid) {
    const auto f = statFields(pid);
    return f.size() > 12 ? std::stoll(f[11]) + std::stoll(f[12]) : -1;
}
pid_t parentOf(pid_t pid) {
    const auto f = statFields(pid);
    return f.size() > 1 ? static_cast<pid_t>(std::stol(f[1])) : -1;
}
std::string commOf(pid_t pid) {
    const std::string name = procFile(pid, "comm");
    return name.substr(0, name.find('\n'));
}
// A line of /proc/<pid>/status in kB (VmRSS, RssAnon); -1 when gone.
long long statusKb(pid_t pid, const std::string& key) {
    std::istringstream in(procFile(pid, "status"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1));
    }
    return -1;
}
long long rssKb(pid_t pid) { return statusKb(pid, "VmRSS"); }
std::vector<pid_t> allPids() {
    std::vector<pid_t> pids;
    if (DIR* dir = opendir("/proc")) {
        while (dirent* e = readdir(dir)) {
            char* end = nullptr;
            const long n = std::strtol(e->d_name, &end, 10);
            if (end && *end == '\0' && n > 0) pids.push_back(static_cast<pid_t>(n));
        }
        closedir(dir);
    }
    return pids;
}
// The process's children, grandchildren and so on.
std::vector<pid_t> descendantsOf(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> links;
    for (pid_t p : allPids()) links.emplace_back(p, parentOf(p));
    std::vector<pid_t> found{root};
    for (size_t i = 0; i < found.size(); ++i) {
        for (const auto& l : links) {
            if (l.second == found[i]) found.push_back(l.first);
        }
    }
    found.erase(found.begin());
    return found;
}
// This program's children of that command name that are not in `known`.
std::vector<pid_t> newChildren(const std::string& comm, const std::set<pid_t>& known) {
    std::vector<pid_t> out;
    for (pid_t p : allPids()) {
        if (parentOf(p) == ::getpid() && commOf(p) == comm && !known.count(p)) out.push_back(p);
    }
    return out;
}

// Width and height of a PNG file (its IHDR); 0 x 0 when unreadable.
std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof(head))) return {0, 0};
    auto be = [&](int at) {
        return static_cast<int>((head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]);
    };
    return {be(16), be(20)};
}

// ---- the class ----

struct Member {
    std::string name;  // counter prefix
    std::string phone;
    unsigned uid = 0;
    std::unique_ptr<DriverClient> driver;
    pid_t pid = -1;
    double openMs = -1;
    double connectMs = -1;
};

class DriversClass : public ClassroomTest::ClassroomNetTest {
public:
    void TestBody() override {}

    bool start() {
        SetUpTestSuite();
        SetUp();
        if (!courses) return false;
        if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QT_QUICK_BACKEND", "software");
        // The demo lecture with its third student.
        accounts->setAccounts(accounts->accounts() + AccountService::demoClassmateAccounts());
        courses->setCourses(CourseService::withDemoClassmates(CourseService::demoCourses(QDateTime::currentSecsSinceEpoch())));
        members.resize(4);
        members[0] = makeMember("teacher", "13800000001", kTeacher);
        members[1] = makeMember("student1", "13800000002", AccountService::kDemoStudentUid1);
        members[2] = makeMember("student2", "13800000003", AccountService::kDemoStudentUid2);
        members[3] = makeMember("student3", "13800000004", AccountService::kDemoStudentUid3);
        return true;
    }
    void stop() {
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            if (it->driver) it->driver->quit();
            it->driver.reset();
        }
        TearDown();
    }

    // A new driver for the member, signed in; its process id found among this program's children.
    bool spawn(Member& m) {
        std::set<pid_t> known;
        for (pid_t p : newChildren(kDriverComm, {})) known.insert(p);
        m.driver = std::make_unique<DriverClient>();
        if (!m.driver->ok()) return fail("the driver of " + m.name + " did not start");
        const auto fresh = newChildren(kDriverComm, known);
        if (fresh.size() != 1) return fail("no single new driver process for " + m.name);
        m.pid = fresh.front();
        if (m.driver->ask("signin " + m.phone + " skyvane123").rfind("OK signin 0 ", 0) != 0)
            return fail(m.name + " did not sign in:\n" + m.driver->transcript());
        return true;
    }
    // Launches the demo lecture and times it: to the room's connect and to the first live picture of
    // another member's tile.
    bool open(Member& m) {
        room_test::DriverProcess& p = m.driver->process();
        const size_t from = m.driver->mark();
        const auto t0 = Clock::now();
        m.driver->send(std::string("launch ") + CourseService::kDemoLectureId);
        const int connect = p.waitPrefix("connect ", kOpenBudget, from);
        const auto tConnect = Clock::now();
        if (connect < 0 || p.lines()[static_cast<size_t>(connect)] != "connect 0")
            return fail(m.name + " did not connect:\n" + m.driver->transcript());
        const std::string self = std::to_string(m.uid);
        const int video = p.waitFor(
            [&](const std::string& l) { return l.rfind("video ", 0) == 0 && l.substr(6) != self; }, kOpenBudget, from);
        const auto tVideo = Clock::now();
        if (video < 0) return fail(m.name + " never showed another member's picture:\n" + m.driver->transcript());
        m.connectMs = std::chrono::duration<double, std::milli>(tConnect - t0).count();
        m.openMs = std::chrono::duration<double, std::milli>(tVideo - t0).count();
        return true;
    }
    // The teacher puts the member on stage; true once the teacher's own strip shows it live (and, for the
    // teacher itself, every student's).
    bool stage(const Member& m) {
        Member& teacher = members[0];
        if (teacher.driver->ask("ctl " + std::to_string(m.uid) + " 1 " + std::to_string(kStageFlag)) != "OK ctl 0")
            return fail("the teacher could not stage " + m.name);
        const unsigned uid = m.uid;
        for (Member& viewer : members) {
            if (!viewer.driver) continue;
            if (m.uid != kTeacher && &viewer != &teacher) continue;
            if (!viewer.driver->waitStrip([uid](const QJsonObject& s) { return live(s, uid); }))
                return fail(m.name + " never showed live at " + viewer.name);
        }
        return true;
    }

    // The class as measured: the teacher's first entry, each student's, the teacher's second.
    bool seat() {
        Member& teacher = members[0];
        if (!spawn(teacher) || !open0(teacher) || !stage(teacher)) return false;
        for (size_t i = 1; i < members.size(); ++i) {
            if (!spawn(members[i]) || !open(members[i]) || !stage(members[i])) return false;
        }
        teacher.driver->quit();
        teacher.driver.reset();
        if (!spawn(teacher) || !open(teacher) || !stage(teacher)) return false;
        return true;
    }

    // The class window's size, from a picture of it.
    std::pair<int, int> windowSize() {
        const std::string path = "/tmp/skyvane-drivers-bench-" + std::to_string(::getpid()) + ".png";
        if (members[0].driver->ask("screenshot " + path) != "OK screenshot 0") return {0, 0};
        const auto size = pngSize(path);
        std::remove(path.c_str());
        return size;
    }

    std::vector<Member> members;
    std::string error;

private:
    static constexpr const char* kDriverComm = "classroom_drive";  // the kernel keeps 15 characters

    static Member makeMember(const char* name, const char* phone, unsigned uid) {
        Member m;
        m.name = name;
        m.phone = phone;
        m.uid = uid;
        return m;
    }
    static bool live(const QJsonObject& strip, unsigned uid) {
        for (const auto& t : strip.value(QStringLiteral("tiles")).toArray()) {
            const QJsonObject o = t.toObject();
            if (static_cast<unsigned>(o.value(QStringLiteral("uid")).toDouble()) == uid)
                return o.value(QStringLiteral("video")).toBool() && o.value(QStringLiteral("frames")).toInt() > 5;
        }
        return false;
    }
    // The teacher's first entry into the empty room: to its connect only (nobody to see yet).
    bool open0(Member& m) {
        const size_t from = m.driver->mark();
        m.driver->send(std::string("launch ") + CourseService::kDemoLectureId);
        if (m.driver->find("connect 0", from) < 0) return fail(m.name + " did not connect:\n" + m.driver->transcript());
        return true;
    }
    bool fail(const std::string& why) {
        error = why;
        return false;
    }
};

// One process's samples over the window.
struct Usage {
    long long ticks0 = -1, ticks1 = -1;
    long long treeTicks0 = 0, treeTicks1 = 0;
    long long rssPeakKb = 0, treePeakKb = 0;
    double rssSumKb = 0, treeSumKb = 0, anonSumKb = 0;
    int samples = 0;
    bool children = false;

    static long long treeTicks(pid_t pid, bool* any) {
        long long sum = std::max(0LL, cpuTicks(pid));
        for (pid_t c : descendantsOf(pid)) {
            const long long t = cpuTicks(c);
            if (t > 0) {
                sum += t;
                *any = true;
            }
        }
        return sum;
    }
    void begin(pid_t pid) {
        ticks0 = cpuTicks(pid);
        treeTicks0 = treeTicks(pid, &children);
    }
    void sample(pid_t pid) {
        const long long own = rssKb(pid);
        if (own < 0) return;
        long long tree = own;
        for (pid_t c : descendantsOf(pid)) {
            const long long r = rssKb(c);
            if (r > 0) {
                tree += r;
                children = true;
            }
        }
        rssPeakKb = std::max(rssPeakKb, own);
        treePeakKb = std::max(treePeakKb, tree);
        rssSumKb += static_cast<double>(own);
        anonSumKb += static_cast<double>(std::max(0LL, statusKb(pid, "RssAnon")));
        treeSumKb += static_cast<double>(tree);
        ++samples;
    }
    void end(pid_t pid) {
        ticks1 = cpuTicks(pid);
        treeTicks1 = treeTicks(pid, &children);
    }
    double cpuPercent(double seconds) const {
        if (ticks0 < 0 || ticks1 < 0) return -1;
        return 100.0 * static_cast<double>(ticks1 - ticks0) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    }
    double treeCpuPercent(double seconds) const {
        return 100.0 * static_cast<double>(treeTicks1 - treeTicks0) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    }
    double rssMeanMb() const { return samples ? rssSumKb / samples / 1024.0 : -1; }
    double anonMeanMb() const { return samples ? anonSumKb / samples / 1024.0 : -1; }
    double treeMeanMb() const { return samples ? treeSumKb / samples / 1024.0 : -1; }
};

void BM_ClassOfFourOnDrivers(benchmark::State& state) {
    DriversClass room;
    if (!room.start()) {
        state.SkipWithError("the loopback servers did not start");
        return;
    }
    for (auto _ : state) {
        if (!room.seat()) {
            state.SkipWithError(room.error.c_str());
            break;
        }
        const auto size = room.windowSize();
        if (size.first <= 0 || size.second <= 0) {
            state.SkipWithError("no picture of the class window");
            break;
        }
        // The plain program beside the class, on the same display.
        QProcess idle;
        idle.setProgram(QCoreApplication::applicationFilePath());
        idle.setArguments({QStringLiteral("--idle-window"), QStringLiteral("%1x%2").arg(size.first).arg(size.second)});
        idle.start();
        if (!idle.waitForStarted(10000) || !idle.waitForReadyRead(30000) || !idle.readLine().startsWith("READY")) {
            state.SkipWithError("the plain window program did not come up");
            break;
        }
        const pid_t idlePid = static_cast<pid_t>(idle.processId());

        std::vector<Usage> usage(room.members.size());
        Usage idleUsage;
        const auto t0 = Clock::now();
        for (size_t i = 0; i < room.members.size(); ++i) usage[i].begin(room.members[i].pid);
        idleUsage.begin(idlePid);
        const auto end = t0 + std::chrono::seconds(kWindowSeconds);
        for (auto next = t0; next < end; next += kSampleEvery) {
            std::this_thread::sleep_until(next);
            for (size_t i = 0; i < room.members.size(); ++i) usage[i].sample(room.members[i].pid);
            idleUsage.sample(idlePid);
        }
        std::this_thread::sleep_until(end);
        for (size_t i = 0; i < room.members.size(); ++i) usage[i].end(room.members[i].pid);
        idleUsage.end(idlePid);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        idle.kill();
        idle.waitForFinished(5000);

        double openMax = 0, cpuMax = 0, rssMax = 0;
        for (size_t i = 0; i < room.members.size(); ++i) {
            const Member& m = room.members[i];
            const Usage& u = usage[i];
            state.counters[m.name + "_open_ms"] = m.openMs;
            state.counters[m.name + "_connect_ms"] = m.connectMs;
            state.counters[m.name + "_cpu_pct"] = u.cpuPercent(seconds);
            state.counters[m.name + "_rss_peak_mb"] = static_cast<double>(u.rssPeakKb) / 1024.0;
            state.counters[m.name + "_rss_mean_mb"] = u.rssMeanMb();
            state.counters[m.name + "_rss_anon_mean_mb"] = u.anonMeanMb();
            if (u.children) {
                state.counters[m.name + "_tree_cpu_pct"] = u.treeCpuPercent(seconds);
                state.counters[m.name + "_tree_rss_peak_mb"] = static_cast<double>(u.treePeakKb) / 1024.0;
                state.counters[m.name + "_tree_rss_mean_mb"] = u.treeMeanMb();
            }
            openMax = std::max(openMax, m.openMs);
            cpuMax = std::max(cpuMax, u.children ? u.treeCpuPercent(seconds) : u.cpuPercent(seconds));
            rssMax = std::max(rssMax, static_cast<double>(u.children ? u.treePeakKb : u.rssPeakKb) / 1024.0);
        }
        state.counters["idle_cpu_pct"] = idleUsage.cpuPercent(seconds);
        state.counters["idle_rss_peak_mb"] = static_cast<double>(idleUsage.rssPeakKb) / 1024.0;
        state.counters["idle_rss_mean_mb"] = idleUsage.rssMeanMb();
        state.counters["idle_rss_anon_mean_mb"] = idleUsage.anonMeanMb();
        state.counters["window_w"] = size.first;
        state.counters["window_h"] = size.second;
        state.counters["open_max_ms"] = openMax;
        state.counters["cpu_max_pct"] = cpuMax;
        state.counters["rss_peak_max_mb"] = rssMax;
        state.SetIterationTime(openMax / 1000.0);
    }
    room.stop();
}
BENCHMARK(BM_ClassOfFourOnDrivers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The plain program: one frameless window of the given size, shown and left idle until killed.
int idleWindow(int argc, char** argv, const char* size) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return 2;
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(w, h);
    window.move(0, 0);
    window.show();
    QTimer::singleShot(0, [] {
        std::fputs("READY\n", stdout);
        std::fflush(stdout);
    });
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--idle-window") return idleWindow(argc, argv, argv[2]);
    // The drivers show their windows on the X server, as the display tests run them.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    return SkyvaneBench::runOnTheLoopbackServers(argc, argv);
}
