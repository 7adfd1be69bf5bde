/*
 * Checks how a local file becomes an upload item: which error its name, type and size give, and
 * how that state changes on rejection, restore and failure. Real files are created in a temporary
 * folder and passed to the factory, which returns null only for some inputs and otherwise an item
 * carrying its error. No page, queue or network takes part.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "Base/Locale.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"

using namespace Lyn;

namespace {

class UploadFileInfoItemTest : public ::testing::Test {
protected:
    // Runs once for the suite and loads the texts only if the table is still empty, so an earlier
    // suite in the same process may have done it already.
    static void SetUpTestSuite() {
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    }
    // A file of that size (sparse: the checks read only its size).
    QString file(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile f(path);
        // EXPECT is used because ASSERT returns without a value and cannot be used in a function
        // that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        EXPECT_TRUE(f.resize(size));
        return path;
    }
    // gtest builds a new fixture for each test, so each gets its own folder, removed together with
    // its files.
    QTemporaryDir dir;
};

TEST_F(UploadFileInfoItemTest, ChecksAtTheirThresholds) {
    constexpr qint64 MiB = 1024 * 1024;
    // The extension counts towards the length: 96 + 4 = 100 characters pass and 97 + 4 = 101 do
    // not.
    const QString name100 = QString(96, QLatin1Char('n')) + QStringLiteral(".pdf");
    const QString name101 = QString(97, QLatin1Char('n')) + QStringLiteral(".pdf");
    struct Case {
        QString name;
        qint64 size;
        UploadFileErr err;
    };
    // The size limits are exclusive: one byte under 30 MiB or 100 MiB passes, and the exact figure
    // is refused. Zip archives share the lower limit with slides. The names with ? and | need a
    // file system that allows them.
    const Case cases[] = {
        {name100, 10, UPLOAD_NO_ERROR},
        {name101, 10, UPLOAD_NAME_TOO_LONG},
        {QStringLiteral("empty.pdf"), 0, UPLOAD_EMPTY},
        {QStringLiteral("deck.pptx"), 30 * MiB - 1, UPLOAD_NO_ERROR},
        {QStringLiteral("deck2.pptx"), 30 * MiB, UPLOAD_PPT_EXCEED_30M},
        {QStringLiteral("pack.zip"), 30 * MiB, UPLOAD_PPT_EXCEED_30M},
        {QStringLiteral("big.pdf"), 100 * MiB - 1, UPLOAD_NO_ERROR},
        {QStringLiteral("big2.pdf"), 100 * MiB, UPLOAD_EXCEED_100M},
        {QStringLiteral("huge.pptx"), 100 * MiB, UPLOAD_PPT_EXCEED_30M},  // the slides rule comes first
        {QStringLiteral("notes.txt"), 10, UPLOAD_INVALID_TYPE},
        {QStringLiteral("noext"), 10, UPLOAD_INVALID_TYPE},
        {QStringLiteral("a?b.pdf"), 10, UPLOAD_INVALID_NAME},
        {QStringLiteral("a|b.mp4"), 10, UPLOAD_INVALID_NAME},
        {QStringLiteral("函数 讲义.PDF"), 10, UPLOAD_NO_ERROR},
        {QStringLiteral("page.html"), 10, UPLOAD_NO_ERROR},
        {QStringLiteral("board.bs"), 10, UPLOAD_NO_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The caller owns the returned item. A refused file still gives one, with its net path and
        // size filled in, so the checks below hold for good and bad cases alike.
        std::unique_ptr<UploadFileInfoItem> item(UploadFileInfoItem::createFileInfoItem("/课件/", file(c.name, c.size)));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->err(), c.err);
        EXPECT_EQ(item->isValid(), c.err == UPLOAD_NO_ERROR);
        EXPECT_EQ(item->netPath(), QStringLiteral("/课件/") + c.name);
        EXPECT_EQ(item->size(), c.size);
    }
    // The folder's name ends in an allowed extension, so the error must come from its being a
    // directory.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    std::unique_ptr<UploadFileInfoItem> folder(
        UploadFileInfoItem::createFileInfoItem("/", dir.filePath(QStringLiteral("folder.pdf"))));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->err(), UPLOAD_IS_DIR);
    // A path with nothing behind it gives no item at all, unlike a file that fails a check.
    EXPECT_EQ(UploadFileInfoItem::createFileInfoItem("/", dir.filePath(QStringLiteral("missing.pdf"))), nullptr);
    EXPECT_EQ(UploadFileInfoItem::createFileInfoItem("/", QString()), nullptr);
}

TEST_F(UploadFileInfoItemTest, RejectionRestoreAndTexts) {
    std::unique_ptr<UploadFileInfoItem> item(UploadFileInfoItem::createFileInfoItem("/a/", file("x.pdf", 5)));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->errMsg().isEmpty());
    EXPECT_EQ(item->getRatio(), "0%");
    // Not every code counts as a rejection: 30 leaves the item valid, while 35 sets the error.
    item->setRejected(30);
    EXPECT_TRUE(item->isValid());
    item->setRejected(35);
    EXPECT_EQ(item->err(), UPLOAD_NAME_REJECTED);
    EXPECT_EQ(item->errMsg(), "上传文件名非法");
    // These values are set so that the restore below shows which are reset and which survive.
    item->setMd5("abc");
    item->setPublic(true);
    item->setRatio(70);
    item->setSucceed(true);
    // Restoring takes the size from the new file, 9 in place of 5, and clears the error, success
    // flag and ratio. The net path still ends in x.pdf, and the md5 and public flag are kept.
    item->restore(file("y.pdf", 9));
    EXPECT_EQ(item->err(), UPLOAD_NO_ERROR);
    EXPECT_TRUE(item->isValid());
    EXPECT_FALSE(item->isSucceed());
    EXPECT_EQ(item->ratio(), 0);
    EXPECT_EQ(item->size(), 9);
    EXPECT_EQ(item->netPath(), "/a/x.pdf");
    EXPECT_EQ(item->md5(), "abc");
    EXPECT_TRUE(item->isPublic());
    item->setErrAndValid(UPLOAD_NET_ERROR);
    EXPECT_EQ(item->errMsg(), "网络错误，请重试");
    item->setRejected(35);  // an error already set stays
    EXPECT_EQ(item->err(), UPLOAD_NET_ERROR);
    item->setErrAndValid(UPLOAD_FAILED);
    EXPECT_EQ(item->errMsg(), "上传失败");
    // A value outside the named errors has no text but still makes the item invalid, so an empty
    // message alone does not mean success.
    item->setErrAndValid(UploadFileErr(42));
    EXPECT_TRUE(item->errMsg().isEmpty());
    EXPECT_FALSE(item->isValid());
    EXPECT_TRUE(UploadFileInfoItem::isValidFileName("课件.pdf"));
    EXPECT_FALSE(UploadFileInfoItem::isValidFileName("a\\b.pdf"));
    // The type is given without its dot, and upper case is accepted.
    EXPECT_TRUE(UploadFileInfoItem::isValidFileType("PPTX"));
    EXPECT_FALSE(UploadFileInfoItem::isValidFileType("exe"));
}

}  // namespace
