// Three classroom clients with the canvas, each a peers driver of its own (the demo teacher A and the
// demo students B and C), through the loopback service and room servers: the teacher's courseware
// actions reach the others through the room's key-value store, and a late member rebuilds the set.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "AccountTestSupport.h"
#include "MediaFixtures.h"
#include "StaticFileEndpoint.h"
#include "CourseService.h"
#include "PeersDriverClient.h"
#include "PulseAudioSink.h"
#include "RoomServer.h"
#include "TestPaths.h"
#include "VchServer.h"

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

    // A member whose canvas area has another size than the program's default.
    std::unique_ptr<PeersDriverClient> joinAt(const std::string& phone, const char* size) {
        qputenv("PEERS_CANVAS_SIZE", size);
        auto d = join(phone);
        qunsetenv("PEERS_CANVAS_SIZE");
        return d;
    }
    // The key=value numbers of a dump line ("PDF ..." or "MEDIA ...").
    static QMap<QString, int> dump(PeersDriverClient& d, const std::string& command, const std::string& prefix) {
        const size_t from = d.mark();
        d.send(command);
        const int at = d.process().waitPrefix(prefix, PeersDriverClient::kBudget, from);
        QMap<QString, int> out;
        if (at < 0) return out;
        const QString line = QString::fromStdString(d.process().lines()[static_cast<size_t>(at)]);
        for (const QString& part : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int eq = part.indexOf(QLatin1Char('='));
            if (eq > 0) out.insert(part.left(eq), part.mid(eq + 1).toInt());
        }
        return out;
    }
    static bool waitDump(PeersDriverClient& d, const std::string& command, const std::string& prefix,
                         const std::function<bool(const QMap<QString, int>&)>& pred) {
        const auto end = std::chrono::steady_clock::now() + PeersDriverClient::kBudget;
        QMap<QString, int> last;
        while (std::chrono::steady_clock::now() < end) {
            last = dump(d, command, prefix);
            if (!last.isEmpty() && pred(last)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::string text;
        for (auto it = last.cbegin(); it != last.cend(); ++it) text += it.key().toStdString() + "=" + std::to_string(it.value()) + " ";
        ADD_FAILURE() << command << ": " << text;
        return false;
    }
    static bool waitPdf(PeersDriverClient& d, const std::function<bool(const QMap<QString, int>&)>& pred) {
        return waitDump(d, "pdfdump", "PDF ", pred);
    }
    static bool waitMedia(PeersDriverClient& d, const std::function<bool(const QMap<QString, int>&)>& pred) {
        return waitDump(d, "mmdump", "MEDIA ", pred);
    }
    // A document of `pages` 16:9 pages, each its own colour and number.
    static QByteArray pdfBytes(int pages) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QSizeF(480, 270), QPageSize::Point));
            writer.setResolution(72);
            QPainter painter(&writer);
            QFont font = painter.font();
            font.setPixelSize(120);
            painter.setFont(font);
            for (int page = 0; page < pages; ++page) {
                if (page > 0) writer.newPage();
                painter.fillRect(QRect(0, 0, 480, 270), QColor::fromHsv((page * 37) % 360, 160, 235));
                painter.drawText(QRect(0, 0, 480, 270), Qt::AlignCenter, QString::number(page + 1));
            }
        }
        return buffer.data();
    }

    SkyvaneTest::PulseAudioSink pulse;
    room_test::RoomServer room;
    vch_test::VchServer vch;
    std::unique_ptr<CourseService> courses;
};

