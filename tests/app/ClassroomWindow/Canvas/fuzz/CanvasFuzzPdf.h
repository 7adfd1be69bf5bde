#pragma once

#include <QCoreApplication>
#include <QThread>

#include "LynPdfManager.h"
#include "LynPdfReaderThread.h"

namespace CanvasFuzz {

// Waits until the process's page renderer has nothing in hand. libFuzzer ends a run with exit(), which
// destroys Qt's statics (its image plugins among them) while the renderer would still be reading a page
// file: each input lets the pages it asked for finish first.
inline void settlePdfRenders() {
    LynPdfReaderThread* thread = LynPdfManager::getInstance()->getThread();
    do {
        QCoreApplication::processEvents();
        if (thread->isIdle()) return;
        QThread::msleep(1);
    } while (true);
}

}  // namespace CanvasFuzz
