#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "Http/FileSystem/FSCDResponse.h"
#include "Http/FileSystem/FSCommonResponse.h"
#include "Http/FileSystem/FSCreateDirResponse.h"
#include "Http/FileSystem/FSDelDirResponse.h"
#include "Http/FileSystem/FSDelFileResponse.h"
#include "Http/FileSystem/FSGetFileResponse.h"
#include "Http/FileSystem/FSSearchResponse.h"
#include "Http/FileSystem/FSUploadFileRequest.h"
#include "Http/FileSystem/FSUploadFileResponse.h"

namespace Lyn {

class HttpReply;

// Client of the cloud file service: each operation posts one JSON request and returns; the outcome
// comes as a signal with the reply record, whatever its "code" (receivers pick the text to show), or
// as a failure signal. No state but the delete batch count, so any number of requests may be in flight.
// GUI thread only.
class FileSystemHttpHelper : public QObject {
    Q_OBJECT

public:
    explicit FileSystemHttpHelper(QObject* parent = nullptr);

    void cd_pc(const QString& cd_dir, bool isPublic);
    void fetchFile(const QString& filePath, bool isPublic);
    void delDir(const QString& dirPath, bool isPublic);
    void delFile(const QString& filePath, bool isPublic);
    void createDir(const QString& dirPath, bool isPublic);
    void uploadFile(const FSUploadFileRequest& ufreq);
    void moveFile(const QString& src_path, const QString& dest_path, bool src_public, bool dest_public);
    void search(const QString& key);

    // Deletes of the current batch still to be answered; the caller sets it before sending the batch.
    // A reply or a transport failure lowers it; reaching 0 ends the batch with deleteTaskFinished().
    int deleteTaskCount = 0;

signals:
    void cdReply(QSharedPointer<Lyn::FSCDResponse> resp);
    void cdNetError(int code, const QString& msg);
    void fetchFileReply(QSharedPointer<Lyn::FSGetFileResponse> resp);
    void fetchFileNetError(int code, const QString& msg);
    void delDirReply(QSharedPointer<Lyn::FSDelDirResponse> resp);
    void delDirNetError(int code, const QString& msg);
    void delFileReply(QSharedPointer<Lyn::FSDelFileResponse> resp);
    void delFileNetError(int code, const QString& msg);
    void createDirReply(QSharedPointer<Lyn::FSCreateDirResponse> resp);
    void createDirNetError(int code, const QString& msg);
    void uploadFileReply(QSharedPointer<Lyn::FSUploadFileResponse> resp);
    void uploadFileNetError();
    void moveFileReply(QSharedPointer<Lyn::FSCommonResponse> resp);
    void moveFileNetError();
    void searchReply(QSharedPointer<Lyn::FSSearchResponse> resp);
    void searchNetError(int code, const QString& msg);
    void deleteTaskFinished();

private slots:
    void slotCDResponse();
    void slotFetchFileResponse();
    void slotDelDirResponse();
    void slotDelFileResponse();
    void slotCreateDirResponse();
    void slotUploadFileResponse();
    void slotMoveFileResponse();
    void slotSearchResponse();

private:
    using Handler = void (FileSystemHttpHelper::*)();
    void post(int type, const QByteArray& body, Handler handler);
    static QByteArray mkJsonBody(const QString& key, const QString& value, bool isPublic);
    static QByteArray compact(const QJsonObject& object);

    // One answered delete of the batch.
    void deleteAnswered();

public:
    // Reply readers (also for tests and fuzzing): the common pass, then the record's own keys, then the
    // address fields percent-encoded where the reply carries file records.
    static void parseCDResp(const QByteArray& body, FSCDResponse* resp);
    static void parseGetFileResp(const QByteArray& body, FSGetFileResponse* resp);
    static void parseDelDirResp(const QByteArray& body, FSDelDirResponse* resp);
    static void parseDelFileResp(const QByteArray& body, FSDelFileResponse* resp);
    static void parseCreateDirResp(const QByteArray& body, FSCreateDirResponse* resp);
    static void parseUploadFileResp(const QByteArray& body, FSUploadFileResponse* resp);
    static void parseSearchResp(const QByteArray& body, FSSearchResponse* resp);
    static void parseCommonResp(const QByteArray& body, FSCommonResponse* resp);
    // The log form of a reply body: code, msg and length only (bodies carry addresses and names).
    static QString replyLogText(const QByteArray& body);
};

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::FSCommonResponse>)
Q_DECLARE_METATYPE(QSharedPointer<Lyn::FSCDResponse>)
Q_DECLARE_METATYPE(QSharedPointer<Lyn::FSGetFileResponse>)
Q_DECLARE_METATYPE(QSharedPointer<Lyn::FSDelDirResponse>)
Q_DECLARE_METATYPE(QSharedPointer<Lyn::FSDelFileResponse>)
Q_DECLARE_METATYPE(QSharedPointer<Lyn::FSCreateDirResponse>)
Q_DECLARE_METATYPE(QSharedPointer<Lyn::FSUploadFileResponse>)
Q_DECLARE_METATYPE(QSharedPointer<Lyn::FSSearchResponse>)
