/*
 * Runs a push server on loopback whose behaviour tests can steer. One thread polls the listener,
 * an eventfd and the connections; readFrom() cuts the byte stream into frames, and handle()
 * records them and answers logins, reconnects and heartbeats. Other threads may send frames, drop
 * links or change settings under mutex_, and wake the poll where it has to react. Sessions are
 * kept by uid apart from connections, so their sequence counters carry on when a client returns on
 * a new link. Waiting methods sleep on changed_, which is signalled when frames arrive,
 * connections change or a round ends.
 */
#include "PushServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace push_test {

namespace {

// A frame's length field counts the 12 header bytes after it and the body; anything outside this range
// is a broken stream and ends the connection.
constexpr uint32_t kHeaderAfterLength = 12;
// Compared with the length field, so the limit of 1 MiB includes the 12 header bytes.
constexpr uint32_t kLargestFrame = 1u << 20;
// Other threads interrupt the poll through wake(); the timeout mainly sets how soon a failed
// reopening of the listener is tried again.
constexpr int kPollMs = 100;
constexpr size_t kReadChunk = 65536;

// Numbers travel with the high byte first: 0x0102 becomes 01 02. The casts keep the low eight bits
// of each shifted value.
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void put32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t get32(const unsigned char* p) {
    // Each byte is widened to unsigned first, because a byte of 0x80 or more shifted left by 24
    // would not fit a signed int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A counted block (u16 length and bytes) at offset; false when the body ends first.
bool readCounted(const std::string& body, size_t& offset, std::string& out) {
    // Both checks come before the bytes they cover are read. On failure `out` is left as it was,
    // but the offset may already stand behind the length field.
    if (body.size() < offset + 2) return false;
    const uint16_t length = get16(reinterpret_cast<const unsigned char*>(body.data()) + offset);
    offset += 2;
    if (body.size() < offset + length) return false;
    out.assign(body, offset, length);
    offset += length;
    return true;
}

}  // namespace

// One client link. The id names it across threads and rounds, since the system may hand a closed
// fd number to another connection. A closed link stays in the map, marked, until run() or stop()
// removes it, so references held during a round stay valid. uid is 0 until a login or reconnect is
// accepted.
struct PushServer::Connection {
    uint64_t id = 0;
    int fd = -1;
    bool closed = false;
    uint32_t uid = 0;
    std::string in;
    // Bytes to send start at out_offset; sent bytes are dropped in bulk, not one write at a time.
    std::string out;
    size_t out_offset = 0;
    bool pending() const { return out.size() > out_offset; }
};

PushServer::PushServer() = default;

PushServer::~PushServer() { stop(); }

// Used by start() before the thread exists and later by run() with the lock held. The socket is
// non-blocking because acceptAll() accepts until there is nothing left.
bool PushServer::openListener(uint16_t port) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listen_fd_ < 0) return false;
    const int on = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof(address);
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listen_fd_, 64) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listen_fd_);
        listen_fd_ = -1;
        return false;
    }
    // Keeps the port actually bound, so a listener first opened on port 0 comes back on the same
    // port after setAccepting(false) and setAccepting(true).
    port_ = ntohs(address.sin_port);
    return true;
}

bool PushServer::start(uint16_t port) {
    // Makes a second start() a restart. The old connections go, while sessions_ and its counters
    // stay.
    stop();
    if (!openListener(port)) return false;
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) {
        ::close(listen_fd_);
        listen_fd_ = -1;
        return false;
    }
    // Both flags are set before the thread starts, since run() reads them right away.
    accepting_ = true;
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// The server thread does the opening and closing; this call passes on the wish and waits up to two
// seconds for the listener to match. Connections already accepted stay open either way.
void PushServer::setAccepting(bool accepting) {
    accepting_ = accepting;
    wake();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(2), [&] { return (listen_fd_ >= 0) == accepting; });
}

void PushServer::stop() {
    if (thread_.joinable()) {
        // The flag is set before the wake, so the loop sees it when poll returns. The join happens
        // without mutex_, which the thread still needs to finish its round.
        stop_ = true;
        wake();
        thread_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : connections_) {
        if (!entry.second->closed) closeConnection(*entry.second);
    }
    connections_.clear();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    if (wake_fd_ >= 0) ::close(wake_fd_);
    listen_fd_ = -1;
    wake_fd_ = -1;
    changed_.notify_all();
}

