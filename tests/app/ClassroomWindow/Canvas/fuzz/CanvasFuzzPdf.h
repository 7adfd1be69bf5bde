#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

#include "LynPdfManager.h"
#include "LynPdfReaderThread.h"

namespace CanvasFuzz {

// How long an input's pages get to finish: the suite's bound for what must come (SkyvaneTest::kWaitMs, whose
// header needs Qt Test, which the fuzzers do not link).
constexpr int kSettleMs = 60000;

// Waits until the process's page renderer has nothing in hand. libFuzzer ends a run with exit(), which
// destroys Qt's statics (its image plugins among them) while the renderer would still be reading a page
// file: each input lets the pages it asked for finish first.
inline void settlePdfRenders() {
    LynPdfReaderThread* thread = LynPdfManager::getInstance()->getThread();
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(kSettleMs)) {
        QCoreApplication::processEvents();
        if (thread->isIdle()) return;
        QThread::msleep(1);
    }
    std::fprintf(stderr, "settlePdfRenders: the page renderer was still busy after %d ms (%d pages queued)\n",
                 static_cast<int>(kSettleMs), thread->pendingCount());
}

}  // namespace CanvasFuzz
