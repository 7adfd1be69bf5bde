/*
 * Answers HEAD and GET for one path from a shared, mutex-guarded state that tests change through
 * the setters and read back through the counters. Each request reaches answer(), which takes the
 * lock, updates the counters, builds the reply from the current settings and copies the hook, then
 * unlocks and lets the hook alter the reply. The request counts as in flight until the reply's
 * onClosed callback runs, which takes the same lock again. Settings are read when a request is
 * answered, so a change affects later requests and leaves replies already built as they are.
 */
#include "StaticFileEndpoint.h"

#include <QMap>

#include <algorithm>
#include <mutex>

namespace SkyvaneServers {

// Settings come first, counters after them, all guarded by mutex. It is held by shared_ptr because
// the handlers and each reply's onClosed callback can outlive the endpoint object.
struct StaticFileEndpoint::State {
    mutable std::mutex mutex;
    QByteArray content;
    QByteArray lastModified;
    bool headLengthOverridden = false;
    bool headLengthSent = true;
    QByteArray headLength;
    int headStatus = 200;
    int getStatus = 0;
    bool ignoreRange = false;
    int getDelayMs = 0;
    int stallMs = 0;
    qint64 stallAfterBytes = -1;
    int throttleBytes = 0;
    int throttleIntervalMs = 0;
    // Shared with the replies built under the current throttle, so one store(true) reaches bodies
    // that are already being sent.
    std::shared_ptr<std::atomic<bool>> throttleRelease = std::make_shared<std::atomic<bool>>(false);
    std::function<void(const ServedRequest&, ServedReply&)> hook;

    int heads = 0;
    int gets = 0;
    int inFlight = 0;
    int maxInFlight = 0;
    int finished = 0;
    // Counts GETs by the exact text of their Range header, so two spellings of the same range are
    // counted apart.
    QMap<QByteArray, int> perRange;
    QList<RangeRequest> rangeRequests;
};

StaticFileEndpoint::StaticFileEndpoint(LoopbackHttpsServer& server, const QByteArray& path)
    : m_server(server), m_path(path), m_state(std::make_shared<State>()) {
    // The handlers hold the state, so they stay safe after this object is gone.
    const std::shared_ptr<State> state = m_state;
    // Captures the shared state by value and not this, which is what lets the handler run without
    // the endpoint.
    const Handler handler = [state](const ServedRequest& request) { return answer(state, request); };
    m_server.on("HEAD", m_path, handler);
    m_server.on("GET", m_path, handler);
}

QString StaticFileEndpoint::url() const { return m_server.url(QString::fromLatin1(m_path)); }

void StaticFileEndpoint::setContent(const QByteArray& content) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->content = content;
}

void StaticFileEndpoint::setLastModified(const QByteArray& value) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->lastModified = value;
}

void StaticFileEndpoint::setHeadContentLength(const QByteArray& value, bool send) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // There is no way back to the real size: once set, HEAD answers use headLength or leave the
    // header out, even after setContent().
    m_state->headLengthOverridden = true;
    m_state->headLengthSent = send;
    m_state->headLength = value;
}

void StaticFileEndpoint::setHeadStatus(int status) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->headStatus = status;
}

void StaticFileEndpoint::setGetStatus(int status) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->getStatus = status;
}

void StaticFileEndpoint::setIgnoreRange(bool ignore) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->ignoreRange = ignore;
}

void StaticFileEndpoint::setGetDelay(int ms) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->getDelayMs = ms;
}

void StaticFileEndpoint::setStall(int ms, qint64 afterBytes) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->stallMs = ms;
    m_state->stallAfterBytes = afterBytes;
}

void StaticFileEndpoint::setThrottle(int bytes, int intervalMs) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->throttleBytes = bytes;
    m_state->throttleIntervalMs = intervalMs;
    // A new flag, not a reset of the old one: bodies already under way keep the flag they were
    // given, so a release of the earlier throttle stays in force for them and a later release does
    // not reach them.
    m_state->throttleRelease = std::make_shared<std::atomic<bool>>(false);
}

void StaticFileEndpoint::releaseThrottled() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->throttleRelease->store(true);
}

void StaticFileEndpoint::setReplyHook(std::function<void(const ServedRequest&, ServedReply&)> hook) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->hook = std::move(hook);
}

void StaticFileEndpoint::resetCounts() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->heads = 0;
    m_state->gets = 0;
    // Requests still open carry over into the new peak, so maxInFlight never reads lower than
    // inFlight.
    m_state->maxInFlight = m_state->inFlight;
    m_state->finished = 0;
    m_state->perRange.clear();
    m_state->rangeRequests.clear();
}

int StaticFileEndpoint::headCount() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->heads;
}

int StaticFileEndpoint::getCount() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->gets;
}

int StaticFileEndpoint::countForRange(const QByteArray& range) const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->perRange.value(range);
}

QList<StaticFileEndpoint::RangeRequest> StaticFileEndpoint::rangeRequests() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->rangeRequests;
}

int StaticFileEndpoint::inFlight() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->inFlight;
}

int StaticFileEndpoint::maxInFlight() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->maxInFlight;
}

