#pragma once

#include <QString>
#include <memory>

class LynPdfEngineDocument;
class QMutex;

// The one door to the PDF engine (poppler). The engine is not to be entered from two threads at
// once: the opening reader inspects documents on its thread while the read thread renders, so
// every call that reaches poppler takes the process-wide lock returned by mutex(), and nothing
// else is done while holding it.
class LynPdfEngine {
public:
    // Prepares the engine once per process; safe to call again.
    static void initLibrary();

    // Loads the document at path without a password. Null when the file is missing, is not a
    // PDF, is damaged beyond repair or is locked by a password; the reason goes to the log.
    static std::unique_ptr<LynPdfEngineDocument> loadDocument(const QString& path);

    // The lock every engine call takes. Tests hold it to keep the read thread busy.
    static QMutex& mutex();
};
