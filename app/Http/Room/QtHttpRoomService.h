#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "Http/Room/ConnectRoomRequest.h"
#include "Http/Room/ConnectRoomResponse.h"
#include "Http/Room/CourseMode.h"
#include "Http/Room/RoomCommonResponse.h"

namespace Lyn {

class HttpReply;
class HttpRequest;

// Asks the room service for the connection parameters of a course's room: the exchange right before
// entering a class. A reply with code 0 also hands its course keys to the room model and asks for the
// course roster, before the signal goes out. Keeps nothing between requests; any number may be in
// flight, each handled by its own closure. GUI thread only.
class QtHttpRoomService : public QObject {
    Q_OBJECT

public:
    explicit QtHttpRoomService(QObject* parent = nullptr);

    void ConnectRoom(Lyn::ConnectRoomRequest request);

    static void mkHeader(Lyn::HttpRequest* request);
    // "code" (a whole number, else -1; -10 and -11 become -3), "success" (a whole number, else 0),
    // "msg" (a string, else empty); detail is always recomputed from the room-service table.
    static void ParseHttpCommonResponse(QJsonObject& obj, Lyn::RoomCommonResponse* response);
    // A body that is not a JSON object leaves the initial values and touches nothing; otherwise the
    // common fields and "data", and with code 0 the room model's calls.
    static void ParseConnectRoomResponse(const QByteArray& body, Lyn::ConnectRoomResponse* response);
    // The reply body as the log shows it: "data" (the room credentials) only by its length, other
    // secrets masked.
    static QString logBody(const QByteArray& body);

signals:
    void signal_connectRoomResponse(const QSharedPointer<Lyn::ConnectRoomResponse>& response,
                                    Lyn::CourseMode class_type);
    void signal_connectRoomNetError(int code, const QString& msg);

private:
    void onConnectRoomFinished(HttpReply* reply, const ConnectRoomRequest& request);
};

}  // namespace Lyn