// Adds to the eventfd counter, which makes poll return. Several wakes before the next read merge
// into one. Without a running server there is no eventfd and the call does nothing.
void PushServer::wake() const {
    if (wake_fd_ < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof(one));
}

void PushServer::run() {
    // The two lists run in parallel after two fixed entries: fds[0] is the listener, fds[1] the
    // eventfd, and fds[i + 2] belongs to ids[i].
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    while (!stop_) {
        // Only this thread opens and closes the listener once it runs.
        if (accepting_ != (listen_fd_ >= 0)) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (listen_fd_ >= 0) {
                ::close(listen_fd_);
                listen_fd_ = -1;
            } else {
                // If the port cannot be opened, listen_fd_ stays -1 and the next round tries
                // again.
                openListener(port_);
            }
            changed_.notify_all();
        }
        fds.clear();
        ids.clear();
        // The listener may be -1 while not accepting. poll ignores negative descriptors, so the
        // entry just keeps the positions of the others fixed.
        fds.push_back({listen_fd_, POLLIN, 0});
        fds.push_back({wake_fd_, POLLIN, 0});
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& entry : connections_) {
                Connection& c = *entry.second;
                if (c.closed) continue;
                // Without POLLIN the received bytes stay in the kernel, whose buffer fills until
                // the client can send no more. poll still reports hang-ups and errors.
                short events = pause_reading_ ? 0 : POLLIN;
                if (c.pending()) events |= POLLOUT;
                fds.push_back({c.fd, events, 0});
                ids.push_back(c.id);
            }
        }
        if (::poll(fds.data(), fds.size(), kPollMs) < 0 && errno != EINTR) break;
        // The read sets the counter back to zero; otherwise the next poll would return at once.
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] const ssize_t got = ::read(wake_fd_, &count, sizeof(count));
        }
        // Called without the lock, because acceptAll() takes mutex_ itself for each new
        // connection.
        if (listen_fd_ >= 0 && (fds[0].revents & POLLIN)) acceptAll();

        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < ids.size(); ++i) {
            // Between the poll and the lock another thread may have closed the link, so it is
            // looked up again by id and skipped if gone.
            const auto found = connections_.find(ids[i]);
            if (found == connections_.end() || found->second->closed) continue;
            Connection& c = *found->second;
            const short revents = fds[i + 2].revents;
            if (revents & POLLOUT) flush(c);
            // flush() closes the link when sending fails, so its state is checked again before
            // reading.
            if (c.closed) continue;
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                if (pause_reading_) {
                    if (revents & (POLLHUP | POLLERR)) closeConnection(c);
                } else {
                    readFrom(c);
                }
            }
        }
        // Closed links are erased here, after the loop that uses references to them.
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (it->second->closed) {
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
        changed_.notify_all();
    }
}

void PushServer::acceptAll() {
    for (;;) {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        const int on = 1;
        // Split frames leave as separate writes.
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        std::lock_guard<std::mutex> lock(mutex_);
        auto connection = std::make_unique<Connection>();
        connection->id = next_connection_++;
        connection->fd = fd;
        connections_.emplace(connection->id, std::move(connection));
        // Counts the links accepted so far and does not go down when one closes.
        ++accepted_;
        changed_.notify_all();
    }
}

// Reads until the socket is empty, then handles the complete frames. closeConnection() also
// empties the input, so once the end of the stream or an error is met, the frame loop does not
// run.
void PushServer::readFrom(Connection& c) {
    char buffer[kReadChunk];
    for (;;) {
        const ssize_t got = ::recv(c.fd, buffer, sizeof(buffer), 0);
        if (got > 0) {
            c.in.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            closeConnection(c);
        }
        break;
    }
    size_t offset = 0;
    while (!c.closed && c.in.size() >= offset + 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(c.in.data()) + offset;
        const uint32_t length = get32(p);
        // Checked before waiting for the rest of the frame, so a bad length cannot make the input
        // grow without limit.
        if (length < kHeaderAfterLength || length > kLargestFrame) {
            closeConnection(c);
            break;
        }
        // An incomplete frame stays in c.in until more bytes arrive.
        if (c.in.size() < offset + 4 + length) break;
        const uint16_t msgid = get16(p + 4);
        if (!recording_ && msgid == kAck) {
            // Nothing to answer and nothing to keep: acknowledgements of a long run cost nothing here.
            offset += 4 + length;
            continue;
        }
        PushFrame frame;
        frame.connection = c.id;
        frame.length = length;
        frame.msgid = get16(p + 4);
        frame.channel = get16(p + 6);
        frame.uid = get32(p + 8);
        frame.seq = get32(p + 12);
        // The body starts behind 4 length bytes and 12 header bytes. A length field of 16
        // therefore means 20 bytes on the wire and a body of 4.
        frame.body.assign(c.in, offset + 16, length - kHeaderAfterLength);
        offset += 4 + length;
        handle(c, frame);
    }
    // handle() may have closed the link and emptied c.in. Erasing from position 0 is still valid
    // then, as the count is cut to what is there.
    c.in.erase(0, offset);
}