// Accepts "bytes=a-b", "bytes=a-" and "bytes=-n"; a list of ranges, another unit or an empty file
// gives false. For size 100, "bytes=10-19" gives 10 and 19, "bytes=90-" gives 90 and 99, and
// "bytes=100-" fails because offset 100 is past the last byte. On false, first and last may
// already have been written and mean nothing.
bool StaticFileEndpoint::parseRange(const QByteArray& header, qint64 size, qint64& first, qint64& last) {
    if (!header.startsWith("bytes=") || size <= 0) return false;
    const QByteArray spec = header.mid(6).trimmed();
    const int dash = spec.indexOf('-');
    if (dash < 0 || spec.indexOf(',') >= 0) return false;
    const QByteArray from = spec.left(dash).trimmed();
    const QByteArray to = spec.mid(dash + 1).trimmed();
    bool okFrom = false;
    bool okTo = false;
    if (from.isEmpty()) {
        // The last n bytes.
        const qint64 n = to.toLongLong(&okTo);
        if (!okTo || n <= 0) return false;
        // For size 100, "bytes=-30" gives 70 to 99; "bytes=-500" is held at 0 and gives the whole
        // file.
        first = std::max<qint64>(0, size - n);
        last = size - 1;
        return true;
    }
    first = from.toLongLong(&okFrom);
    if (!okFrom || first < 0 || first >= size) return false;
    if (to.isEmpty()) {
        last = size - 1;
        return true;
    }
    last = to.toLongLong(&okTo);
    if (!okTo || last < first) return false;
    // An end past the file is cut, not refused: for size 100, "bytes=90-200" becomes 90 to 99.
    last = std::min(last, size - 1);
    return true;
}

// Runs for both methods; whatever is not HEAD is handled as a GET. The lock is held while the
// reply is built, so size, content and headers come from one consistent set of settings.
ServedReply StaticFileEndpoint::answer(const std::shared_ptr<State>& state, const ServedRequest& request) {
    std::unique_lock<std::mutex> lock(state->mutex);
    const qint64 size = state->content.size();
    ServedReply reply;
    reply.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/octet-stream")});
    reply.headers.append({QByteArrayLiteral("Accept-Ranges"), QByteArrayLiteral("bytes")});
    if (!state->lastModified.isEmpty()) reply.headers.append({QByteArrayLiteral("Last-Modified"), state->lastModified});

    if (request.method == "HEAD") {
        ++state->heads;
        reply.status = state->headStatus;
        if (!state->headLengthOverridden) {
            reply.headers.append({QByteArrayLiteral("Content-Length"), QByteArray::number(size)});
        } else if (state->headLengthSent) {
            reply.headers.append({QByteArrayLiteral("Content-Length"), state->headLength});
        }
    } else {
        ++state->gets;
        const QByteArray range = request.header("Range");
        ++state->perRange[range];
        // Recorded before this request can finish, so the number covers only requests whose
        // connections closed earlier.
        state->rangeRequests.append({range, state->finished});
        qint64 first = 0;
        qint64 last = 0;
        // The order sets the priority: a forced status beats everything, then a missing or ignored
        // Range gives the whole file, and only then is the Range parsed. Requests are counted
        // above in each of these cases.
        if (state->getStatus != 0) {
            reply.status = state->getStatus;
            reply.body = QByteArrayLiteral("error");
        } else if (range.isEmpty() || state->ignoreRange) {
            reply.status = 200;
            reply.body = state->content;
        } else if (parseRange(range, size, first, last)) {
            reply.status = 206;
            reply.headers.append({QByteArrayLiteral("Content-Range"),
                                  "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' +
                                      QByteArray::number(size)});
            // Both ends are inclusive, hence the + 1: 10 to 19 is 10 bytes.
            reply.body = state->content.mid(static_cast<int>(first), static_cast<int>(last - first + 1));
        } else {
            reply.status = 416;
            reply.headers.append({QByteArrayLiteral("Content-Range"), "bytes */" + QByteArray::number(size)});
        }
        reply.delayMs = state->getDelayMs;
        // A stall with no byte limit replaces the GET delay set above; with a limit, the delay
        // stays and the stall is added to it.
        if (state->stallMs > 0) {
            if (state->stallAfterBytes >= 0) {
                reply.stallAfter(state->stallAfterBytes, state->stallMs);
            } else {
                // Nothing at all for the stall, then the connection goes.
                reply.delayMs = state->stallMs;
                reply.drop = true;
            }
        }
        if (state->throttleBytes > 0) {
            reply.throttled(state->throttleBytes, state->throttleIntervalMs);
            reply.chunkRelease = state->throttleRelease;
        }
    }
    // HEAD and GET both count here, and both count as finished when their connection closes.
    ++state->inFlight;
    state->maxInFlight = std::max(state->maxInFlight, state->inFlight);
    reply.onClosed = [state] {
        std::lock_guard<std::mutex> closedLock(state->mutex);
        --state->inFlight;
        ++state->finished;
    };
    // Copied under the lock and called after unlocking, so the hook may call the endpoint's
    // setters and counters without deadlocking on the state mutex.
    const auto hook = state->hook;
    lock.unlock();
    if (hook) hook(request, reply);
    return reply;
}

}  // namespace SkyvaneServers
