/*
 * Feeds hand-written reply bodies to the file system client's static parsers and checks the
 * records they fill, with no network involved. The common rule is tolerance: a missing, mistyped
 * or malformed part leaves its field at the default and does not stop the rest from being read.
 * The default code of -1 keeps an unreadable reply from looking like success, which is 0. Further
 * tests cover the registered key order, the encoding of addresses and the text written to the log.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>

#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "Http/Global/JSONValueConverter.h"

using namespace Lyn;

namespace {

// Holds all ten keys of a file record, whereas kFile2 leaves several out. The nonzero statuses and
// result code of kFile2 matter too: they are what could leak into the element after it.
const QByteArray kFile1 = R"({"fileurl":"https://files.example/a.pdf","filepath":"/课件/a.pdf","transurl":"",
    "trans_status":2,"create_time":1700000000,"file_size":2048,"upload_status":2,"trans_result_code":0,
    "trans_zip_url":"","public":0})";
const QByteArray kFile2 = R"({"filepath":"/课件/b.pptx","trans_status":1,"upload_status":1,"trans_result_code":1003})";

// Parses into a new record on each call, so whatever the body does not set shows its default.
FSCDResponse cd(const QByteArray& body) {
    FSCDResponse resp;
    FileSystemHttpHelper::parseCDResp(body, &resp);
    return resp;
}

// The lists are compared exactly, so a key added, removed or moved in a record has to be changed
// here as well. "code" and "msg" are registered by the common response alone and are not among the
// keys of the listing, although its record has both fields.
TEST(FSResponseTest, KeysAreRegisteredInTheirReadingOrder) {
    JSONValueConverter<FSFileResponse> file;
    FSFileResponse::RegisterJSONConverter(&file);
    EXPECT_EQ(file.keys(), (QStringList{"fileurl", "filepath", "transurl", "trans_status", "create_time", "file_size",
                                        "upload_status", "trans_result_code", "trans_zip_url", "public"}));
    JSONValueConverter<FSDirResponse> dir;
    FSDirResponse::RegisterJSONConverter(&dir);
    EXPECT_EQ(dir.keys(), (QStringList{"dir", "create_time", "public"}));
    JSONValueConverter<FSCDResponse> listing;
    FSCDResponse::RegisterJSONConverter(&listing);
    EXPECT_EQ(listing.keys(), (QStringList{"cd_dir", "files", "dirs", "public"}));
    JSONValueConverter<FSSearchResponse> search;
    FSSearchResponse::RegisterJSONConverter(&search);
    EXPECT_EQ(search.keys(), (QStringList{"key", "files", "dirs"}));
    JSONValueConverter<FSUploadFileResponse> precheck;
    FSUploadFileResponse::RegisterJSONConverter(&precheck);
    EXPECT_EQ(precheck.keys(), (QStringList{"file_path", "public"}));
    JSONValueConverter<FSCommonResponse> common;
    FSCommonResponse::RegisterJSONConverter(&common);
    EXPECT_EQ(common.keys(), (QStringList{"code", "msg"}));
}

TEST(FSResponseTest, EmptyListingOfAPublicFolder) {
    const FSCDResponse r = cd(R"({"code":0,"msg":"ok","cd_dir":"/公共资料/","files":[],"dirs":[],"public":1})");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.msg, "ok");
    EXPECT_EQ(r.cd_dir, "/公共资料/");
    EXPECT_TRUE(r.files.isEmpty());
    EXPECT_TRUE(r.dirs.isEmpty());
    EXPECT_TRUE(r.publicFlag);
}

TEST(FSResponseTest, DefaultsBeforeFilling) {
    const FSCDResponse r;
    // Zero means success, so a record that was never filled must start with something else.
    EXPECT_EQ(r.code, -1);
    EXPECT_TRUE(r.msg.isEmpty());
    EXPECT_FALSE(r.publicFlag);
    const FSFileResponse f;
    EXPECT_EQ(f.trans_status, 0u);
    EXPECT_EQ(f.upload_status, 0u);
    EXPECT_EQ(f.trans_result_code, 0);
    EXPECT_FALSE(f.publicFlag);
}

// A bad element of "files" or "dirs" is left out; the other elements and the keys after the list are
// still read, so folders do not vanish and a public folder stays public.
TEST(FSResponseTest, BadListElementIsSkippedAndLaterKeysStillRead) {
    // Five elements go into "files": two full records, a bare text, an object with only a path,
    // and an object whose path is an array. The text and the last object are dropped, which leaves
    // three in their original order. Of the two "dirs" the number 7 is dropped. "public" stands
    // after both lists to show that reading went on.
    const QByteArray body = "{\"code\":0,\"cd_dir\":\"/课件/\",\"files\":[" + kFile1 + "," + kFile2 +
                            ",\"text\",{\"filepath\":\"/课件/c.mp4\"},{\"filepath\":[1]}],"
                            "\"dirs\":[{\"dir\":\"/课件/数学/\",\"create_time\":5},7],\"public\":1}";
    const FSCDResponse r = cd(body);
    ASSERT_EQ(r.files.size(), 3);
    EXPECT_EQ(r.files[0].filepath, "/课件/a.pdf");
    EXPECT_EQ(r.files[1].filepath, "/课件/b.pptx");
    EXPECT_EQ(r.files[2].filepath, "/课件/c.mp4");
    ASSERT_EQ(r.dirs.size(), 1);
    EXPECT_EQ(r.dirs[0].dir, "/课件/数学/");
    EXPECT_EQ(r.dirs[0].create_time, 5);
    EXPECT_TRUE(r.publicFlag);
    EXPECT_EQ(r.cd_dir, "/课件/");
}

// The first element sets both statuses to 1 and the result code to 1003; the second has only a
// path. Reusing one record for all elements would carry those values over to the second file.
TEST(FSResponseTest, MissingStatusesStayZeroWhateverThePreviousElementHeld) {
    const FSCDResponse r = cd("{\"files\":[" + kFile2 + ",{\"filepath\":\"/x.pdf\"}]}");
    ASSERT_EQ(r.files.size(), 2);
    EXPECT_EQ(r.files[0].trans_status, 1u);
    EXPECT_EQ(r.files[0].trans_result_code, 1003);
    EXPECT_EQ(r.files[1].trans_status, 0u);
    EXPECT_EQ(r.files[1].upload_status, 0u);
}

TEST(FSResponseTest, CodeAndMsgEdgeCases) {
    struct Case {
        const char* body;
        int code;
        const char* msg;
        const char* cdDir;
    };
    // A code that is null or a text gives -1, yet the other keys of the object are still read.
    // Code 7 passes through with its message. An array at the top gives nothing, even though the
    // object inside it has a code of 0.
    const Case cases[] = {
        {R"({"code":null,"msg":"m","cd_dir":"/a/"})", -1, "m", "/a/"},
        {R"({"code":"ok","cd_dir":"/a/"})", -1, "", "/a/"},  // a text is no code, never success
        {R"({"code":7,"msg":"token"})", 7, "token", ""},
        {R"([{"code":0}])", -1, "", ""},
        {"not json", -1, "", ""},
        {"", -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const FSCDResponse r = cd(c.body);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(r.cd_dir, QString::fromUtf8(c.cdDir));
        EXPECT_TRUE(r.files.isEmpty());
        EXPECT_FALSE(r.publicFlag);
    }
}

TEST(FSResponseTest, PublicFlagForms) {
    // The flag takes a JSON boolean or a number, and a number other than 0, such as 2, counts as
    // true.
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"1", true}, {"2", true}, {"false", false}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        FSUploadFileResponse r;
        FileSystemHttpHelper::parseUploadFileResp(QByteArray("{\"code\":30,\"file_path\":\"/a/b.pdf\",\"public\":") +
                                                      c.first + "}",
                                                  &r);
        EXPECT_EQ(r.publicFlag, c.second);
        // The code of 30 is not success, and the remaining fields are filled all the same.
        EXPECT_EQ(r.code, 30);
        EXPECT_EQ(r.file_path, "/a/b.pdf");
    }
}

// Code 0 alone does not promise a file: here the reply succeeds while the record stays empty, so a
// caller has to look at the path too.
TEST(FSResponseTest, FileThatIsNotAnObjectKeepsTheRecordAtItsDefaults) {
    FSGetFileResponse r;
    FileSystemHttpHelper::parseGetFileResp(R"({"code":0,"msg":"ok","file":"x"})", &r);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.msg, "ok");
    EXPECT_TRUE(r.file.filepath.isEmpty());
    EXPECT_EQ(r.file.file_size, 0u);
}

TEST(FSResponseTest, AddressesArePercentEncodedKeepingQueryAndPort) {
    FSGetFileResponse r;
    FileSystemHttpHelper::parseGetFileResp(
        R"({"code":0,"file":{"fileurl":"https://127.0.0.1:8443/files/课 件/a b.pdf?sign=x&e=1",
            "filepath":"/课 件/a b.pdf","transurl":"","trans_zip_url":"http://h/z.zip"}})", &r);
    // Only the path part changes: "课" becomes %E8%AF%BE and a space %20, while the port, "?", "&"
    // and "=" stay as they were. An empty address stays empty, and one with nothing to encode
    // comes back unchanged.
    EXPECT_EQ(r.file.fileurl,
              "https://127.0.0.1:8443/files/%E8%AF%BE%20%E4%BB%B6/a%20b.pdf?sign=x&e=1");
    EXPECT_EQ(r.file.filepath, "/课 件/a b.pdf");  // paths stay as received
    EXPECT_TRUE(r.file.transurl.isEmpty());
    EXPECT_EQ(r.file.trans_zip_url, "http://h/z.zip");
}

TEST(FSResponseTest, SearchReadsKeyFilesAndDirs) {
    FSSearchResponse r;
    FileSystemHttpHelper::parseSearchResp("{\"code\":0,\"key\":\"课\",\"files\":[" + kFile1 +
                                              "],\"dirs\":[{\"dir\":\"/课件/\",\"create_time\":-3,\"public\":true}]}",
                                          &r);
    EXPECT_EQ(r.key, "课");
    ASSERT_EQ(r.files.size(), 1);
    EXPECT_EQ(r.files[0].file_size, 2048u);
    EXPECT_EQ(r.files[0].create_time, 1700000000u);
    ASSERT_EQ(r.dirs.size(), 1);
    // A folder's creation time is signed, so -3 survives; the file's time above is compared as an
    // unsigned number.
    EXPECT_EQ(r.dirs[0].create_time, -3);
    EXPECT_TRUE(r.dirs[0].publicFlag);
}

// The address in a reply can carry a signature in its query, so the log text must not quote the
// body. The length is that of the raw reply in bytes.
TEST(FSResponseTest, ReplyLogTextShowsCodeMsgAndLengthOnly) {
    const QByteArray body = R"({"code":0,"msg":"ok","file":{"fileurl":"https://h/a.pdf?sign=secret"}})";
    const QString text = FileSystemHttpHelper::replyLogText(body);
    EXPECT_EQ(text, QStringLiteral("code:0 msg:ok length:%1").arg(body.size()));
}

}  // namespace
