// The temporary home of a test: removed with its object, except one that holds the web engine's default
// profile, which the engine writes to until the application ends: that one goes when the process ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

#include "TempHome.h"

namespace {

// The web engine's folder of its default profile under the current home, in one of its two places.
QString webProfileFolder(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location) + QStringLiteral("/QtWebEngine/Default");
}

TEST(TempHomeTest, AHomeGoesWithItsObjectUnlessTheWebProfileLivesThere) {
    QString plain;
    {
        SkyvaneTest::TempHome home;
        plain = home.path();
        ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    }
    EXPECT_FALSE(QFileInfo::exists(plain));
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::CacheLocation, QStandardPaths::AppDataLocation}) {
        QString held;
        {
            SkyvaneTest::TempHome home;
            held = home.path();
            ASSERT_TRUE(QDir().mkpath(webProfileFolder(location)));
        }
        EXPECT_TRUE(QFileInfo::exists(held)) << location;
    }
}

TEST(TempHomeDeathTest, AHomeThatHoldsTheWebProfileGoesWhenTheProcessEnds) {
    QTemporaryDir outer;
    ASSERT_TRUE(outer.isValid());
    const bool tmpWasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", outer.path().toUtf8());
    // The process that ends: a forked copy of this one.
    EXPECT_EXIT(
        {
            {
                SkyvaneTest::TempHome home;
                if (!QDir().mkpath(webProfileFolder(QStandardPaths::CacheLocation))) std::exit(2);
                if (!home.path().startsWith(outer.path())) std::exit(3);
            }
            std::exit(QDir(outer.path()).isEmpty() ? 4 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    if (tmpWasSet) {
        qputenv("TMPDIR", savedTmp);
    } else {
        qunsetenv("TMPDIR");
    }
    EXPECT_TRUE(QDir(outer.path()).isEmpty());
}

}  // namespace