// Runs on the server thread with mutex_ held, and so do the validator and the logger it calls:
// they must not call methods of this server that take the lock.
void PushServer::handle(Connection& c, const PushFrame& received) {
    PushFrame frame = received;
    const auto* body = reinterpret_cast<const unsigned char*>(frame.body.data());
    // The body holds a u32 uid, then a counted token, and for a heartbeat a counted status after
    // it. If it ends early, the fields read so far are kept and the frame is still recorded.
    if ((frame.msgid == kReconnect || frame.msgid == kHeartbeat) && frame.body.size() >= 4) {
        frame.body_uid = get32(body);
        size_t offset = 4;
        if (readCounted(frame.body, offset, frame.token) && frame.msgid == kHeartbeat) {
            readCounted(frame.body, offset, frame.status);
        }
    } else if (frame.msgid == kAck && frame.body.size() >= 6) {
        // The acknowledged sequence number takes bytes 0 to 3 of the body and its channel bytes 4
        // and 5.
        frame.ack_seq = get32(body);
        frame.ack_channel = get16(body + 4);
    }
    // Recording comes before the silent check, so tests can see what a client sent even when it
    // gets no answer.
    if (recording_) frames_.push_back(frame);
    changed_.notify_all();
    if (silent_) return;

    switch (frame.msgid) {
        case kConnect:
            if (connect_answer_ == ConnectAnswer::Withhold) break;
            {
                std::string answer;
                // The answer body is a single u32: 1 for refused, 0 for accepted. The link stays
                // open in both cases.
                put32(answer, connect_answer_ == ConnectAnswer::Refuse ? 1u : 0u);
                enqueue(c, frameBytes(kConnectResponse, 1, frame.uid, 0, answer));
            }
            break;
        case kLogin: {
            const QJsonObject login =
                QJsonDocument::fromJson(QByteArray(frame.body.data(), static_cast<int>(frame.body.size()))).object();
            const uint32_t uid = static_cast<uint32_t>(login.value(QStringLiteral("uid")).toDouble());
            const std::string token = login.value(QStringLiteral("token")).toString().toStdString();
            // Without a validator each login is accepted. A refused one gets a stop notice and
            // creates no session.
            if (validator_ && !validator_(uid, token)) {
                log("push login uid=" + std::to_string(uid) + " refused");
                enqueue(c, frameBytes(kStopNotice, 1, uid, 0, std::string()));
                break;
            }
            // A login uid of 0 in the settings means the client keeps the uid it sent.
            const uint32_t given = login_uid_ ? login_uid_ : uid;
            c.uid = given;
            // Creates the session or takes over the existing one. The newest link becomes the
            // target of push(), while an older link of the same uid stays open.
            Session& session = sessions_[given];
            session.connection = c.id;
            // A start number set for tests changes only what is announced; the session's own
            // counter is left alone.
            const uint32_t start = start_seq_ ? start_seq_ : session.next_sequence;
            std::string answer = "{\"code\":0,\"msg\":\"ok\",\"uid\":" + std::to_string(given) + "}";
            // Four raw bytes with the start number follow directly behind the JSON text, so the
            // body as a whole is not valid JSON.
            put32(answer, start);
            enqueue(c, frameBytes(kLoginResponse, 1, given, 0, answer));
            log("push login uid=" + std::to_string(given) + " accepted");
            break;
        }
        case kReconnect: {
            const uint32_t uid = frame.body_uid;
            if (validator_ && !validator_(uid, frame.token)) {
                log("push reconnect uid=" + std::to_string(uid) + " refused");
                enqueue(c, frameBytes(kStopNotice, 1, uid, 0, std::string()));
                break;
            }
            c.uid = uid;
            Session& session = sessions_[uid];
            session.connection = c.id;
            std::string answer;
            // The body is eight bytes: a zero, then the next sequence number. For a session whose
            // next number is 5 the client reads 0 and 5.
            put32(answer, 0);
            put32(answer, start_seq_ ? start_seq_ : session.next_sequence);
            enqueue(c, frameBytes(kReconnectResponse, 1, uid, 0, answer));
            log("push reconnect uid=" + std::to_string(uid) + " accepted");
            break;
        }
        case kHeartbeat:
            // Answers with the uid accepted on this link, not the one in the heartbeat's body.
            if (answer_heartbeats_) enqueue(c, frameBytes(kHeartbeatResponse, 1, c.uid, 0, std::string()));
            break;
        default:
            break;
    }
}

