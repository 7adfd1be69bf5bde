#include <QJsonArray>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Common/core/PAutoCounter.h"
#include "Common/core/PJsonUtils.h"
#include "public/PSignalMiddleware.h"
#include "public/PSingleton.h"
#include "update/PVersionInfo.h"

TEST(PJsonUtilsTest, ParsesArraysAndRejectsNonJson) {
    const QJsonDocument array = PJsonUtils::parseFromByteArray("[1,2]");
    EXPECT_TRUE(array.isArray());
    EXPECT_EQ(array.array().size(), 2);
    EXPECT_TRUE(PJsonUtils::parseFromByteArray("").isNull());
    EXPECT_TRUE(PJsonUtils::parseFromByteArray("{\"token\":").isNull());
}

TEST(PAutoCounterTest, NestsAndUnwinds) {
    int depth = 0;
    {
        PAutoCounter a(depth);
        {
            PAutoCounter b(depth);
            EXPECT_EQ(depth, 2);
        }
        EXPECT_EQ(depth, 1);
    }
    EXPECT_EQ(depth, 0);
    int five = 5;
    {
        PAutoCounter c(five);
        EXPECT_EQ(five, 6);
    }
    EXPECT_EQ(five, 5);
}

namespace {
std::atomic<int> g_constructions{0};
class Counted : public PSingleton<Counted> {
public:
    Counted() {
        ++g_constructions;
        QThread::msleep(20);  // widen the window in which a second creator could slip in
    }
};
}  // namespace

TEST(PSingletonTest, ConcurrentFirstUseCreatesOnce) {
    std::vector<Counted*> seen(8, nullptr);
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back(QThread::create([&seen, i] { seen[i] = Counted::getInstance(); }));
    }
    for (auto& t : threads) t->start();
    for (auto& t : threads) t->wait();
    EXPECT_EQ(g_constructions.load(), 1);
    for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
    seen[0]->uninitialize();
    EXPECT_EQ(Counted::getInstance(), seen[0]);
}

TEST(PSignalMiddlewareTest, UnknownIdsAreHarmless) {
    PSignalMiddleware* hub = PSignalMiddleware::getInstance();
    int received = -1;
    auto c = QObject::connect(hub, &PSignalMiddleware::sigPublicSignal, [&](int id, QVariant) { received = id; });
    emit hub->sigPublicSignal(PSignalMiddleware::CourseDetailsCopied, QString());
    EXPECT_EQ(received, 0);
    emit hub->sigPublicSignal(999, QVariant());
    EXPECT_EQ(received, 999);
    QObject::disconnect(c);
    hub->uninitialize();
}

TEST(PVersionInfoTest, ParsesTexts) {
    struct Case {
        const char* text;
        PVersionInfo expected;
    };
    const Case cases[] = {
        {"V1.4.2", {1, 4, 2, 0}}, {"v1.4.2", {1, 4, 2, 0}},   {"2.0.1.15", {2, 0, 1, 15}}, {"1.2", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},       {"1..3", {1, 0, 3, 0}},     {"1.x.3", {1, 0, 3, 0}},      {"1.2.3.4.5", {1, 2, 3, 4}},
        {" 1. 2 .3", {1, 2, 3, 0}}, {"1.99999999999.3", {1, 0, 3, 0}}, {"-1.2.3", {-1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(PVersionInfo(QString::fromLatin1(c.text)) == c.expected)
            << c.text << " -> " << PVersionInfo(QString::fromLatin1(c.text)).fullVersionString().toStdString();
    }
}

TEST(PVersionInfoTest, ComparesAndPrints) {
    const PVersionInfo app = PVersionInfo::getAppVerionInfo();
    EXPECT_EQ(app.fullVersionString(), "1.3.0.11");
    EXPECT_EQ(app.baseVersionString(), "1.3.0");
    EXPECT_EQ(app.toLogString(), "major=1 ,minor=3 ,patch=0 ,build=11 ");
    EXPECT_TRUE(PVersionInfo("1.3.0.12") > app);
    EXPECT_FALSE(PVersionInfo("1.3.0") > app);
    EXPECT_TRUE(PVersionInfo("1.10.0") > PVersionInfo("1.9.9.99"));
    EXPECT_TRUE(PVersionInfo("1.3.0") == PVersionInfo("1.3.0.0"));
    EXPECT_FALSE(PVersionInfo("1.3.0") < PVersionInfo("1.3.0.0"));
    EXPECT_EQ(PVersionInfo("1.2").fullVersionString(), "0.0.0.0");
}
