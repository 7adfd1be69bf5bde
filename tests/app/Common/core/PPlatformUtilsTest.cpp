/*
 * Checks how the largest screen is chosen, how a version is read from os-release text, and what
 * the calls on the running system return. Screen choice and version parsing are fed from case
 * tables, so those results do not depend on the machine, and reading from disk is tried on a file
 * in a temporary folder. The session tests rely on the offscreen platform or compare calls with
 * each other.
 */
#include "Common/core/PPlatformUtils.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Screen = PPlatformUtils::ScreenGeometry;

}  // namespace

TEST(PPlatformUtilsTest, MaxScreenSizeOverScreenSets) {
    struct Case {
        const char* name;
        QVector<Screen> screens;
        // When set, areas are compared after multiplying by the ratio, yet the result stays the
        // logical size. 1920 x 1080 at 2.0 counts as 3840 x 2160, or 8294400, and beats 2560 x
        // 1440 with 3686400.
        bool devicePixels;
        QSize expected;
    };
    // 1280 x 720, an area of 921600, is the starting best, and a screen must be strictly larger to
    // replace it or an earlier screen.
    const Case cases[] = {
        {"no screens", {}, false, {1280, 720}},
        {"equal area does not replace the default", {{{1280, 720}, 1.0}}, false, {1280, 720}},
        {"smaller screen", {{{800, 600}, 1.0}}, false, {1280, 720}},
        {"largest of two", {{{1920, 1080}, 1.0}, {{2560, 1440}, 1.0}}, false, {2560, 1440}},
        {"device pixels pick the dense screen, logical size returned",
         {{{1920, 1080}, 2.0}, {{2560, 1440}, 1.0}}, true, {1920, 1080}},
        {"ratios ignored without device pixels", {{{1920, 1080}, 2.0}, {{2560, 1440}, 1.0}}, false, {2560, 1440}},
        {"dense small screen beats the default in device pixels", {{{1024, 768}, 2.0}}, true, {1024, 768}},
        {"same screen stays below the default in logical pixels", {{{1024, 768}, 2.0}}, false, {1280, 720}},
        {"first of equal areas wins", {{{1920, 1080}, 1.0}, {{1080, 1920}, 1.0}}, false, {1920, 1080}},
        // 1066 x 600 at 1.2: 1279.2 and 720 round to 1279 x 720, below the default.
        {"fractional ratio rounds", {{{1066, 600}, 1.2}}, true, {1280, 720}},
        // 1067 x 600 at 1.2: 1280.4 rounds to 1280, equal to the default: still the default.
        {"rounded equal area", {{{1067, 600}, 1.2}}, true, {1280, 720}},
        // 1068 x 600 at 1.2: 1281.6 rounds to 1282, larger.
        {"rounded larger area", {{{1068, 600}, 1.2}}, true, {1068, 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PPlatformUtils::maxScreenSize(c.screens, c.devicePixels), c.expected) << c.name;
    }
}

TEST(PPlatformUtilsTest, MaxScreenSizeOfThisSessionIsAtLeastTheDefault) {
    // The offscreen platform has one 800 x 600 screen.
    EXPECT_EQ(PPlatformUtils::getMaxScreenSize(false), QSize(1280, 720));
    EXPECT_EQ(PPlatformUtils::getMaxScreenArea(true), 921600);
    // 46341 squared is 2147488281, just above the largest 32-bit int, so the area has to be
    // computed in 64 bits.
    EXPECT_EQ(PPlatformUtils::getSizeArea(QSize(46341, 46341)), qint64(46341) * 46341);
}

TEST(PPlatformUtilsTest, OsReleaseVersion) {
    struct Case {
        const char* content;
        bool ok;
        int major, minor, patch;
    };
    // VERSION_ID goes before VERSION, which is used when the former is absent or has no number, as
    // with "rolling". Missing parts become 0, "04" reads as 4 and a fourth part is dropped. A
    // number too large for int is a failure, not a wrapped value.
    const Case cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n", true, 12, 0, 0},
        {"NAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\n", true, 22, 4, 0},
        {"ID=alpine\nVERSION_ID=3.18.4\n", true, 3, 18, 4},
        {"VERSION_ID='1.2.3.4'\n", true, 1, 2, 3},
        {"VERSION_ID=\"39\"\r\n", true, 39, 0, 0},
        {"# VERSION_ID=9\nVERSION=\"11 (bullseye)\"\n", true, 11, 0, 0},  // comment skipped, VERSION used
        {"VERSION_ID=\"rolling\"\nVERSION=\"7.1\"\n", true, 7, 1, 0},
        {"ID=arch\nBUILD_ID=rolling\n", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"VERSION_ID=\"99999999999999999999\"\n", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that all three outputs are written, as zeros on failure.
        int major = -1, minor = -1, patch = -1;
        EXPECT_EQ(PPlatformUtils::parseOsReleaseVersion(QByteArray(c.content), major, minor, patch), c.ok) << c.content;
        EXPECT_EQ(major, c.major) << c.content;
        EXPECT_EQ(minor, c.minor) << c.content;
        EXPECT_EQ(patch, c.patch) << c.content;
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("os-release"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12.4\"\n");
    // Writes are buffered and the QFile is still in scope, so without close() the reader might see
    // an empty file.
    file.close();
    int major = -1, minor = -1, patch = -1;
    EXPECT_TRUE(PPlatformUtils::readOsReleaseVersion(path, major, minor, patch));
    EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch), QStringLiteral("12.4.0"));
    EXPECT_FALSE(PPlatformUtils::readOsReleaseVersion(dir.filePath(QStringLiteral("missing")), major, minor, patch));
    EXPECT_EQ(major + minor + patch, 0);
}

TEST(PPlatformUtilsTest, SysVersionAndItsBase64) {
    const QString version = PPlatformUtils::getSysVersion();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch()) << version.toStdString();
    EXPECT_EQ(QByteArray::fromBase64(PPlatformUtils::getSysVersionToBase64().toLatin1()), version.toUtf8());
    int major = -1, minor = -1, patch = -1;
    // Despite its name, this must yield the same three numbers as getSysVersion() on the system
    // running the test.
    PPlatformUtils::getMacOSVersion(major, minor, patch);
    EXPECT_EQ(version, QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch));
}

TEST(PPlatformUtilsTest, ScreenRecordingIsAlwaysGranted) {
    EXPECT_TRUE(PPlatformUtils::isScreenRecordingAuthorized());
    PPlatformUtils::openScreenRecordingAuthorizeSettings();  // nothing to open; must not fail
}
