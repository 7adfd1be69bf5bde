#pragma once

#include <atomic>

#include "Http/Global/HttpReply.h"

namespace Lyn {

// The reply of a file download: its body holds only the chunk received last (consumers take each
// chunk from modify()), and it reports the byte counts.
class HttpProgressReply : public HttpReply {
    Q_OBJECT

public:
    HttpProgressReply() = default;

    // Written on the worker thread, read on the GUI thread when progressChanged() arrives.
    qint64 total() const { return m_total.load(std::memory_order_relaxed); }
    qint64 now() const { return m_now.load(std::memory_order_relaxed); }
    void setProgress(qint64 total, qint64 now) {
        m_total.store(total, std::memory_order_relaxed);
        m_now.store(now, std::memory_order_relaxed);
    }

    void attach(const char* data, size_t len) override;

signals:
    void progressChanged();

private:
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_now{0};
};

}  // namespace Lyn
