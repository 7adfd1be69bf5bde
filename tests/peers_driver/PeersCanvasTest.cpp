// Three classroom clients with the canvas, each a peers driver of its own (the demo teacher A and the
// demo students B and C), through the loopback service and room servers: the teacher's slides and H5
// pages reach the others, and a late member lands where the teacher is. The other canvas cases run on
// the class window (tests/classroom_driver/ClassroomCanvasTest.cpp); these follow once the class window's
// web views leave nothing behind at exit under the leak check.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QColor>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>

#include "AccountTestSupport.h"
#include "StaticFileEndpoint.h"
#include "CourseService.h"
#include "CoursewareFiles.h"
#include "PeersDriverClient.h"
#include "PulseAudioSink.h"
#include "RoomServer.h"
#include "TestPaths.h"
#include "VchServer.h"
#include "WebCoursewarePages.h"

#include <unistd.h>


using PeersTest::PeersDriverClient;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneServers::CourseService;

namespace {

QList<int> ints(const QJsonObject& o, const char* key) {
    QList<int> out;
    for (const QJsonValue& v : o.value(QLatin1String(key)).toArray()) out.append(v.toInt());
    return out;
}

class PeersCanvasTest : public AccountNetTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X server";
        AccountNetTest::SetUp();
        qputenv("SKYVANE_CAMERA", "synthetic");
        qputenv("PEERS_CANVAS", "1");
        QString error;
        ASSERT_TRUE(pulse.start(&error)) << error.toStdString();
        ASSERT_TRUE(room.start());
        ASSERT_TRUE(vch.start());
        courses = std::make_unique<CourseService>(*accounts);
        // The demo lecture's main courseware is a PDF.
        courses->setCourses(CourseService::demoCourses(QDateTime::currentSecsSinceEpoch()));
        courses->install(service());
        courses->setRoomServer(QStringLiteral("127.0.0.1"), room.port());
        courses->setVideoServer(QStringLiteral("127.0.0.1"), vch.port());
        courses->setTokenIssuer([this](quint32 roomId, quint32 uid, qint32 identity) {
            return QByteArray::fromStdString(room.issueToken(roomId, uid, static_cast<uint8_t>(identity)));
        });
    }
    void TearDown() override {
        if (!courses) return;
        service().clearHandlers();
        courses.reset();
        AccountNetTest::TearDown();
    }
    std::unique_ptr<PeersDriverClient> join(const std::string& phone) {
        auto d = std::make_unique<PeersDriverClient>();
        EXPECT_TRUE(d->ok());
        EXPECT_TRUE(d->enter(phone, "skyvane123", CourseService::kDemoLectureId)) << phone;
        return d;
    }
    static QJsonObject canvas(PeersDriverClient& d) {
        const size_t from = d.mark();
        d.send("cwdump");
        const int at = d.process().waitPrefix("CANVAS ", PeersDriverClient::kBudget, from);
        if (at < 0) return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(d.process().lines()[static_cast<size_t>(at)].substr(7)))
            .object();
    }
    static bool waitCanvas(PeersDriverClient& d, const std::function<bool(const QJsonObject&)>& pred) {
        const auto end = std::chrono::steady_clock::now() + PeersDriverClient::kBudget;
        QJsonObject last;
        while (std::chrono::steady_clock::now() < end) {
            last = canvas(d);
            if (pred(last)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "canvas: " << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
        return false;
    }

    SkyvaneTest::PulseAudioSink pulse;
    room_test::RoomServer room;
    vch_test::VchServer vch;
    std::unique_ptr<CourseService> courses;
};

// Where a member's displayed slides or H5 courseware is ("SLIDE ..." numbers) and every call its page
// recorded.
struct SlideState {
    QMap<QString, int> at;
    QStringList calls;
};

SlideState slideState(PeersDriverClient& d) {
    const size_t from = d.mark();
    d.send("slidedump");
    const int found = d.process().waitPrefix("SLIDE ", PeersDriverClient::kBudget, from);
    SlideState state;
    if (found < 0) return state;
    const QString line = QString::fromStdString(d.process().lines()[static_cast<size_t>(found)]);
    const int calls = line.indexOf(QLatin1String(" calls="));
    for (const QString& part : line.left(calls).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0) state.at.insert(part.left(eq), part.mid(eq + 1).toInt());
    }
    for (const QJsonValue& v : QJsonDocument::fromJson(line.mid(calls + 7).toUtf8()).array()) state.calls << v.toString();
    return state;
}

