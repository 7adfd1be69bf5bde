// Three class members with the class window's canvas, each a classroom driver of its own (the demo teacher
// A and the demo students B and C), through the loopback service and room servers: the teacher's courseware
// actions reach the others through the room's key-value store, and a late member rebuilds the set.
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
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "AccountTestSupport.h"
#include "MediaFixtures.h"
#include "StaticFileEndpoint.h"
#include "CourseService.h"
#include "CoursewareFiles.h"
#include "ClassroomNetTest.h"
#include "PulseAudioSink.h"
#include "RoomServer.h"
#include "TestPaths.h"
#include "VchServer.h"
#include "WebCoursewarePages.h"
#include "XScreenPattern.h"

#include <unistd.h>


using ClassroomTest::DriverClient;
using SkyvaneServers::CourseService;

namespace {

constexpr unsigned kA = SkyvaneServers::AccountService::kDemoTeacherUid;
constexpr unsigned kB = SkyvaneServers::AccountService::kDemoStudentUid1;
constexpr unsigned kC = SkyvaneServers::AccountService::kDemoStudentUid2;

QList<int> ints(const QJsonObject& o, const char* key) {
    QList<int> out;
    for (const QJsonValue& v : o.value(QLatin1String(key)).toArray()) out.append(v.toInt());
    return out;
}

class ClassroomCanvasTest : public ClassroomTest::ClassroomNetTest {
protected:
    static QJsonObject canvas(DriverClient& d) {
        const size_t from = d.mark();
        d.send("cwdump");
        const int at = d.process().waitPrefix("CANVAS ", DriverClient::kBudget, from);
        if (at < 0) return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(d.process().lines()[static_cast<size_t>(at)].substr(7)))
            .object();
    }
    static bool waitCanvas(DriverClient& d, const std::function<bool(const QJsonObject&)>& pred) {
        const auto end = std::chrono::steady_clock::now() + DriverClient::kBudget;
        QJsonObject last;
        while (std::chrono::steady_clock::now() < end) {
            last = canvas(d);
            if (pred(last)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "canvas: " << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
        return false;
    }

    // A member on a screen of another size: the class window sizes itself to its screen, and a scale
    // factor gives that member's process a smaller one (the display divided by the factor).
    std::unique_ptr<DriverClient> joinAt(const std::string& phone, const char* scale) {
        qputenv("QT_SCALE_FACTOR", scale);
        auto d = join(phone);
        qunsetenv("QT_SCALE_FACTOR");
        return d;
    }
    // The key=value numbers of a dump line ("PDF ..." or "MEDIA ...").
    static QMap<QString, int> dump(DriverClient& d, const std::string& command, const std::string& prefix) {
        const size_t from = d.mark();
        d.send(command);
        const int at = d.process().waitPrefix(prefix, DriverClient::kBudget, from);
        QMap<QString, int> out;
        if (at < 0) return out;
        const QString line = QString::fromStdString(d.process().lines()[static_cast<size_t>(at)]);
        for (const QString& part : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int eq = part.indexOf(QLatin1Char('='));
            if (eq > 0) out.insert(part.left(eq), part.mid(eq + 1).toInt());
        }
        return out;
    }
    static bool waitDump(DriverClient& d, const std::string& command, const std::string& prefix,
                         const std::function<bool(const QMap<QString, int>&)>& pred) {
        const auto end = std::chrono::steady_clock::now() + DriverClient::kBudget;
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
    static bool waitPdf(DriverClient& d, const std::function<bool(const QMap<QString, int>&)>& pred) {
        return waitDump(d, "pdfdump", "PDF ", pred);
    }
    static bool waitMedia(DriverClient& d, const std::function<bool(const QMap<QString, int>&)>& pred) {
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

};

TEST_F(ClassroomCanvasTest, TeacherStudentsAndLateMemberFollowTheRoom) {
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
    passedOn(*b, kB, {a.get()});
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
    EXPECT_EQ(a->ask("cwpng " + (dir + QStringLiteral("/canvas-a.png")).toStdString()), "OK cwpng 1");
    EXPECT_EQ(b->ask("cwpng " + (dir + QStringLiteral("/canvas-b.png")).toStdString()), "OK cwpng 1");

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

TEST_F(ClassroomCanvasTest, ClassToolsFollowTheTeacher) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    auto c = join("13800000003");
    for (DriverClient* d : {a.get(), b.get(), c.get()}) {
        ASSERT_TRUE(waitCanvas(*d, [](const QJsonObject& s) { return ints(s, "ids") == QList<int>{1, 2}; }));
    }
    auto flag = [](const char* key, bool want) {
        return [key, want](const QJsonObject& s) { return s.value(QLatin1String(key)).toBool() == want; };
    };
    auto contest = [](const char* want) {
        return [want](const QJsonObject& s) { return s.value("contest").toString() == QLatin1String(want); };
    };

    // The teacher's ranking window opens the students' ones; a student's close leaves the others open.
    a->ask("cwtool 502");
    EXPECT_TRUE(waitCanvas(*a, flag("ranking", true)));
    EXPECT_TRUE(waitCanvas(*b, flag("ranking", true)));
    EXPECT_TRUE(waitCanvas(*c, flag("ranking", true)));
    EXPECT_EQ(b->ask("cwrankclose"), "OK cwrankclose 1");
    passedOn(*b, kB, {c.get()});
    EXPECT_TRUE(canvas(*c).value("ranking").toBool());
    // The teacher's close closes them all.
    a->ask("cwrankclose");
    EXPECT_TRUE(waitCanvas(*c, flag("ranking", false)));

    // Two students: the teacher's contest reaches both; pressed again, it ends everywhere.
    a->ask("cwtool 601");
    EXPECT_TRUE(waitCanvas(*a, contest("teacher")));
    EXPECT_TRUE(waitCanvas(*b, contest("student")));
    EXPECT_TRUE(waitCanvas(*c, contest("student")));
    a->ask("cwtool 601");
    EXPECT_TRUE(waitCanvas(*a, contest("")));
    EXPECT_TRUE(waitCanvas(*b, contest("")));
    EXPECT_TRUE(waitCanvas(*c, contest("")));
}

using ClassroomTest::PatternWindow;
using SkyvaneTest::PrivateXvfb;
using ClassroomTest::RootPattern;

// The colour of one quarter of the viewer's last frame is the pattern's, within the codec's error.
bool near(const QJsonValue& name, const QColor& want) {
    const QColor got(name.toString());
    return got.isValid() && std::abs(got.red() - want.red()) < 70 && std::abs(got.green() - want.green()) < 70 &&
           std::abs(got.blue() - want.blue()) < 70;
}

QJsonObject shareView(DriverClient& d) {
    const size_t from = d.mark();
    d.send("shareview");
    const int at = d.process().waitPrefix("SHAREVIEW ", DriverClient::kBudget, from);
    if (at < 0) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(d.process().lines()[static_cast<size_t>(at)].substr(10)))
        .object();
}

bool waitShareView(DriverClient& d, const std::function<bool(const QJsonObject&)>& pred) {
    const auto end = std::chrono::steady_clock::now() + DriverClient::kBudget;
    QJsonObject last;
    while (std::chrono::steady_clock::now() < end) {
        last = shareView(d);
        if (pred(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ADD_FAILURE() << "shareview: " << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
    return false;
}

// A shares a region of its screen holding four coloured quarters; B's canvas shows them through the
// room's video channel, and closing A's sharing window ends B's view and brings A's window back.
TEST_F(ClassroomCanvasTest, ASharedRegionReachesTheOtherCanvasAndClosingEndsIt) {
    PrivateXvfb screen;
    ASSERT_FALSE(screen.name().isEmpty()) << "Xvfb did not start";
    // Only the sharer on the private screen: the viewer's class window there would be what is captured.
    const QByteArray suiteDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", screen.name());
    auto a = join("13800000001");
    qputenv("DISPLAY", suiteDisplay);
    auto b = join("13800000002");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2}; }));
    ASSERT_EQ(a->ask("share 0 0 640 360"), "OK share 1") << a->transcript();
    const QJsonObject sharer = shareView(*a);
    EXPECT_TRUE(sharer.value("meSharing").toBool());
    EXPECT_TRUE(sharer.value("windowHidden").toBool()) << "the class window hides while sharing";
    // Mapped once the sharing window is up, so no window of the sharer's comes over it.
    PatternWindow pattern(screen.name(), 0, 0, 640, 360);
    ASSERT_TRUE(pattern.ok());

    ASSERT_TRUE(waitShareView(*b, [](const QJsonObject& v) {
        const QJsonArray q = v.value("quarters").toArray();
        return v.value("view").toBool() && v.value("frames").toInt() >= 3 && q.size() == 4 && near(q[0], Qt::red) &&
               near(q[1], Qt::green) && near(q[2], Qt::blue) && near(q[3], Qt::white);
    })) << b->transcript();
    const QJsonObject viewer = shareView(*b);
    EXPECT_EQ(viewer.value("w").toInt(), 640);
    EXPECT_EQ(viewer.value("h").toInt(), 360);
    const QString dir = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/canvas-room-display");
    QDir().mkpath(dir);
    EXPECT_EQ(b->ask("cwpng " + (dir + QStringLiteral("/shared-screen-b.png")).toStdString()), "OK cwpng 1");

    EXPECT_EQ(a->ask("shareclose"), "OK shareclose 1");
    const QJsonObject after = shareView(*a);
    EXPECT_FALSE(after.value("meSharing").toBool());
    EXPECT_FALSE(after.value("windowHidden").toBool());
    EXPECT_TRUE(waitShareView(*b, [](const QJsonObject& v) { return !v.value("view").toBool(); }));

    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// Teacher A and student B at other sizes on a served 20-page PDF: A's page and offset reach B in B's own
// pixels; with the sync switch off B stays where it scrolled itself; A's switch back brings B along, and
// late C lands there too.
TEST_F(ClassroomCanvasTest, PdfPositionFollowsTheTeacherAtEachMembersSize) {
    SkyvaneServers::StaticFileEndpoint file(service(), "/files/book.pdf");
    file.setContent(pdfBytes(20));
    auto a = join("13800000001");
    auto b = joinAt("13800000002", "1.6");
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
    passedOn(*a, kA, {b.get()});
    EXPECT_EQ(dump(*b, "pdfdump", "PDF ")["page"], 2);

    // Switch on again: A's position is published and B follows.
    EXPECT_EQ(a->ask("pdfsync"), "OK pdfsync 0");
    EXPECT_TRUE(waitPdf(*b, [](const auto& p) { return p["page"] == 8 && p["sync"] == 0; }));
    auto c = joinAt("13800000003", "1.25");
    EXPECT_TRUE(waitPdf(*c, [](const auto& p) { return p["page"] == 8 && p["count"] == 20; }));

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

QJsonObject tiles(DriverClient& d) {
    const size_t from = d.mark();
    d.send("tiles");
    const int at = d.process().waitPrefix("TILES ", DriverClient::kBudget, from);
    if (at < 0) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(d.process().lines()[static_cast<size_t>(at)].substr(6)))
        .object();
}

bool waitTiles(DriverClient& d, const std::function<bool(const QJsonObject&)>& pred) {
    const auto end = std::chrono::steady_clock::now() + DriverClient::kBudget;
    QJsonObject last;
    while (std::chrono::steady_clock::now() < end) {
        last = tiles(d);
        if (pred(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ADD_FAILURE() << "tiles: " << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
    return false;
}

// Two rectangles of tile records agree within a few standard units (the clients' canvases round).
bool sameRect(const QJsonValue& a, const QJsonValue& b) {
    const QJsonArray x = a.toArray(), y = b.toArray();
    if (x.size() != 4 || y.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (std::abs(x[i].toInt() - y[i].toInt()) > 30) return false;
    }
    return true;
}

// The program's strip in each client: the teacher drops B's staged tile onto the canvas, B's canvas shows
// it at the same place in the standard space, follows its move, and loses it when A sends it back.
TEST_F(ClassroomCanvasTest, ATileTheTeacherDropsLandsAlikeOnTheStudentsCanvas) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    const std::string sB = std::to_string(kB);
    const QString qB = QString::number(kB);
    ASSERT_EQ(a->ask("ctl " + sB + " 1 2"), "OK ctl 0");
    ASSERT_TRUE(a->waitStrip([&](const QJsonObject& s) {
        for (const auto& t : s.value("tiles").toArray()) {
            if (static_cast<unsigned>(t.toObject().value("uid").toDouble()) == kB) return true;
        }
        return false;
    }));
    EXPECT_EQ(a->ask("drop " + sB), "OK drop");
    // The fall ends where the tile lands; then both canvases agree.
    ASSERT_TRUE(waitTiles(*a, [&](const QJsonObject& t) {
        return t.value("uids").toArray().size() == 1 && !t.value("moving").toBool();
    }));
    QJsonObject ta = tiles(*a);
    EXPECT_TRUE(waitTiles(*b, [&](const QJsonObject& t) {
        return t.value("uids").toArray().size() == 1 && sameRect(t.value("rects").toObject().value(qB), ta.value("rects").toObject().value(qB));
    })) << QJsonDocument(ta).toJson(QJsonDocument::Compact).toStdString();
    // A member coming in later finds the tile where the teacher put it.
    {
        auto late = join("13800000003");
        EXPECT_TRUE(waitTiles(*late, [&](const QJsonObject& t) {
            return t.value("uids").toArray().size() == 1 &&
                   sameRect(t.value("rects").toObject().value(qB), ta.value("rects").toObject().value(qB));
        })) << QJsonDocument(ta).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_EQ(late->quit(), 0);
    }

    EXPECT_EQ(a->ask("tilemove " + sB + " 200 100"), "OK tilemove 1");
    ta = tiles(*a);
    EXPECT_TRUE(waitTiles(*b, [&](const QJsonObject& t) {
        return sameRect(t.value("rects").toObject().value(qB), ta.value("rects").toObject().value(qB));
    })) << QJsonDocument(ta).toJson(QJsonDocument::Compact).toStdString();
    // B moving its copy writes nothing: A's stays.
    EXPECT_EQ(b->ask("tilemove " + sB + " -150 0"), "OK tilemove 1");
    passedOn(*b, kB, {a.get()});
    EXPECT_TRUE(sameRect(tiles(*a).value("rects").toObject().value(qB), ta.value("rects").toObject().value(qB)));

    const QString dir = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/canvas-room-display");
    QDir().mkpath(dir);
    EXPECT_EQ(b->ask("cwpng " + (dir + QStringLiteral("/tile-b.png")).toStdString()), "OK cwpng 1");

    // While A shares its screen the tile leaves both canvases; it comes back to both when the share ends.
    {
        RootPattern pattern(qgetenv("DISPLAY"), 0, 0, 320, 180);
        ASSERT_EQ(a->ask("share 0 0 320 180"), "OK share 1");
        EXPECT_TRUE(waitShareView(*b, [](const QJsonObject& v) { return v.value("view").toBool(); }));
        EXPECT_TRUE(waitTiles(*a, [](const QJsonObject& t) { return t.value("uids").toArray().isEmpty(); }));
        EXPECT_TRUE(waitTiles(*b, [](const QJsonObject& t) { return t.value("uids").toArray().isEmpty(); }));
        EXPECT_EQ(a->ask("shareclose"), "OK shareclose 1");
    }
    EXPECT_TRUE(waitShareView(*b, [](const QJsonObject& v) { return !v.value("view").toBool(); }));
    EXPECT_TRUE(waitTiles(
        *a, [](const QJsonObject& t) { return t.value("uids").toArray().size() == 1 && !t.value("moving").toBool(); }));
    ta = tiles(*a);
    EXPECT_TRUE(waitTiles(*b, [&](const QJsonObject& t) {
        return t.value("uids").toArray().size() == 1 &&
               sameRect(t.value("rects").toObject().value(qB), ta.value("rects").toObject().value(qB));
    })) << QJsonDocument(ta).toJson(QJsonDocument::Compact).toStdString();

    // The last tile back deletes the key: B's tile goes back too.
    EXPECT_EQ(a->ask("tileraise " + sB), "OK tileraise 1");
    EXPECT_TRUE(waitTiles(*a, [](const QJsonObject& t) { return t.value("uids").toArray().isEmpty(); }));
    EXPECT_TRUE(waitTiles(*b, [](const QJsonObject& t) { return t.value("uids").toArray().isEmpty(); }));

    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// Files, pictures and pen strokes brought onto the teacher's canvas: a drag of more than ten files is
// refused; dropped files go to the upload panel; a pasted and a captured picture wait on the
// board for their upload; a smart-pen stroke reaches the student's board.
TEST_F(ClassroomCanvasTest, DroppedPastedCapturedAndPenInputReachTheCanvas) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    const QString png = dir.filePath(QStringLiteral("drop.png"));
    ASSERT_TRUE(picture.save(png));
    const auto files = [](const QJsonObject& s) { return s.value(QStringLiteral("files")).toObject(); };
    const auto strokesBy = [](const QJsonObject& s, unsigned uid) {
        int n = 0;
        for (const auto& v : s.value("board").toObject().value("strokes").toArray()) {
            if (static_cast<unsigned>(v.toObject().value("uid").toDouble()) == uid) ++n;
        }
        return n;
    };

    std::string eleven = "filedrop";
    for (int i = 0; i < 11; ++i) eleven += " " + png.toStdString();
    EXPECT_EQ(a->ask(eleven), "OK filedrop 0");
    EXPECT_EQ(files(a->state()).value("uploading").toInt(), 0);
    EXPECT_EQ(a->ask("filedrop " + png.toStdString()), "OK filedrop 1");
    EXPECT_TRUE(files(a->state()).value("panel").toBool()) << "the upload panel shows the dropped file";
    EXPECT_EQ(files(a->state()).value("uploading").toInt(), 1);

    // Pictures and pen strokes go onto the shown courseware: the board.
    EXPECT_EQ(a->ask("cwclick 1"), "OK cwclick 1");

    const int objectsBefore = a->state().value("board").toObject().value("objects").toArray().size();
    EXPECT_EQ(a->ask("paste " + png.toStdString()), "OK paste 1");
    EXPECT_EQ(a->ask("capture 1 100 100 200 150"), "OK capture 1");
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) {
        return files(s).value("pending").toInt() == 2 &&
               s.value("board").toObject().value("objects").toArray().size() == objectsBefore + 2;
    })) << "both pictures wait on the board for their upload";
    const QString shots = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/canvas-room-display");
    QDir().mkpath(shots);
    EXPECT_EQ(a->ask("cwpng " + (shots + QStringLiteral("/pasted-and-captured-a.png")).toStdString()), "OK cwpng 1");

    EXPECT_EQ(a->ask("pen 3000 3000 9000 6000 12"), "OK pen 12");
    EXPECT_TRUE(a->waitState([&](const QJsonObject& s) { return strokesBy(s, kA) == 1; }));
    EXPECT_TRUE(b->waitState([&](const QJsonObject& s) { return strokesBy(s, kA) == 1; }));
    EXPECT_EQ(b->quit(), 0);
    EXPECT_EQ(a->quit(), 0);
}

// A served clip as video courseware: it plays for all; A's pause, seek and loop switch reach B; late C
// lands on the last second A published and plays on.
TEST_F(ClassroomCanvasTest, MediaFollowsTheTeacher) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Long enough that the looping clip cannot come round to its start while late C joins, however long
    // that takes (C's position is checked against A's).
    constexpr int kClipSeconds = 180;
    SkyvaneServers::MediaFixtures::Clip clip;
    clip.size = QSize(640, 360);
    clip.fps = 5;
    clip.frames = kClipSeconds * clip.fps;
    QString error;
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(SkyvaneServers::MediaFixtures::writeClip(path, clip, &error)) << error.toStdString();
    QFile bytes(path);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    SkyvaneServers::StaticFileEndpoint file(service(), "/files/clip.mp4");
    file.setContent(bytes.readAll());

    auto a = join("13800000001");
    auto b = joinAt("13800000002", "1.6");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return ints(c, "ids") == QList<int>{1, 2}; }));
    ASSERT_EQ(a->ask("cwmedia clip.mp4 " + file.url().toStdString()), "OK cwmedia 1");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& c) { return c.value("display").toInt() == 11; }));
    for (auto* d : {a.get(), b.get()}) {
        ASSERT_TRUE(waitMedia(*d, [](const auto& m) {
            return m["started"] == 1 && m["state"] == 1 && m["duration"] >= (kClipSeconds - 1) * 1000;
        }));
    }

    a->ask("mmplay");
    ASSERT_TRUE(waitMedia(*a, [](const auto& m) { return m["state"] == 2; }));
    EXPECT_TRUE(waitMedia(*b, [](const auto& m) { return m["state"] == 2; }));
    // B plays on from the seek's place: no further from it than the time since, and a second of rounding.
    const auto seekAt = std::chrono::steady_clock::now();
    a->ask("mmseek 6");
    EXPECT_TRUE(waitMedia(*b, [seekAt](const auto& m) {
        const auto since =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - seekAt);
        return m["state"] == 1 && m["pos"] >= 6000 && m["pos"] < 7000 + since.count();
    }));
    a->ask("mmloop");
    EXPECT_TRUE(waitMedia(*b, [](const auto& m) { return m["loop"] == 1; }));
    // A has played on two seconds past the seek, publishing its position each second: C must land on one
    // of those, not on the seek's record.
    EXPECT_TRUE(waitMedia(*a, [](const auto& m) { return m["state"] == 1 && m["pos"] >= 8000; }));
    const int published = dump(*a, "mmdump", "MEDIA ")["pos"] / 1000;

    auto c = join("13800000003");
    EXPECT_TRUE(waitMedia(*c, [published](const auto& m) { return m["state"] == 1 && m["loop"] == 1 && m["pos"] >= (published - 1) * 1000; }));

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// Where a member's displayed slides or H5 courseware is ("SLIDE ..." numbers) and every call its page
// recorded.
struct SlideState {
    QMap<QString, int> at;
    QStringList calls;
};

