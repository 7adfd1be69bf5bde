#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <mutex>

namespace Lyn {

class HttpReply;

// The queue between the GUI thread (push) and the HTTP worker (pop). It does not own the replies.
class GlobalHttpTaskHolder : public QObject {
    Q_OBJECT

public:
    static GlobalHttpTaskHolder* getInstance();

    void push(HttpReply* reply);
    HttpReply* pop();
    bool empty() const;

    // Called after every push, so a waiting worker starts the new request at once.
    void setWakeHandler(std::function<void()> handler);

private:
    GlobalHttpTaskHolder() = default;

    QList<HttpReply*> m_queue;
    mutable std::mutex m_mutex;
    std::function<void()> m_wake;
};

}  // namespace Lyn
