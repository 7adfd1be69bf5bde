// libFuzzer target of the cloud file service client's reply readers: each input is read by every reader,
// as it came and inflated as the listing and the search read it; the records are checked against the body.
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Common/Log/RuvLog.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "Http/Global/HttpUtil.h"

using namespace Lyn;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// -1 unless the body is an object whose "code" is a whole 32-bit number.
int expectedCode(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) return -1;
    const QJsonValue code = doc.object().value(QLatin1String("code"));
    if (!code.isDouble()) return -1;
    const double d = code.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || d < -2147483648.0 || d > 2147483647.0) return -1;
    return static_cast<int>(d);
}

int arraySize(const QByteArray& body, const char* key) {
    const QJsonValue v = QJsonDocument::fromJson(body).object().value(QLatin1String(key));
    return v.isArray() ? v.toArray().size() : 0;
}

void readAll(const QByteArray& body) {
    const int code = expectedCode(body);
    FSCDResponse cd;
    FileSystemHttpHelper::parseCDResp(body, &cd);
    check(cd.code == code);
    check(cd.files.size() <= arraySize(body, "files") && cd.dirs.size() <= arraySize(body, "dirs"));
    FSGetFileResponse file;
    FileSystemHttpHelper::parseGetFileResp(body, &file);
    check(file.code == code);
    FSUploadFileResponse precheck;
    FileSystemHttpHelper::parseUploadFileResp(body, &precheck);
    check(precheck.code == code);
    FSSearchResponse search;
    FileSystemHttpHelper::parseSearchResp(body, &search);
    check(search.code == code);
    check(search.files.size() <= arraySize(body, "files"));
    FSDelDirResponse delDir;
    FileSystemHttpHelper::parseDelDirResp(body, &delDir);
    FSDelFileResponse delFile;
    FileSystemHttpHelper::parseDelFileResp(body, &delFile);
    FSCreateDirResponse create;
    FileSystemHttpHelper::parseCreateDirResp(body, &create);
    check(delDir.code == code && delFile.code == code && create.code == code);
    (void)FileSystemHttpHelper::replyLogText(body);
}

}  // namespace

// Qt 5.15's JSON parser loses the value it was building when a document with a repeated key fails further
// on; the loss is inside Qt. Full stacks (Qt has no frame pointers) let the entry name the parse.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:QJsonDocument::fromJson\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<int>(size));
    readAll(body);
    readAll(HttpUtil::uncompressByteResp(body));
    return 0;
}
