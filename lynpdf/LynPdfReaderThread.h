#pragma once

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>

#include "LynKey.h"

// The one thread of the process that renders pages. Requests queue up in a work list and the
// newest is rendered first; every finished key, rendered or not, is signalled with the time spent.
class LynPdfReaderThread : public QThread {
    Q_OBJECT

public:
    // How long the idle loop sleeps before it looks at the work list and the stop flag again;
    // a new request wakes it at once.
    static constexpr int kIdlePollMs = 50;

    LynPdfReaderThread();
    ~LynPdfReaderThread() override;

    // Queues the key unless an equal key is already queued; starts the thread when it is not
    // running. Called on the readers' thread.
    void requestRead(const LynKey& key);
    // Asks the loop to end after the key in hand.
    void stop();

    // Keys waiting in the work list (not the one being rendered).
    int pendingCount() const;

signals:
    void sigReadFinished(const LynKey& key);

protected:
    void run() override;

private:
    void doWork(const LynKey& key);

    QList<LynKey> m_workList;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    std::atomic<bool> m_isStop{false};
};
