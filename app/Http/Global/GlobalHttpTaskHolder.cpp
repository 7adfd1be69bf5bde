#include "Http/Global/GlobalHttpTaskHolder.h"

namespace Lyn {

GlobalHttpTaskHolder* GlobalHttpTaskHolder::getInstance() {
    static GlobalHttpTaskHolder* const instance = new GlobalHttpTaskHolder;
    return instance;
}

void GlobalHttpTaskHolder::push(HttpReply* reply) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.append(reply);
        wake = m_wake;
    }
    if (wake) wake();
}

HttpReply* GlobalHttpTaskHolder::pop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.isEmpty() ? nullptr : m_queue.takeFirst();
}

bool GlobalHttpTaskHolder::empty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.isEmpty();
}

void GlobalHttpTaskHolder::setWakeHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wake = std::move(handler);
}

}  // namespace Lyn
