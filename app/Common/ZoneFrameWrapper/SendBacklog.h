#pragma once

#include <QObject>
#include <QTimer>
#include <QtGlobal>

#include <deque>
#include <functional>

namespace Lyn {

// The room sends the session library had no room for, kept in order and sent again when there is room.
// The library bounds the requests it holds (a bound only a sender that never stops reaches) and answers a
// send past it with Parlo::kSendNoRoom. Such a send waits here: it is offered again on a timer, and before
// any newer send, so no board object, chat line or class-tool command is lost and none overtakes an older
// one, of whatever kind. The first refusal of a run is logged, and the run's end. GUI thread only.
class SendBacklog : public QObject {
    Q_OBJECT

public:
    enum class Kind { KeyValue, Chat, Control };
    // One send through the facade, giving the facade's result. It runs now or later: what it uses is
    // captured by value.
    using Send = std::function<int()>;

    static constexpr int kDefaultRetryIntervalMs = 200;
    // What may wait, in payload bytes, unless a test sets less: only a sender that never stops gets
    // there, and is refused (-1).
    static constexpr qint64 kMaxBytes = 64ll * 1024 * 1024;

    explicit SendBacklog(QObject* parent = nullptr);

    // Sends after what waits; a send refused for want of room is kept (0). Else the send's own result,
    // or -1 when what waits would pass the bound.
    int send(Kind kind, qint64 bytes, Send send);
    // Offers what waits, oldest first, until the library has no room again. A send the facade refuses for
    // another reason (the room is gone) is dropped, with a log line.
    void flush();
    // Forgets what waits (the facade is being released), with a log line when something did.
    void clear();
    int size() const { return static_cast<int>(m_waiting.size()); }
    // How often what waits is offered again (tests shorten or lengthen it).
    void setRetryInterval(int ms);
    int retryInterval() const { return m_timer.interval(); }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }

private:
    struct Entry {
        Kind kind;
        qint64 bytes;
        Send send;
    };
    static QString kindName(Kind kind);
    void keep(Entry entry);

    std::deque<Entry> m_waiting;
    qint64 m_bytes = 0;
    qint64 m_maxBytes = kMaxBytes;
    QTimer m_timer;
    // Sends kept since the run of refusals began, and whether the full backlog was logged in it.
    int m_keptInRun = 0;
    bool m_fullLogged = false;
};

}  // namespace Lyn
