// Screen sharing between the teacher A, alone on an X server of its own, and the student B on the suite's
// display, each a classroom driver: A shares a region of its screen holding four coloured quarters, B's
// canvas shows them and knows another member shares (so B's own share is refused with a toast), A's camera
// strip stands in the sharing window and A's toasts show over it; B's view, watched, reports the colour it
// puts on the screen; stopping gives the strip back to the class window and ends B's view.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QColor>

#include <chrono>
#include <functional>
#include <thread>

#include "ClassroomNetTest.h"
#include "TestPaths.h"
#include "XScreenPattern.h"

using ClassroomTest::DriverClient;
using ClassroomTest::PatternWindow;
using SkyvaneTest::PrivateXvfb;

namespace {

QJsonObject shareState(DriverClient& d) { return d.json("sharestate", "SHARESTATE "); }
QJsonObject shareView(DriverClient& d) { return d.json("shareview", "SHAREVIEW "); }

bool waitFor(DriverClient& d, QJsonObject (*read)(DriverClient&), const std::function<bool(const QJsonObject&)>& pred) {
    const auto end = std::chrono::steady_clock::now() + DriverClient::kBudget;
    QJsonObject last;
    while (std::chrono::steady_clock::now() < end) {
        last = read(d);
        if (pred(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ADD_FAILURE() << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
    return false;
}

// A quarter of the viewer's last frame has the pattern's colour within the codec's error.
bool near(const QJsonValue& name, const QColor& want) {
    const QColor got(name.toString());
    return got.isValid() && std::abs(got.red() - want.red()) < 70 && std::abs(got.green() - want.green()) < 70 &&
           std::abs(got.blue() - want.blue()) < 70;
}

bool showsPattern(const QJsonObject& v) {
    const QJsonArray q = v.value("quarters").toArray();
    return v.value("view").toBool() && v.value("frames").toInt() >= 3 && q.size() == 4 && near(q[0], Qt::red) &&
           near(q[1], Qt::green) && near(q[2], Qt::blue) && near(q[3], Qt::white);
}

// A "<head> #rrggbb <ns>" line of d from `from` on with a colour near want.
bool reportsColour(DriverClient& d, const std::string& head, const QColor& want, size_t from) {
    return d.process().waitFor(
               [&](const std::string& l) {
                   return l.rfind(head, 0) == 0 && near(QString::fromStdString(l.substr(head.size(), 7)), want);
               },
               DriverClient::kBudget, from) >= 0;
}

bool inside(const QJsonArray& inner, const QJsonArray& outer) {
    return inner.size() == 4 && outer.size() == 4 && inner[0].toInt() >= outer[0].toInt() &&
           inner[1].toInt() >= outer[1].toInt() &&
           inner[0].toInt() + inner[2].toInt() <= outer[0].toInt() + outer[2].toInt() &&
           inner[1].toInt() + inner[3].toInt() <= outer[1].toInt() + outer[3].toInt();
}

bool hasToast(const QJsonObject& state, const QString& text, const char* host) {
    for (const QJsonValue& t : state.value("toasts").toArray()) {
        if (t.toObject().value("text").toString() == text && t.toObject().value("host").toString() == host) return true;
    }
    return false;
}

class ClassroomScreenShareTest : public ClassroomTest::ClassroomNetTest {};

TEST_F(ClassroomScreenShareTest, ASharedRegionReachesTheStudentWithTheFlagsTheStripAndTheToasts) {
    // The region is 640 x 360 pixels of the sharer's screen at its top-left corner.
    const struct {
        const char* scale;  // the sharer's scale factor
        int points;         // the region's width in the sharer's points
    } cases[] = {{"1", 640}, {"2", 320}};
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
    QDir().mkpath(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        PrivateXvfb screen;
        ASSERT_FALSE(screen.name().isEmpty()) << "Xvfb did not start";
        const QByteArray suiteDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", screen.name());
        qputenv("QT_SCALE_FACTOR", c.scale);
        auto a = join("13800000001");
        qunsetenv("QT_SCALE_FACTOR");
        qputenv("DISPLAY", suiteDisplay);
        auto b = join("13800000002");

        const QJsonObject before = shareState(*a);
        EXPECT_EQ(before.value("strip").toString(), QStringLiteral("window"));
        EXPECT_FALSE(before.value("meSharing").toBool());
        const QString region = QStringLiteral("share 0 0 %1 %2").arg(c.points).arg(c.points * 9 / 16);
        ASSERT_EQ(a->ask(region.toStdString()), "OK share 1") << a->transcript();
        PatternWindow pattern(screen.name(), 0, 0, 640, 360);
        ASSERT_TRUE(pattern.ok());

        // B sees the pattern at the region's size in pixels, and knows that another member shares.
        ASSERT_TRUE(waitFor(*b, shareView, showsPattern)) << b->transcript();
        const QJsonObject viewer = shareView(*b);
        EXPECT_EQ(viewer.value("w").toInt(), 640);
        EXPECT_EQ(viewer.value("h").toInt(), 360);
        const QJsonObject watching = shareState(*b);
        EXPECT_TRUE(watching.value("otherSharing").toBool());
        EXPECT_FALSE(watching.value("meSharing").toBool());
        // So B's own share button only tells B so (its toast held until read).
        EXPECT_EQ(b->ask("toasthold 1"), "OK toasthold 1");
        EXPECT_EQ(b->ask("cwtool 106"), "OK cwtool");
        const QString busy = SkyvaneNetTest::localeText("IDS_SCREEN_SHARING");
        EXPECT_TRUE(waitFor(*b, shareState, [&](const QJsonObject& s) { return hasToast(s, busy, "window"); }));
        EXPECT_EQ(b->ask("toasthold 0"), "OK toasthold 0");
        EXPECT_FALSE(shareState(*b).value("shareWindow").toBool());

        // A: the strip stands upright in the sharing window, and a notice shows over that window.
        const QJsonObject sharing = shareState(*a);
        EXPECT_TRUE(sharing.value("meSharing").toBool());
        EXPECT_FALSE(sharing.value("otherSharing").toBool());
        EXPECT_EQ(sharing.value("strip").toString(), QStringLiteral("share"));
        EXPECT_TRUE(sharing.value("stripVertical").toBool());
        EXPECT_EQ(sharing.value("stripSize").toArray(), (QJsonArray{-1, -1}));
        EXPECT_EQ(a->ask("toast 老师的提示"), "OK toast");
        EXPECT_TRUE(waitFor(*a, shareState, [](const QJsonObject& s) {
            for (const QJsonValue& t : s.value("toasts").toArray()) {
                const QJsonObject toast = t.toObject();
                if (toast.value("text").toString() == QStringLiteral("老师的提示"))
                    return toast.value("host").toString() == QStringLiteral("share") &&
                           inside(toast.value("rect").toArray(), s.value("shareRect").toArray());
            }
            return false;
        }));
        const std::string suffix = std::string("-x") + c.scale + ".png";
        EXPECT_EQ(a->ask("screenpng " + (dir + QStringLiteral("/share-teacher")).toStdString() + suffix), "OK screenpng 1");
        EXPECT_EQ(b->ask("cwpng " + (dir + QStringLiteral("/share-student")).toStdString() + suffix), "OK cwpng 1");

        // B's view reports the colour it has put on B's screen, and the library's hand-over before it, as
        // the region turns cyan.
        const size_t watched = b->mark();
        ASSERT_EQ(b->ask("sharewatch"), "OK sharewatch 1");
        pattern.fill(0x00FFFF);
        EXPECT_TRUE(reportsColour(*b, "sharearrive ", Qt::cyan, watched)) << b->transcript();
        EXPECT_TRUE(reportsColour(*b, "sharecolour ", Qt::cyan, watched)) << b->transcript();

        // Stopping: the strip is the class window's again, lying across it; B's view and flag go.
        EXPECT_EQ(a->ask("shareclose"), "OK shareclose 1");
        EXPECT_TRUE(waitFor(*a, shareState, [](const QJsonObject& s) {
            return !s.value("meSharing").toBool() && s.value("strip").toString() == QStringLiteral("window") &&
                   s.value("stripShown").toBool() && !s.value("stripVertical").toBool() &&
                   s.value("stripSize").toArray().at(0).toInt() > 0;
        }));
        EXPECT_FALSE(shareView(*a).value("windowHidden").toBool());
        EXPECT_TRUE(waitFor(*b, shareView, [](const QJsonObject& v) { return !v.value("view").toBool(); }));
        EXPECT_FALSE(shareState(*b).value("otherSharing").toBool());

        for (auto* d : {&b, &a}) {
            EXPECT_EQ((*d)->quit(), 0);
            d->reset();
        }
    }
}

}  // namespace