bool waitSlides(PeersDriverClient& d, const std::function<bool(const SlideState&)>& pred) {
    const auto end = std::chrono::steady_clock::now() + PeersDriverClient::kBudget;
    SlideState last;
    while (std::chrono::steady_clock::now() < end) {
        last = slideState(d);
        if (!last.at.isEmpty() && pred(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::string text;
    for (auto it = last.at.cbegin(); it != last.at.cend(); ++it) text += it.key().toStdString() + "=" + std::to_string(it.value()) + " ";
    ADD_FAILURE() << "slides: " << text << last.calls.join(QLatin1Char(';')).toStdString() << "\n" << d.transcript();
    return false;
}

std::function<bool(const SlideState&)> onSlide(int slide, int step) {
    return [slide, step](const SlideState& s) {
        return s.at.value("kind") == 1 && s.at.value("loaded") == 1 && s.at.value("slide") == slide && s.at.value("step") == step;
    };
}

// The drivers started meanwhile run web views: their sandbox cannot start for root (the program switches it
// off then, as here), and their pages render without OpenGL (as in the web views' own tests).
class WebDrivers {
public:
    WebDrivers() {
        if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
            m_sandbox = true;
        }
        if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
            qputenv("QT_QUICK_BACKEND", "software");
            m_backend = true;
        }
    }
    ~WebDrivers() {
        if (m_sandbox) qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        if (m_backend) qunsetenv("QT_QUICK_BACKEND");
    }

private:
    bool m_sandbox = false;
    bool m_backend = false;
};

// A converted deck the test serves (three slides of 0, 1 and 2 clicks): A's steps and page bar move B's
// page to the same slide and step, B's own step moves nobody, and late C lands where A is.
TEST_F(PeersCanvasTest, SlidesFollowTheTeacher) {
    WebDrivers web;
    service().on("GET", "/files/lesson/index.html", [](const SkyvaneServers::ServedRequest&) {
        return SkyvaneServers::ServedReply::raw(200, SkyvaneServers::WebCoursewarePages::slidePlayer(), "text/html");
    });
    const std::string deck = service().url(QStringLiteral("/files/lesson/index.html")).toStdString();
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2}; }));
    ASSERT_EQ(a->ask("cwopen lesson.pptx " + deck + " " + deck), "OK cwopen 1");
    for (auto* d : {a.get(), b.get()}) {
        ASSERT_TRUE(waitSlides(*d, [](const SlideState& s) {
            return onSlide(1, 0)(s) && s.at.value("total") == 3 && s.at.value("counted") == 3;
        }));
    }

    // Slide 1 has no clicks: two steps are slide 2's first click.
    EXPECT_EQ(a->ask("step"), "OK step 1");
    ASSERT_TRUE(waitSlides(*a, onSlide(2, 0)));
    EXPECT_EQ(a->ask("step"), "OK step 1");
    ASSERT_TRUE(waitSlides(*a, onSlide(2, 1)));
    EXPECT_TRUE(waitSlides(*b, onSlide(2, 1)));
    EXPECT_TRUE(slideState(*b).calls.contains(QStringLiteral("GotoStep(1,2,1)")));

    // The page bar, then a step back over the slide's start to the last click of slide 2.
    EXPECT_EQ(a->ask("slidepage 3"), "OK slidepage 1");
    ASSERT_TRUE(waitSlides(*a, onSlide(3, 0)));
    EXPECT_TRUE(waitSlides(*b, onSlide(3, 0)));
    EXPECT_EQ(a->ask("step prev"), "OK step 1");
    ASSERT_TRUE(waitSlides(*a, onSlide(2, 1)));
    EXPECT_TRUE(waitSlides(*b, onSlide(2, 1)));

    // The student's own step publishes nothing: A's page is sent nowhere.
    const QStringList callsA = slideState(*a).calls;
    b->ask("step");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(slideState(*a).calls, callsA);
    EXPECT_TRUE(onSlide(2, 1)(slideState(*a)));

    auto c = join("13800000003");
    EXPECT_TRUE(waitSlides(*c, onSlide(2, 1)));
    EXPECT_TRUE(slideState(*c).calls.contains(QStringLiteral("GotoStep(1,2,1)")));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(slideState(*a).calls, callsA) << "a late member moves nobody";

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// The demo deck with its package on the service, as the teacher's cloud files hold it: both members play
// the package's own page (a file of the unpacked tree), and A's steps reach B there too.
TEST_F(PeersCanvasTest, ThePackagedDemoDeckFollowsTheTeacher) {
    WebDrivers web;
    SkyvaneServers::CoursewareFiles::install(service());
    const auto encoded = [this](const QString& path) {
        return QUrl(service().url(path)).toString(QUrl::FullyEncoded).toStdString();
    };
    const std::string original = encoded(QLatin1String(SkyvaneServers::CoursewareFiles::kFilesPrefix) +
                                         SkyvaneServers::CoursewareFiles::kSlidesPptx);
    const std::string package = encoded(QLatin1String(SkyvaneServers::CoursewareFiles::kFilesPrefix) +
                                        SkyvaneServers::CoursewareFiles::kSlidesPackage);
    const std::string converted = encoded(QStringLiteral("/local/web/deck/index.html"));
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2}; }));
    ASSERT_EQ(a->ask("cwopen lesson.pptx " + original + " " + converted + " " + package), "OK cwopen 1");
    for (auto* d : {a.get(), b.get()}) {
        ASSERT_TRUE(waitSlides(*d, [](const SlideState& s) {
            return onSlide(1, 0)(s) && s.at.value("total") == 3 && s.at.value("counted") == 3 && s.at.value("local") == 1;
        }));
    }
    a->ask("step");
    ASSERT_TRUE(waitSlides(*a, onSlide(2, 0)));
    a->ask("step");
    ASSERT_TRUE(waitSlides(*a, onSlide(2, 1)));
    EXPECT_TRUE(waitSlides(*b, onSlide(2, 1)));

    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// The H5 player the test serves (five pages): A's page 3 reaches B's page, which was sent there.
