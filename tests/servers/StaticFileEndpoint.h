#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include "LoopbackHttpsServer.h"

namespace SkyvaneServers {

// One file served at a path of a loopback server, as a resumable download sees a file server: HEAD
// with "Content-Length" and "Last-Modified", a GET with "Range: bytes=a-b" answered 206 with exactly
// that slice, a GET without one answered 200 with the whole file; on demand the faults a client must
// survive (no Range support, error statuses, a silent server, a slow one, a bad HEAD). It counts what
// it is asked for and how many requests are in flight (from arrival until the connection closes).
//
//   StaticFileEndpoint file(service(), "/files/update.pkg");
//   file.setContent(bytes);
//   file.setLastModified("Sun, 20 Dec 2026 10:00:00 GMT");
//   ... file.countForRange("bytes=0-1048575"), file.maxInFlight()
//
// Settings may change while the server answers; every call is safe from any thread. The handlers stay
// registered on the server (and safe to run) after the endpoint object is gone.
class StaticFileEndpoint {
public:
    // One GET as it arrived: its Range header (empty when none) and how many requests to this path had
    // already been answered in full (connection closed) at that moment.
    struct RangeRequest {
        QByteArray range;
        int finishedBefore = 0;
    };

    StaticFileEndpoint(LoopbackHttpsServer& server, const QByteArray& path);

    QString url() const;

    void setContent(const QByteArray& content);
    // The "Last-Modified" value; empty: the header is not sent.
    void setLastModified(const QByteArray& value);
    // The "Content-Length" a HEAD answer carries instead of the size; send false: none at all.
    void setHeadContentLength(const QByteArray& value, bool send = true);
    void setHeadStatus(int status);
    // A GET status other than 0 answers every GET with it and a short text body (0: normal answers).
    void setGetStatus(int status);
    // Answers every GET with 200 and the whole file, whatever its Range says.
    void setIgnoreRange(bool ignore);
    // Waits this long before answering each GET.
    void setGetDelay(int ms);
    // A silent server: GETs get nothing for ms, then the connection closes. With afterBytes >= 0 the
    // status line, headers and that many body bytes go out first.
    void setStall(int ms, qint64 afterBytes = -1);
    // Sends GET bodies in pieces of bytes every intervalMs (0 bytes: at once).
    void setThrottle(int bytes, int intervalMs);
    // The bodies on their way under the throttle set last, and those it answers from now on, send their
    // rest with their next piece (a new setThrottle throttles again).
    void releaseThrottled();
    // Last word on each answer (runs on the server's thread; must not touch unguarded test state).
    void setReplyHook(std::function<void(const ServedRequest&, ServedReply&)> hook);

    // Forgets the counts (not the settings).
    void resetCounts();
    int headCount() const;
    int getCount() const;
    int countForRange(const QByteArray& range) const;
    QList<RangeRequest> rangeRequests() const;
    int inFlight() const;
    int maxInFlight() const;

    // The answer to a Range header for a file of size bytes: the inclusive slice, or false when the
    // header is not one satisfiable "bytes=" range.
    static bool parseRange(const QByteArray& header, qint64 size, qint64& first, qint64& last);

private:
    struct State;
    static ServedReply answer(const std::shared_ptr<State>& state, const ServedRequest& request);

    LoopbackHttpsServer& m_server;
    QByteArray m_path;
    std::shared_ptr<State> m_state;
};

}  // namespace SkyvaneServers
