#pragma once

#include <QObject>
#include <memory>

class LynKey;
class LynPdfReaderThread;

// The process-wide owner of the engine's set-up and of the read thread. Created on first use;
// it lives until destroyInstance, which the application object's teardown calls, so the thread
// is stopped and joined before the process ends.
class LynPdfManager : public QObject {
    Q_OBJECT

public:
    static LynPdfManager* getInstance();
    // Stops the read thread, waits for it and drops the manager; a later getInstance makes a new one.
    static void destroyInstance();

    ~LynPdfManager() override;

    void requestRead(const LynKey& key);
    LynPdfReaderThread* getThread() const;
    // Moves the object onto the read thread when that thread runs; does nothing otherwise.
    void moveToReadThread(QObject* object);

private:
    LynPdfManager();

    static std::unique_ptr<LynPdfManager> m_instance;
    std::unique_ptr<LynPdfReaderThread> m_thread;
};