TEST_F(PeersCanvasTest, AnH5PageOfTheTeacherReachesTheStudent) {
    WebDrivers web;
    service().on("GET", "/files/h5/player.html", [](const SkyvaneServers::ServedRequest&) {
        return SkyvaneServers::ServedReply::raw(200, SkyvaneServers::WebCoursewarePages::h5Player(), "text/html");
    });
    const std::string url = service().url(QStringLiteral("/files/h5/player.html")).toStdString();
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2}; }));
    ASSERT_EQ(a->ask("cwh5 " + url + " lesson"), "OK cwh5");
    const auto onPage = [](int page) {
        return [page](const SlideState& s) {
            return s.at.value("kind") == 2 && s.at.value("loaded") == 1 && s.at.value("page") == page && s.at.value("total") == 5;
        };
    };
    for (auto* d : {a.get(), b.get()}) ASSERT_TRUE(waitSlides(*d, onPage(1)));
    EXPECT_EQ(a->ask("slidepage 3"), "OK slidepage 1");
    ASSERT_TRUE(waitSlides(*a, onPage(3)));
    EXPECT_TRUE(waitSlides(*b, onPage(3)));
    EXPECT_TRUE(slideState(*b).calls.contains(QStringLiteral("HANDLE_CHANGE_PAGE,goto,3")));

    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

}  // namespace
