/*
 * Exercises copying, deleting, hashing and text reading against real files on disk. The fixture
 * owns a temporary directory, p() turns a relative name into a path inside it, and namesIn() lists
 * what a call left behind. The copy and delete tests build a small tree, call the static functions
 * and then look at the disk again, so a right answer with wrong leftovers still fails.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/core/FileUtility.h"
#include "TempHome.h"

using Lyn::FileUtility;
using SkyvaneTest::readFile;
using SkyvaneTest::writeFile;

namespace {

class FileUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString p(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Hidden entries are included so that a leftover with a dot name shows up as well, and sorting by
// name makes the result comparable with a fixed list.
QStringList namesIn(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

TEST_F(FileUtilityTest, CopyFileToPathOverwriteRules) {
    ASSERT_TRUE(writeFile(p("src.txt"), "new"));
    ASSERT_TRUE(writeFile(p("dst.txt"), "old"));
    QString backslashed = p("src.txt");
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The target is the source itself, spelled with backslashes. It counts as the same file, so
    // the call succeeds although overwriting is off.
    EXPECT_TRUE(FileUtility::CopyFileToPath(p("src.txt"), backslashed, false));
    EXPECT_FALSE(FileUtility::CopyFileToPath(p("missing"), p("x"), true));
    EXPECT_FALSE(FileUtility::CopyFileToPath(p("src.txt"), p("dst.txt"), false));
    EXPECT_EQ(readFile(p("dst.txt")), QByteArray("old"));
    EXPECT_TRUE(FileUtility::CopyFileToPath(p("src.txt"), p("dst.txt"), true));
    EXPECT_EQ(readFile(p("dst.txt")), QByteArray("new"));
    // Exactly two names remain: the failed copy created no "x", and the overwrite left no file
    // that it had moved aside.
    EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("dst.txt"), QStringLiteral("src.txt")}));
}

TEST_F(FileUtilityTest, FailedOverwriteKeepsTheOldFile) {
    // A source that exists but cannot be copied (a folder) fails after the old file was moved aside.
    ASSERT_TRUE(QDir().mkpath(p("src.dir")));
    ASSERT_TRUE(writeFile(p("ro/dst.txt"), "old"));
    EXPECT_FALSE(FileUtility::CopyFileToPath(p("src.dir"), p("ro/dst.txt"), true));
    EXPECT_EQ(readFile(p("ro/dst.txt")), QByteArray("old"));
    EXPECT_EQ(namesIn(p("ro")), QStringList{QStringLiteral("dst.txt")});
}

TEST_F(FileUtilityTest, DirectoryCopyAndDelete) {
    ASSERT_TRUE(writeFile(p("tree/a.txt"), "a"));
    ASSERT_TRUE(writeFile(p("tree/sub/deeper/b.txt"), "b"));
    ASSERT_TRUE(writeFile(p("tree/.hidden"), "h"));
    // The link points back at the root of the tree, so a copy that followed it would descend
    // without end.
    ASSERT_TRUE(QFile::link(p("tree"), p("tree/sub/loop")));
    // Two levels of the target's path are missing here, and the copy refuses instead of creating
    // them.
    EXPECT_FALSE(FileUtility::CopyDirectoryFiles(p("tree"), p("no/parent/out"), false));
    EXPECT_TRUE(FileUtility::CopyDirectoryFiles(p("tree"), p("out"), false));
    EXPECT_EQ(readFile(p("out/sub/deeper/b.txt")), QByteArray("b"));
    // Copying leaves out hidden files and links, whereas deleting has to handle both.
    EXPECT_FALSE(QFile::exists(p("out/.hidden")));
    EXPECT_FALSE(QFileInfo::exists(p("out/sub/loop")));
    EXPECT_FALSE(FileUtility::UpdateFile(p("nothing"), p("out")));
    // "out" already holds the files of the first copy, so this run has to succeed over existing
    // ones.
    EXPECT_TRUE(FileUtility::UpdateFile(p("tree"), p("out")));

    // An empty path is refused, but a path that does not exist counts as already deleted.
    EXPECT_FALSE(FileUtility::DeleteDir(QString()));
    EXPECT_TRUE(FileUtility::DeleteDir(p("never")));
    ASSERT_TRUE(writeFile(p("keep/file.txt"), "k"));
    // Deleting the tree must remove this link itself and not walk through it, or the file in
    // "keep" would be lost.
    ASSERT_TRUE(QFile::link(p("keep"), p("tree/link-to-keep")));
    EXPECT_TRUE(FileUtility::DeleteDir(p("tree")));
    EXPECT_FALSE(QFileInfo::exists(p("tree")));
    EXPECT_EQ(readFile(p("keep/file.txt")), QByteArray("k"));
    EXPECT_TRUE(FileUtility::CreateDir(p("x/y/z")));
    EXPECT_TRUE(FileUtility::CreateDir(p("x/y/z")));
}

// Hidden entries are deleted too: unpacked courseware often holds dot files and dot folders, and a walk
// that skips them would leave the folder behind and answer false (the cache could never be cleared).
TEST_F(FileUtilityTest, DeleteDirRemovesHiddenEntriesToo) {
    ASSERT_TRUE(writeFile(p("course/index.html"), "i"));
    ASSERT_TRUE(writeFile(p("course/.DS_Store"), "d"));
    ASSERT_TRUE(writeFile(p("course/.git/config"), "c"));
    ASSERT_TRUE(writeFile(p("course/img/.thumb"), "t"));
    EXPECT_TRUE(FileUtility::DeleteDir(p("course")));
    EXPECT_FALSE(QFileInfo::exists(p("course")));
}

TEST_F(FileUtilityTest, DigestsAndReads) {
    ASSERT_TRUE(writeFile(p("empty"), ""));
    EXPECT_EQ(FileUtility::GetFileMd5(p("empty")), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_TRUE(FileUtility::GetFileMd5(p("missing")).isEmpty());
    // The size is 12305 bytes, three blocks of 4096 and a rest of 17, so a reader that works in
    // such blocks must also hash a short last one.
    QByteArray big(3 * 4096 + 17, '\0');
    for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
    ASSERT_TRUE(writeFile(p("big"), big));
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex());
    EXPECT_EQ(FileUtility::GetFileMd5(p("big")), md5);
    EXPECT_TRUE(FileUtility::CheckFileMd5(p("big"), md5));
    // The comparison is case-sensitive and expects the lower-case digits that toHex() gives.
    EXPECT_FALSE(FileUtility::CheckFileMd5(p("big"), md5.toUpper()));
    // A directory passes with whatever digest is given, while a missing file fails.
    EXPECT_TRUE(FileUtility::CheckFileMd5(dir.path(), QStringLiteral("anything")));
    EXPECT_FALSE(FileUtility::CheckFileMd5(p("missing"), md5));
    EXPECT_EQ(FileUtility::GetFileUrlMd5("https://a/B"), FileUtility::GetFileUrlMd5("https://a/B"));
    EXPECT_NE(FileUtility::GetFileUrlMd5("https://a/B"), FileUtility::GetFileUrlMd5("https://a/b"));
    ASSERT_TRUE(writeFile(p("two.css"), "b{}\r\n"));
    // The missing file adds nothing, and the CR LF of the other becomes a single LF, so five bytes
    // on disk come back as four.
    EXPECT_EQ(FileUtility::ReadFilesTextData({p("missing"), p("two.css")}), QByteArray("b{}\n"));
}
