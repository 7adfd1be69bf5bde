#include "LynPdfManager.h"

#include <QCoreApplication>
#include <mutex>

#include "LynKey.h"
#include "LynPdfEngine.h"
#include "LynPdfReaderThread.h"

std::unique_ptr<LynPdfManager> LynPdfManager::m_instance;

namespace {

// Readers may be made on more than one thread; creation and teardown take this lock.
std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

LynPdfManager::LynPdfManager() : QObject(nullptr), m_thread(std::make_unique<LynPdfReaderThread>()) {}

LynPdfManager::~LynPdfManager() {
    // The loop ends after the key in hand; only then may the engine go.
    m_thread->stop();
    m_thread->wait();
}

LynPdfManager* LynPdfManager::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!m_instance) {
        LynPdfEngine::initLibrary();
        m_instance.reset(new LynPdfManager());
        // A thread still running when the process tears Qt down would abort it.
        if (QCoreApplication::instance()) qAddPostRoutine(&LynPdfManager::destroyInstance);
    }
    return m_instance.get();
}

void LynPdfManager::destroyInstance() {
    std::unique_ptr<LynPdfManager> doomed;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        doomed = std::move(m_instance);
    }
    if (doomed && QCoreApplication::instance()) qRemovePostRoutine(&LynPdfManager::destroyInstance);
}

void LynPdfManager::requestRead(const LynKey& key) { m_thread->requestRead(key); }

LynPdfReaderThread* LynPdfManager::getThread() const { return m_thread.get(); }

void LynPdfManager::moveToReadThread(QObject* object) {
    if (object && m_thread->isRunning()) object->moveToThread(m_thread.get());
}
