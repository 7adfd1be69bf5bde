#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace SkyvaneServers {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the loopback server received it: header lines in wire order (duplicates kept).
struct ServedRequest {
    QByteArray method;
    QByteArray path;   // without the query
    QByteArray query;  // without "?"
    HeaderList headers;
    QByteArray body;

    // The value of the first header of that name (any case); empty when there is none.
    QByteArray header(const QByteArray& name) const;
    // Every header line as "Name:value" (the value without the blank after the colon).
    QByteArrayList headerLines() const;
    int headerCount(const QByteArray& name) const;
    QJsonObject json() const;
};

// What the server answers, and how (on demand: slow, gzip, dropped, throttled, stalled).
struct ServedReply {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    bool gzip = false;           // compress the body and send "Content-Encoding: gzip"
    int delayMs = 0;             // wait before answering
    bool drop = false;           // close the connection without an answer
    int chunkBytes = 0;          // > 0: send the body in pieces of this size ...
    int chunkIntervalMs = 0;     // ... this far apart
    // Set (by the test, any thread): the rest of a throttled body goes out with the next piece.
    std::shared_ptr<std::atomic<bool>> chunkRelease;
    qint64 stallAfterBytes = -1; // >= 0: send the headers and this many body bytes, then go silent ...
    int stallMs = 0;             // ... this long, then close the connection
    // Runs once on the server's thread when the connection that carried this reply has closed (answered,
    // aborted by the client, dropped, or cut by stop()).
    std::function<void()> onClosed;

    // {"code":code,"msg":msg, ...extra}
    static ServedReply envelope(int code, const QString& msg, const QJsonObject& extra = {});
    static ServedReply json(const QJsonObject& object, int status = 200);
    static ServedReply raw(int status, const QByteArray& body,
                           const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));
    // A body that starts like JSON but does not parse.
    static ServedReply malformedJson();

    ServedReply& withGzip() { gzip = true; return *this; }
    ServedReply& withDelay(int ms) { delayMs = ms; return *this; }
    ServedReply& dropped() { drop = true; return *this; }
    ServedReply& throttled(int bytes, int intervalMs) { chunkBytes = bytes; chunkIntervalMs = intervalMs; return *this; }
    ServedReply& stallAfter(qint64 bytes, int ms) { stallAfterBytes = bytes; stallMs = ms; return *this; }
    ServedReply& withHeader(const QByteArray& name, const QByteArray& value) {
        headers.append({name, value});
        return *this;
    }
};

// Runs on the server's thread; must not touch the test's objects without its own locking.
using Handler = std::function<ServedReply(const ServedRequest&)>;

// A gzip stream (zlib's gzip wrapper) of data, as a server sends a compressed body.
QByteArray gzipBytes(const QByteArray& data);

}  // namespace SkyvaneServers