SlideState slideState(DriverClient& d) {
    const size_t from = d.mark();
    d.send("slidedump");
    const int found = d.process().waitPrefix("SLIDE ", DriverClient::kBudget, from);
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

bool waitSlides(DriverClient& d, const std::function<bool(const SlideState&)>& pred) {
    const auto end = std::chrono::steady_clock::now() + DriverClient::kBudget;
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

// The drivers started meanwhile run web views, whose sandbox cannot start for root (the program switches it
// off then, as here). Their Qt Quick scenes render as the program's do: the software scene graph keeps its
// textures until exit, which the drivers' leak check (fast unwinder, no frames to match) would report.
class WebDrivers {
public:
    WebDrivers() {
        if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
            m_sandbox = true;
        }
    }
    ~WebDrivers() {
        if (m_sandbox) qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    }

private:
    bool m_sandbox = false;
};

// A converted deck the test serves (three slides of 0, 1 and 2 clicks): A's steps and page bar move B's
// page to the same slide and step, B's own step moves nobody, and late C lands where A is.
TEST_F(ClassroomCanvasTest, SlidesFollowTheTeacher) {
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
    passedOn(*b, kB, {a.get()});
    EXPECT_EQ(slideState(*a).calls, callsA);
    EXPECT_TRUE(onSlide(2, 1)(slideState(*a)));

    auto c = join("13800000003");
    EXPECT_TRUE(waitSlides(*c, onSlide(2, 1)));
    EXPECT_TRUE(slideState(*c).calls.contains(QStringLiteral("GotoStep(1,2,1)")));
    passedOn(*c, kC, {a.get()});
    EXPECT_EQ(slideState(*a).calls, callsA) << "a late member moves nobody";

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// The demo deck with its package on the service, as the teacher's cloud files hold it: both members play
// the package's own page (a file of the unpacked tree), and A's steps reach B there too.
TEST_F(ClassroomCanvasTest, ThePackagedDemoDeckFollowsTheTeacher) {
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
TEST_F(ClassroomCanvasTest, AnH5PageOfTheTeacherReachesTheStudent) {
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

// The courseware set's room paths, on a room that hands its writers their own writes back and on one that
// does not.
class ClassroomCanvasEchoTest : public ClassroomCanvasTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ClassroomCanvasTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        room.setKvEcho(GetParam());
    }
    static int zorder(const QJsonObject& c, int id) {
        return c.value("zorders").toObject().value(QString::number(id)).toInt(-1);
    }
    static QJsonObject record(const QJsonObject& c, int id) {
        return c.value("records").toObject().value(QString::number(id)).toObject();
    }
    // The H5 player page, served at /files/h5/<page>.html.
    std::string servedH5Player(const QString& page = QStringLiteral("player")) {
        const QString path = QStringLiteral("/files/h5/%1.html").arg(page);
        service().on("GET", path.toUtf8(), [](const SkyvaneServers::ServedRequest&) {
            return SkyvaneServers::ServedReply::raw(200, SkyvaneServers::WebCoursewarePages::h5Player(), "text/html");
        });
        return service().url(path).toStdString();
    }
    // Every line of d from `from` on that starts with prefix, without waiting.
    static int linesStartingWith(DriverClient& d, const std::string& prefix, size_t from) {
        int n = 0;
        const auto& lines = d.process().lines();
        for (size_t i = from; i < lines.size(); ++i) n += lines[i].rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

// The teacher opens an H5 page (11), shows the lecture (2), then the page again. A member who joins later,
// while its own copy of the page is still loading, shows the page as the teacher does and counts its
// z-orders from where the room's are.
TEST_P(ClassroomCanvasEchoTest, ALateMemberShowsTheTeachersH5PageWhileItStillLoads) {
    WebDrivers web;
    const std::string url = servedH5Player();
    auto a = join("13800000001");
    auto c = join("13800000003");
    ASSERT_TRUE(waitCanvas(*c, [](const QJsonObject& s) { return ints(s, "ids") == QList<int>{1, 2}; }));
    ASSERT_EQ(a->ask("cwh5 " + url + " lesson"), "OK cwh5");
    ASSERT_TRUE(waitCanvas(*a, [](const QJsonObject& s) { return s.value("display").toInt() == 11; }));
    a->ask("cwclick 2");
    a->ask("cwclick 11");
    ASSERT_TRUE(waitCanvas(*a, [](const QJsonObject& s) {
        return s.value("display").toInt() == 11 && zorder(s, 11) > zorder(s, 2);
    }));
    const QJsonObject ca = canvas(*a);
    const int top = zorder(ca, 11);
    ASSERT_EQ(ca.value("maxZ").toInt(), top);
    // C, there all along, has A's last state: the room holds it.
    ASSERT_TRUE(waitCanvas(
        *c, [top](const QJsonObject& s) { return s.value("display").toInt() == 11 && zorder(s, 11) == top; }));

    auto b = join("13800000002");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& s) { return ints(s, "ids") == QList<int>{1, 2, 11}; }));
    const QJsonObject cb = canvas(*b);
    EXPECT_EQ(cb.value("display").toInt(), 11) << QJsonDocument(cb).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_EQ(zorder(cb, 11), top);
    EXPECT_EQ(zorder(cb, 2), zorder(ca, 2));
    EXPECT_EQ(cb.value("maxZ").toInt(), top) << "B's next z-order would collide with the room's";

    for (auto* d : {&b, &c, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// B opens a file under id 11, and A's record of another file under 11 (A writes it as its own open of that
// instant does, while A's canvas does not know it) reaches B after B's own. A opened first (the lower
// uid): B shows A's file under 11, leaves the rest as it was and writes only A's record again (the room
// may hold B's, written last); A, whose canvas had taken B's record, takes A's record back from that write.
TEST_P(ClassroomCanvasEchoTest, TwoMembersOpeningAtOnceEndOnTheOpenedCoursewareAndWriteNothingElse) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(waitCanvas(*a, [](const QJsonObject& s) { return ints(s, "ids") == QList<int>{1, 2}; }));
    ASSERT_EQ(b->ask("cwopen plan.bs http://127.0.0.1:9/plan.bs"), "OK cwopen 1");
    ASSERT_TRUE(waitCanvas(*a, [](const QJsonObject& s) {
        return ints(s, "ids") == QList<int>{1, 2, 11} && s.value("display").toInt() == 11;
    }));
    const QJsonObject before = canvas(*b);
    ASSERT_EQ(before.value("display").toInt(), 11);
    const int z11 = zorder(before, 11);
    // Any write of the lecture's or the main board's state reaches A.
    EXPECT_EQ(a->ask("kvwatch 2"), "OK kvwatch");
    EXPECT_EQ(a->ask("kvwatch 1"), "OK kvwatch");
    const size_t watched = a->mark();
    EXPECT_EQ(a->ask("cwmeta 11 " + std::to_string(z11) + " 1 mine.bs http://127.0.0.1:9/mine.bs"), "OK cwmeta 0");
    const auto onMine = [](const QJsonObject& s) {
        return s.value("display").toInt() == 11 && record(s, 11).value("name").toString() == QLatin1String("mine.bs");
    };
    ASSERT_TRUE(waitCanvas(*b, onMine));
    const QJsonObject after = canvas(*b);
    EXPECT_EQ(ints(after, "ids"), (QList<int>{1, 2, 11}));
    EXPECT_EQ(ints(after, "selectedTabs"), QList<int>{11}) << "the replacement's tab is the current one";
    EXPECT_EQ(zorder(after, 1), zorder(before, 1));
    EXPECT_EQ(zorder(after, 2), zorder(before, 2));
    EXPECT_EQ(after.value("maxZ").toInt(), before.value("maxZ").toInt());
    EXPECT_TRUE(waitCanvas(*a, onMine)) << "B's write again gives A its own record back";
    passedOn(*b, kB, {a.get()});
    EXPECT_EQ(linesStartingWith(*a, "kvnote 2 ", watched) + linesStartingWith(*a, "kvnote 1 ", watched), 0)
        << "B wrote a state for a courseware nobody touched";
    const QJsonObject ca = canvas(*a);
    EXPECT_TRUE(onMine(ca)) << QJsonDocument(ca).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_EQ(zorder(ca, 2), zorder(before, 2));

    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// A and B each open a file at the same instant: the room hears neither before both have opened, and both
// take id 11. Whatever order the room gets the two records in, both members end on A's file (the lower
// opener uid) with its tab current, and so does C, who joins afterwards and builds its canvas from the
// room's store.
TEST_P(ClassroomCanvasEchoTest, TwoMembersOpeningAtOnceAndALaterJoinerShowTheSameFile) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    for (DriverClient* d : {a.get(), b.get()}) {
        ASSERT_TRUE(waitCanvas(*d, [](const QJsonObject& s) { return ints(s, "ids") == QList<int>{1, 2}; }));
    }
    room.setSilent(true);
    ASSERT_EQ(a->ask("cwopen plan.bs http://127.0.0.1:9/plan.bs"), "OK cwopen 1");
    ASSERT_EQ(b->ask("cwopen mine.bs http://127.0.0.1:9/mine.bs"), "OK cwopen 1");
    const QJsonObject openedA = canvas(*a), openedB = canvas(*b);
    room.setSilent(false);
    ASSERT_EQ(record(openedA, 11).value("name").toString(), QStringLiteral("plan.bs"));
    ASSERT_EQ(record(openedB, 11).value("name").toString(), QStringLiteral("mine.bs"));
    const auto onPlan = [](const QJsonObject& s) {
        return ints(s, "ids") == QList<int>{1, 2, 11} && s.value("display").toInt() == 11 &&
               record(s, 11).value("name").toString() == QLatin1String("plan.bs") &&
               ints(s, "selectedTabs") == QList<int>{11};
    };
    for (DriverClient* d : {b.get(), a.get()}) EXPECT_TRUE(waitCanvas(*d, onPlan));
    // Everything both wrote has passed the room before C asks for its store.
    passedOn(*a, kA, {b.get()});
    passedOn(*b, kB, {a.get()});
    for (DriverClient* d : {a.get(), b.get()}) {
        const QJsonObject now = canvas(*d);
        EXPECT_TRUE(onPlan(now)) << QJsonDocument(now).toJson(QJsonDocument::Compact).toStdString();
    }
    auto c = join("13800000003");
    EXPECT_TRUE(waitCanvas(*c, onPlan));

    for (auto* d : {&c, &b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// The teacher A and the lecture's administrator E each open an H5 page at the same instant, both under id
// 11 and both with the class host's uid, so the lower uid settles nothing: whatever order the room gets the
// two records in, both end on the page of the lower address (a.html, E's) with its tab current, and so does
// C, who joins afterwards and builds its canvas from the room's store.
TEST_P(ClassroomCanvasEchoTest, TwoH5PagesOpenedAtOnceUnderTheHostsUidEndOnOnePageEverywhere) {
    WebDrivers web;
    accounts->setAccounts(accounts->accounts() + SkyvaneServers::AccountService::demoClassmateAccounts());
    courses->setCourses(CourseService::withDemoClassmates(CourseService::demoCourses(QDateTime::currentSecsSinceEpoch())));
    constexpr unsigned kE = SkyvaneServers::AccountService::kDemoAdminUid;
    const std::string lower = servedH5Player(QStringLiteral("a")), higher = servedH5Player(QStringLiteral("b"));
    auto a = join("13800000001");
    auto e = join("13800000005");
    for (DriverClient* d : {a.get(), e.get()}) {
        ASSERT_TRUE(waitCanvas(*d, [](const QJsonObject& s) { return ints(s, "ids") == QList<int>{1, 2}; }));
    }
    room.setSilent(true);
    ASSERT_EQ(a->ask("cwh5 " + higher + " teachers"), "OK cwh5");
    ASSERT_EQ(e->ask("cwh5 " + lower + " assistants"), "OK cwh5");
    const QJsonObject openedA = canvas(*a), openedE = canvas(*e);
    room.setSilent(false);
    ASSERT_EQ(record(openedA, 11).value("name").toString(), QStringLiteral("teachers"));
    ASSERT_EQ(record(openedE, 11).value("name").toString(), QStringLiteral("assistants"));
    const auto onLower = [](const QJsonObject& s) {
        return ints(s, "ids") == QList<int>{1, 2, 11} && s.value("display").toInt() == 11 &&
               record(s, 11).value("name").toString() == QLatin1String("assistants") &&
               ints(s, "selectedTabs") == QList<int>{11};
    };
    for (DriverClient* d : {e.get(), a.get()}) EXPECT_TRUE(waitCanvas(*d, onLower));
    // Everything both wrote has passed the room before C asks for its store.
    passedOn(*a, kA, {e.get()});
    passedOn(*e, kE, {a.get()});
    for (DriverClient* d : {a.get(), e.get()}) {
        const QJsonObject now = canvas(*d);
        EXPECT_TRUE(onLower(now)) << QJsonDocument(now).toJson(QJsonDocument::Compact).toStdString();
    }
    auto c = join("13800000003");
    EXPECT_TRUE(waitCanvas(*c, onLower));

    for (auto* d : {&c, &e, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

// The teacher opens a game H5 page: the game type is the opener's own knowledge (the room's record has no
// such field), and stays when the opener's record comes back from an echoing room.
TEST_P(ClassroomCanvasEchoTest, TheOpenersOwnRecordBackFromTheRoomKeepsItsGame) {
    WebDrivers web;
    const std::string url = servedH5Player();
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& s) { return ints(s, "ids") == QList<int>{1, 2}; }));
    const unsigned metaKey = 0x01000000u + 11;
    EXPECT_EQ(a->ask("kvwatch " + std::to_string(metaKey)), "OK kvwatch");
    const size_t from = a->mark();
    ASSERT_EQ(a->ask("cwh5 " + url + " game 1"), "OK cwh5");
    ASSERT_TRUE(waitCanvas(*b, [](const QJsonObject& s) { return ints(s, "ids") == QList<int>{1, 2, 11}; }));
    if (GetParam()) {
        ASSERT_GE(a->findPrefix("kvnote " + std::to_string(metaKey) + " ", from), 0) << "the room echoes A's record";
    } else {
        passedOn(*a, kA, {b.get()});
    }
    const QJsonObject own = record(canvas(*a), 11);
    EXPECT_EQ(own.value("game").toInt(), 1) << QJsonDocument(own).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_EQ(record(canvas(*b), 11).value("game").toInt(), 0) << "B was never told";

    for (auto* d : {&b, &a}) {
        EXPECT_EQ((*d)->quit(), 0);
        d->reset();
    }
}

INSTANTIATE_TEST_SUITE_P(SelfEcho, ClassroomCanvasEchoTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Echo" : "NoEcho"; });

}  // namespace