// Needs mutex_. True means the bytes were sent or are kept for sending, not that the client has
// them.
bool PushServer::enqueue(Connection& c, const std::string& bytes) {
    if (c.closed) return false;
    // Sends directly only when nothing is waiting; otherwise the new bytes would overtake older
    // ones.
    if (!c.pending()) {
        c.out.clear();
        c.out_offset = 0;
        const ssize_t sent = ::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == static_cast<ssize_t>(bytes.size())) return true;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            closeConnection(c);
            return false;
        }
        // Keeps what the socket did not take: if 60 of 100 bytes went out, the last 40 stay, and
        // if it would have blocked, all 100.
        c.out.append(bytes, sent > 0 ? static_cast<size_t>(sent) : 0, std::string::npos);
    } else {
        c.out.append(bytes);
    }
    // The current poll may not be watching this link for POLLOUT; waking it makes run() build the
    // list again.
    wake();
    return true;
}

void PushServer::flush(Connection& c) {
    while (c.pending()) {
        const ssize_t sent = ::send(c.fd, c.out.data() + c.out_offset, c.out.size() - c.out_offset,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            c.out_offset += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) closeConnection(c);
        break;
    }
    if (!c.pending()) {
        c.out.clear();
        c.out_offset = 0;
    } else if (c.out_offset > c.out.size() / 2) {
        // Moving the rest to the front costs a copy, so it waits until more than half was sent:
        // with 600 of 1000 bytes gone, 400 move to the front, but with 400 gone only the offset
        // counts.
        c.out.erase(0, c.out_offset);
        c.out_offset = 0;
    }
}

// Repeated calls do nothing, which matters because the fd number may already belong to another
// socket. The entry itself stays in the map for its owner to remove.
void PushServer::closeConnection(Connection& c) {
    if (c.closed) return;
    ::shutdown(c.fd, SHUT_RDWR);
    ::close(c.fd);
    c.fd = -1;
    c.closed = true;
    c.out.clear();
    c.out_offset = 0;
    c.in.clear();
}

// Expects mutex_ to be held by the caller, as handle() does.
void PushServer::log(const std::string& line) {
    logins_.push_back(line);
    if (logger_) logger_(line);
}

std::string PushServer::frameBytes(uint16_t msgid, uint16_t channel, uint32_t uid, uint32_t seq,
                                   const std::string& body) {
    std::string out;
    out.reserve(16 + body.size());
    // The length leaves out its own four bytes: a body of 8 gives a field of 20 and 24 bytes in
    // total.
    put32(out, static_cast<uint32_t>(kHeaderAfterLength + body.size()));
    put16(out, msgid);
    put16(out, channel);
    put32(out, uid);
    put32(out, seq);
    out += body;
    return out;
}

void PushServer::setConnectAnswer(ConnectAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    connect_answer_ = answer;
}

void PushServer::setAnswerHeartbeats(bool answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_heartbeats_ = answer;
}

void PushServer::setStartSeq(uint32_t start) {
    std::lock_guard<std::mutex> lock(mutex_);
    start_seq_ = start;
}

void PushServer::setLoginUid(uint32_t uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    login_uid_ = uid;
}

void PushServer::setSilent(bool silent) {
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = silent;
}

void PushServer::setPauseReading(bool pause) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pause_reading_ = pause;
    }
    // The running poll still uses the old events; waking it makes the change take effect at once.
    wake();
}

void PushServer::setRecording(bool record) {
    std::lock_guard<std::mutex> lock(mutex_);
    recording_ = record;
}

