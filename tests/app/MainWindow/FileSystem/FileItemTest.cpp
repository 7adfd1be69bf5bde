/*
 * Checks how file-list entries are built from server records and turned into display text: type
 * from the suffix, size and creation-time strings, status text and the type predicates. The tests
 * either call static helpers directly or build a FileItem from a record or by constructor and read
 * its fields back. Entries made by createFileItem come back as raw pointers, which the tests put
 * straight into a unique_ptr. The suite loads the locale file once before its first test, since
 * several expected results are display texts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Base/Locale.h"
#include "Http/FileSystem/FSDirResponse.h"
#include "Http/FileSystem/FSFileResponse.h"
#include "MainWindow/FileSystem/FileItem.h"

using namespace Lyn;

namespace {

class FileItemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Locale is a process-wide singleton that other suites in the same binary may have filled
        // already, so it is loaded only while still empty.
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    }
};

TEST_F(FileItemTest, TypeBySuffix) {
    // Matching ignores case ("Report.PDF") and looks only at the last suffix, so "notes.tar.gz" is
    // judged by "gz". A dot in a folder name does not count: "/a.b/noext" has no suffix. A .zip is
    // classed with PPT.
    const std::pair<const char*, FileItem::FILE_TYPE> cases[] = {
        {"/a/Report.PDF", FileItem::PDF},      {"notes.tar.gz", FileItem::OTHER},  {"/lesson.zip", FileItem::PPT},
        {"/a/README", FileItem::OTHER},        {"board.BS", FileItem::WB_DATA},    {"/x/a.docx", FileItem::DOCUMENT},
        {"/v.webm", FileItem::VIDEO},          {"/s.opus", FileItem::AUDIO},       {"/p.jpeg", FileItem::PICTURE},
        {"/h.html", FileItem::HTML},           {"/a.b/noext", FileItem::OTHER},    {"/课件/第一课.pptx", FileItem::PPT},
    };
    for (const auto& c : cases) EXPECT_EQ(FileItem::getFileTypeFor(QString::fromUtf8(c.first)), c.second) << c.first;
}

// Sizes keep their fraction; exactly 1024 of a unit stays in that unit.
TEST_F(FileItemTest, SizeTexts) {
    // Small sizes are lifted to 1.0KB, so 1 byte and even -5 give "1.0KB". The unit changes only
    // above 1024: 1049600 bytes are 1025KB and become "1.0MB", while 1048576 stays "1024.0KB".
    // Rounding is to one decimal, so 3000 / 1024 = 2.93 gives "2.9KB". A size beyond the handled
    // units, 2^50, gives an empty text.
    const std::pair<qint64, const char*> cases[] = {
        {1, "1.0KB"},         {1023, "1.0KB"},         {2047, "2.0KB"},       {2048, "2.0KB"},
        {3000, "2.9KB"},      {1048575, "1024.0KB"},   {1048576, "1024.0KB"}, {1049600, "1.0MB"},
        {5000000, "4.8MB"},   {1073741824, "1024.0MB"}, {1074790400, "1.0GB"}, {4294967295LL, "4.0GB"},
        {-5, "1.0KB"},        {qint64(1) << 50, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FileItem::transFileSizeUnit(c.first, FileItem::PDF), c.second) << c.first;
    // Zero is a case of its own and does not get the 1.0KB minimum; a folder shows a dash instead
    // of a size.
    EXPECT_EQ(FileItem::transFileSizeUnit(0, FileItem::PDF), "0KB");
    EXPECT_EQ(FileItem::transFileSizeUnit(0, FileItem::FOLDER), "-");
}

TEST_F(FileItemTest, CreationTimeInTheServiceZone) {
    EXPECT_EQ(FileItem::getCtimeString(0), "-");
    EXPECT_EQ(FileItem::getCtimeString(-1), "-");
    // The text is eight hours ahead of UTC whatever zone the test machine is set to, which here
    // also moves the date from the 14th to the 15th.
    EXPECT_EQ(FileItem::getCtimeString(1700000000), "2023/11/15 06:13");  // 22:13 UTC
    FSFileResponse late;
    late.filepath = QStringLiteral("/a.pdf");
    // 0x80000000 is 2147483648, one more than a signed 32-bit integer can hold, so it ends up in
    // the same "-" case as -1 above.
    late.create_time = 0x80000000u;  // reads negative: no time
    std::unique_ptr<FileItem> item(FileItem::createFileItem(late));
    EXPECT_EQ(item->createTimeText, "-");
    EXPECT_FALSE(item->isValidCreateTime());
}

TEST_F(FileItemTest, FromAFileRecord) {
    FSFileResponse r;
    r.filepath = QStringLiteral("/课件/第一课.pptx");
    r.fileurl = QStringLiteral("https://h/a.pptx");
    r.transurl = QStringLiteral("https://h/t/");
    r.trans_zip_url = QStringLiteral("https://h/z.zip");
    // Upload state 2 lets the conversion state show through, so state 3 gives the
    // conversion-failed text checked below.
    r.trans_status = 3;
    r.upload_status = 2;
    r.trans_result_code = 1004;
    r.file_size = 3000;
    r.create_time = 1700000000;
    r.publicFlag = true;
    std::unique_ptr<FileItem> item(FileItem::createFileItem(r));
    EXPECT_EQ(item->fileName, "第一课.pptx");
    EXPECT_EQ(item->filePath, r.filepath);
    EXPECT_EQ(item->fileUrl, r.fileurl);
    EXPECT_EQ(item->transUrl, r.transurl);
    EXPECT_EQ(item->transZipUrl, r.trans_zip_url);
    EXPECT_EQ(item->fileType, FileItem::PPT);
    EXPECT_EQ(item->fileSizeText, "2.9KB");
    EXPECT_EQ(item->transResultCode(), 1004);
    EXPECT_TRUE(item->isPublic());
    EXPECT_FALSE(item->selected);
    EXPECT_EQ(item->getFileStatusString(), "文件转码失败");
    EXPECT_TRUE(item->isValidCreateTime());
}

TEST_F(FileItemTest, EmptyRecordsGiveEmptyEntries) {
    std::unique_ptr<FileItem> file(FileItem::createFileItem(FSFileResponse{}));
    EXPECT_EQ(file->fileType, FileItem::OTHER);
    EXPECT_TRUE(file->fileName.isEmpty());
    EXPECT_TRUE(file->fileSizeText.isEmpty());
    EXPECT_EQ(file->uploadStatus, 0u);
    // An empty directory record does not become a folder: its type is OTHER, so code that relies
    // on isFolder will not treat it as one.
    std::unique_ptr<FileItem> dir(FileItem::createFileItem(FSDirResponse{}));
    EXPECT_EQ(dir->fileType, FileItem::OTHER);
    EXPECT_TRUE(dir->filePath.isEmpty());
}

TEST_F(FileItemTest, FolderEntry) {
    FSDirResponse d;
    // The name is the last path segment without the trailing slash. The root "/" has no such
    // segment and therefore gets an empty name.
    d.dir = QStringLiteral("/课件/数学/");
    d.create_time = 0;
    d.publicFlag = true;
    std::unique_ptr<FileItem> item(FileItem::createFileItem(d));
    EXPECT_TRUE(item->isFolder());
    EXPECT_EQ(item->fileName, "数学");
    EXPECT_EQ(item->fileSizeText, "-");
    EXPECT_EQ(item->createTimeText, "-");
    // The directory record is given no upload or conversion state here, yet the folder counts as
    // uploaded and not as converted.
    EXPECT_TRUE(item->isUploadSucceeded());
    EXPECT_FALSE(item->isTransSucceeded());
    EXPECT_TRUE(item->isPublic());
    d.dir = QStringLiteral("/");
    std::unique_ptr<FileItem> root(FileItem::createFileItem(d));
    EXPECT_TRUE(root->fileName.isEmpty());
}

TEST_F(FileItemTest, StatusTextPrecedence) {
    FileItem item;
    EXPECT_TRUE(item.getFileStatusString().isEmpty());
    item.transStatus = 4;
    EXPECT_EQ(item.getFileStatusString(), "文件转码中");
    item.transStatus = 3;
    // Upload state 1 outranks the conversion state: with conversion at 3 the text is still the
    // processing one, not the failure. Once both states are 2 there is nothing to report and the
    // text is empty.
    item.uploadStatus = 1;
    EXPECT_EQ(item.getFileStatusString(), "文件处理中");
    item.uploadStatus = 2;
    item.transStatus = 2;
    EXPECT_TRUE(item.getFileStatusString().isEmpty());
}

TEST_F(FileItemTest, Predicates) {
    // The predicates are pinned to the numeric enum values 0 to 9, so reordering or inserting a
    // FILE_TYPE entry breaks these expectations.
    for (int t = 0; t <= 9; ++t) {
        const auto type = FileItem::FILE_TYPE(t);
        EXPECT_EQ(FileItem::isCoursewareType(type), t >= 2 && t != 8) << t;
        EXPECT_EQ(FileItem::isWBDataType(type), t == 9) << t;
        EXPECT_EQ(FileItem::isTranscoded(type), t == 2 || t == 4 || t == 5 || t == 6) << t;
    }
    // CoursewareType numbers its kinds differently from FILE_TYPE: whiteboard data is 1 here but 9
    // above. The argument's type picks the overload, so a value cast to the wrong enum gives a
    // wrong answer without any error.
    for (int c = 0; c <= 8; ++c) {
        const auto type = CoursewareType(c);
        EXPECT_EQ(FileItem::isCoursewareType(type), c >= 1 && c != 7) << c;
        EXPECT_EQ(FileItem::isWBDataType(type), c == 1) << c;
        EXPECT_EQ(FileItem::isTranscoded(type), c >= 3 && c <= 6) << c;
    }
    FileItem video;
    video.fileType = FileItem::VIDEO;
    for (quint32 s : {0u, 1u, 2u, 3u, 4u}) {
        video.transStatus = s;
        EXPECT_EQ(video.isCannotOpenBeforeTranscoded(), s == 1 || s == 3) << s;
    }
    FileItem html;
    html.fileType = FileItem::HTML;
    EXPECT_FALSE(html.isCoursewareType());
}

TEST_F(FileItemTest, CloneKeepsTickAndSpace) {
    FileItem source(QStringLiteral("a.pdf"), QStringLiteral("/a.pdf"), QStringLiteral("1.0KB"),
                    QStringLiteral("2024/01/01 08:00"), QStringLiteral("t"), QStringLiteral("z"), 2, 2, FileItem::PDF,
                    7, true);
    source.selected = true;
    FileItem target;
    // These two flags are set to the opposite of the source's, so a clone that copied them would
    // be noticed. All the other fields checked below must come from the source.
    target.publicFlag = false;
    target.selected = false;
    target.clone(&source);
    EXPECT_EQ(target.filePath, "/a.pdf");
    EXPECT_EQ(target.fileType, FileItem::PDF);
    EXPECT_EQ(target.transResultCode(), 7);
    EXPECT_EQ(target.transZipUrl, "z");
    EXPECT_FALSE(target.isPublic());
    EXPECT_FALSE(target.selected);
}

}  // namespace
