// The reply readers of FileSystemHttpHelper, apart from the requests so that they build without the HTTP
// stack (the fuzz target reads with them alone).
#include "Http/FileSystem/FileSystemHttpHelper.h"

#include "Http/Global/HttpUtil.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

namespace {

// Works in place on the three address fields, so it has to run after the record is read, since the
// read is what fills them.
void encodeAddresses(FSFileResponse* file) {
    file->fileurl = HttpUtil::getEncodedUrl(file->fileurl);
    file->transurl = HttpUtil::getEncodedUrl(file->transurl);
    file->trans_zip_url = HttpUtil::getEncodedUrl(file->trans_zip_url);
}

// T comes from the static type of the pointer, and it picks the declaration whose keys are read.
// The same body can thus be read once for the common part and once for the fuller record.
template <typename T>
void readRecord(const QByteArray& body, T* record) {
    JSONRecordReader<T>::read(body, record);
}

}  // namespace

// A more specific response passed here arrives as an FSCommonResponse pointer, so only the common
// fields are read. Readers with keys of their own therefore call readRecord again with the full
// type.
void FileSystemHttpHelper::parseCommonResp(const QByteArray& body, FSCommonResponse* resp) { readRecord(body, resp); }

void FileSystemHttpHelper::parseCDResp(const QByteArray& body, FSCDResponse* resp) {
    parseCommonResp(body, resp);
    readRecord(body, resp);
    // Taken by reference, as a copy would leave the entries in the list unencoded.
    for (FSFileResponse& file : resp->files) encodeAddresses(&file);
}

void FileSystemHttpHelper::parseGetFileResp(const QByteArray& body, FSGetFileResponse* resp) {
    parseCommonResp(body, resp);
    readRecord(body, resp);
    encodeAddresses(&resp->file);
}

// Takes only the common fields; whatever else the body holds is not read.
void FileSystemHttpHelper::parseDelDirResp(const QByteArray& body, FSDelDirResponse* resp) {
    parseCommonResp(body, resp);
}

void FileSystemHttpHelper::parseDelFileResp(const QByteArray& body, FSDelFileResponse* resp) {
    parseCommonResp(body, resp);
}

void FileSystemHttpHelper::parseCreateDirResp(const QByteArray& body, FSCreateDirResponse* resp) {
    parseCommonResp(body, resp);
}

void FileSystemHttpHelper::parseUploadFileResp(const QByteArray& body, FSUploadFileResponse* resp) {
    parseCommonResp(body, resp);
    readRecord(body, resp);
}

void FileSystemHttpHelper::parseSearchResp(const QByteArray& body, FSSearchResponse* resp) {
    parseCommonResp(body, resp);
    readRecord(body, resp);
    for (FSFileResponse& file : resp->files) encodeAddresses(&file);
}

// The message goes through maskLogText before it enters the line, and the length is the byte count
// of the whole body, not of the message.
QString FileSystemHttpHelper::replyLogText(const QByteArray& body) {
    FSCommonResponse common;
    parseCommonResp(body, &common);
    return QStringLiteral("code:%1 msg:%2 length:%3")
        .arg(common.code)
        .arg(HttpUtil::maskLogText(common.msg))
        .arg(body.size());
}

}  // namespace Lyn