void PushServer::setTokenValidator(TokenValidator validator) {
    std::lock_guard<std::mutex> lock(mutex_);
    validator_ = std::move(validator);
}

void PushServer::setLogger(Logger logger) {
    std::lock_guard<std::mutex> lock(mutex_);
    logger_ = std::move(logger);
}

std::vector<uint64_t> PushServer::connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint64_t> ids;
    for (const auto& entry : connections_) {
        // Leaves out links that are closed but not yet swept out by run().
        if (!entry.second->closed) ids.push_back(entry.first);
    }
    return ids;
}

uint64_t PushServer::acceptedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accepted_;
}

bool PushServer::waitForConnections(size_t count, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Compares with the total accepted so far, so links that were closed again count too. If the
    // number is already reached, the call returns at once.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return accepted_ >= count; });
}

uint64_t PushServer::connectionOf(uint32_t uid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto session = sessions_.find(uid);
    if (session == sessions_.end()) return 0;
    const auto c = connections_.find(session->second.connection);
    // Also 0 when the session exists but its link is closed.
    return (c != connections_.end() && !c->second->closed) ? c->first : 0;
}

bool PushServer::waitForLogin(uint32_t uid, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        // A session alone is not enough, because it outlives its link: after dropLinks() this
        // waits until the uid is back on an open one.
        const auto session = sessions_.find(uid);
        if (session == sessions_.end()) return false;
        const auto c = connections_.find(session->second.connection);
        return c != connections_.end() && !c->second->closed;
    });
}

void PushServer::dropLinks() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The links are only marked closed; the wake lets run() remove them. Listener and sessions
    // stay, so clients can reconnect.
    for (auto& entry : connections_) closeConnection(*entry.second);
    wake();
}

void PushServer::dropLink(uint64_t connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = connections_.find(connection);
    if (found != connections_.end()) closeConnection(*found->second);
    wake();
}

// Takes the sequence number as given and leaves the session counters alone, unlike push().
bool PushServer::sendFrame(uint64_t connection, uint16_t msgid, uint16_t channel, uint32_t uid, uint32_t seq,
                           const std::string& body) {
    return sendRaw(connection, frameBytes(msgid, channel, uid, seq, body));
}

// Sends the bytes unchanged, so a caller can split a frame over several calls or send a malformed
// one.
bool PushServer::sendRaw(uint64_t connection, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = connections_.find(connection);
    if (found == connections_.end()) return false;
    return enqueue(*found->second, bytes);
}

bool PushServer::sendStopNotice(uint64_t connection) {
    return sendFrame(connection, kStopNotice, 1, 0, 0, std::string());
}

bool PushServer::push(uint32_t uid, uint16_t msgid, uint16_t channel, const std::string& data) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto session = sessions_.find(uid);
    if (session == sessions_.end()) return false;
    const auto found = connections_.find(session->second.connection);
    // Returns before a number is taken, so a push without an open link leaves no gap in the
    // sequence.
    if (found == connections_.end() || found->second->closed) return false;
    uint32_t seq = 0;
    // Channels 2 and 3 each have their own counter per session; other channels carry 0. If
    // next_sequence is 5, a push on channel 3 goes out as 5, and a later reconnect is told 6
    // unless a start number is set.
    if (channel == 2) seq = session->second.next_reliable++;
    if (channel == 3) seq = session->second.next_sequence++;
    return enqueue(*found->second, frameBytes(msgid, channel, uid, seq, data));
}

std::vector<PushFrame> PushServer::frames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

std::vector<PushFrame> PushServer::framesWith(uint16_t msgid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<PushFrame> matching;
    for (const PushFrame& f : frames_) {
        if (f.msgid == msgid) matching.push_back(f);
    }
    return matching;
}

size_t PushServer::countOf(uint16_t msgid) const { return framesWith(msgid).size(); }

bool PushServer::waitForCount(uint16_t msgid, size_t count, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        size_t n = 0;
        // Counts here instead of calling countOf(), which would lock mutex_ a second time and
        // deadlock.
        for (const PushFrame& f : frames_) n += (f.msgid == msgid);
        return n >= count;
    });
}

// waitForCount() and countOf() start from zero after this, as they count only the recorded frames.
void PushServer::clearFrames() {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
}

std::vector<std::string> PushServer::logins() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logins_;
}

}  // namespace push_test