TEST_F(PeersCanvasTest, TeacherStudentsAndLateMemberFollowTheRoom) {
    auto a = join("13800000001");
    // Alone in the room: the main board (1, z 2) and the lecture's PDF (2, z 3, displayed).
    ASSERT_TRUE(waitCanvas(*a, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2}; }));
    QJsonObject ca = canvas(*a);
    EXPECT_EQ(ca.value("display").toInt(), 2);
    EXPECT_EQ(ca.value("zorders").toObject().value("1").toInt(), 2);
    EXPECT_EQ(ca.value("zorders").toObject().value("2").toInt(), 3);

    auto b = join("13800000002");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2} && c.value("display").toInt() == 2; }));

    // A opens a board file and a PDF: B has 11 and 12.
    EXPECT_EQ(a->ask("cwopen plan.bs http://127.0.0.1:9/plan.bs"), "OK cwopen 1");
    EXPECT_EQ(a->ask("cwopen extra.pdf http://127.0.0.1:9/extra.pdf"), "OK cwopen 1");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2, 11, 12}; }));
    EXPECT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return c.value("display").toInt() == 12; }));

    // A's tab click on the board file, its scroll and a text object follow.
    a->ask("cwclick 11");
    EXPECT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return c.value("display").toInt() == 11; }));
    a->ask("cwscroll 400");
    const int position = canvas(*a).value("position").toInt();
    EXPECT_GT(position, 0);
    EXPECT_TRUE(waitCanvas(*b, [position](const QJsonObject& c) { return std::abs(c.value("position").toInt() - position) <= 20; }));
    const std::string textAnswer = a->ask("cwtext hello room");
    const std::string textId = textAnswer.substr(std::string("OK cwtext ").size());
    ASSERT_NE(textId, "-1");
    EXPECT_TRUE(waitCanvas(*b, [&](const QJsonObject& c) { return ints(c, "items").contains(std::stoi(textId)); }));
    a->ask("cwdelete " + textId);
    EXPECT_TRUE(waitCanvas(*b, [&](const QJsonObject& c) { return !ints(c, "items").contains(std::stoi(textId)); }));

    // A closes the PDF: B loses it; B's own tab close changes nothing.
    a->ask("cwclose 12");
    EXPECT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2, 11}; }));
    b->ask("cwclose 11");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(ints(canvas(*a), "ids"), (QList<int>{1, 2, 11}));
    // A state key above 4095 does not alias the main board.
    b->ask("cwkey 1001");
    EXPECT_EQ(ints(canvas(*b), "ids"), (QList<int>{1, 2, 11}));

    // Late C rebuilds the set, the display and the counter (next id 13).
    auto c = join("13800000003");
    ASSERT_TRUE(waitCanvas(*c, [](const QJsonObject& s) { return ints(s, "ids") == QList<int>{1, 2, 11}; }));
    const QJsonObject cc = canvas(*c);
    EXPECT_EQ(cc.value("display").toInt(), 11);
    EXPECT_EQ(cc.value("maxId").toInt(), 12);

    const QString dir = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/canvas-display");
    QDir().mkpath(dir);
    EXPECT_EQ(a->ask("cwpng " + (dir + QStringLiteral("/peers-a.png")).toStdString()), "OK cwpng 1");
    EXPECT_EQ(b->ask("cwpng " + (dir + QStringLiteral("/peers-b.png")).toStdString()), "OK cwpng 1");

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// Teacher A and student B at other sizes on a served 20-page PDF: A's page and offset reach B in B's own
// pixels; with the sync switch off B stays where it scrolled itself; A's switch back brings B along, and
// late C lands there too.
TEST_F(PeersCanvasTest, PdfPositionFollowsTheTeacherAtEachMembersSize) {
    SkyvaneServers::StaticFileEndpoint file(service(), "/files/book.pdf");
    file.setContent(pdfBytes(20));
    auto a = join("13800000001");
    auto b = joinAt("13800000002", "1100x620");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2}; }));
    ASSERT_EQ(a->ask("cwopen book.pdf " + file.url().toStdString()), "OK cwopen 1");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return c.value("display").toInt() == 11; }));
    for (auto* d : {a.get(), b.get()}) ASSERT_TRUE(waitPdf(*d, [](const auto& p) { return p["count"] == 20; }));

    a->ask("pdfpage 5");
    auto pa = dump(*a, "pdfdump", "PDF ");
    ASSERT_EQ(pa["page"], 4);
    const int heightA = pa["pos"] / 4;
    ASSERT_GT(heightA, 100);
    a->ask("pdfscroll " + std::to_string(pa["pos"] + 100));
    pa = dump(*a, "pdfdump", "PDF ");
    EXPECT_EQ(pa["page"], 4);
    EXPECT_EQ(pa["offset"], 100);
    ASSERT_TRUE(waitPdf(*b, [](const auto& p) { return p["page"] == 4 && p["offset"] > 0; }));
    auto pb = dump(*b, "pdfdump", "PDF ");
    const int heightB = (pb["pos"] - pb["offset"]) / 4;
    EXPECT_LT(heightB, heightA);
    EXPECT_NEAR(pb["offset"], 100.0 * heightB / heightA, 2.0);

    // Switch off: B scrolls on its own and stays while A pages on.
    EXPECT_EQ(a->ask("pdfsync"), "OK pdfsync 1");
    ASSERT_TRUE(waitPdf(*b, [](const auto& p) { return p["sync"] == 1; }));
    b->ask("pdfscroll " + std::to_string(2 * heightB));
    a->ask("pdfpage 9");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(dump(*b, "pdfdump", "PDF ")["page"], 2);

    // Switch on again: A's position is published and B follows.
    EXPECT_EQ(a->ask("pdfsync"), "OK pdfsync 0");
    EXPECT_TRUE(waitPdf(*b, [](const auto& p) { return p["page"] == 8 && p["sync"] == 0; }));
    auto c = joinAt("13800000003", "1600x900");
    EXPECT_TRUE(waitPdf(*c, [](const auto& p) { return p["page"] == 8 && p["count"] == 20; }));

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// A served clip as video courseware: it plays for all; A's pause, seek and loop switch reach B; late C
// lands on the last second A published and plays on.
TEST_F(PeersCanvasTest, MediaFollowsTheTeacher) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SkyvaneServers::MediaFixtures::Clip clip;
    clip.size = QSize(640, 360);
    clip.frames = 20 * 25;
    QString error;
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(SkyvaneServers::MediaFixtures::writeClip(path, clip, &error)) << error.toStdString();
    QFile bytes(path);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    SkyvaneServers::StaticFileEndpoint file(service(), "/files/clip.mp4");
    file.setContent(bytes.readAll());

    auto a = join("13800000001");
    auto b = joinAt("13800000002", "1100x620");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2}; }));
    ASSERT_EQ(a->ask("cwmedia clip.mp4 " + file.url().toStdString()), "OK cwmedia 1");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return c.value("display").toInt() == 11; }));
    for (auto* d : {a.get(), b.get()}) {
        ASSERT_TRUE(waitMedia(*d, [](const auto& m) { return m["started"] == 1 && m["state"] == 1 && m["duration"] >= 19000; }));
    }

    a->ask("mmplay");
    ASSERT_TRUE(waitMedia(*a, [](const auto& m) { return m["state"] == 2; }));
    EXPECT_TRUE(waitMedia(*b, [](const auto& m) { return m["state"] == 2; }));
    a->ask("mmseek 6");
    EXPECT_TRUE(waitMedia(*b, [](const auto& m) { return m["state"] == 1 && m["pos"] >= 6000 && m["pos"] < 9000; }));
    a->ask("mmloop");
    EXPECT_TRUE(waitMedia(*b, [](const auto& m) { return m["loop"] == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const int published = dump(*a, "mmdump", "MEDIA ")["pos"] / 1000;

    auto c = join("13800000003");
    EXPECT_TRUE(waitMedia(*c, [published](const auto& m) { return m["state"] == 1 && m["loop"] == 1 && m["pos"] >= (published - 1) * 1000; }));

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

}  // namespace
