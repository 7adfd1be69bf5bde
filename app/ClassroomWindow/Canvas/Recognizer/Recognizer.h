#pragma once

#include <QPainterPath>
#include <memory>

#include "ClassroomWindow/Canvas/Recognizer/RecognizerPointer.h"
#include "ClassroomWindow/Canvas/Recognizer/RecognizerResult.h"

namespace Lyn {

class RecognizerPlugin;

// A writing layer's handle on shape recognition. The first live handle loads the plug-in, the last one
// unloads it; every handle shares the one engine and answers -1 once it is gone. GUI thread only.
class Recognizer {
public:
    Recognizer();
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    // The path in any coordinates; the points come back in the same ones.
    RecognizerResult recognize(const QPainterPath& path);

    static int getRecognizerCount() { return m_recognizerCount; }
    static bool isPluginLoaded();
    // How many strokes reached the engine (tests tell skipped strokes from sent ones).
    static int getExecuteCount() { return m_executeCount; }
    static int getLastInputPointCount() { return m_lastInputPointCount; }

private:
    RecognizerPointer m_pointer;

    static int m_recognizerCount;
    static std::unique_ptr<RecognizerPlugin> m_recognizerPlugin;
    static int m_executeCount;
    static int m_lastInputPointCount;
};

}  // namespace Lyn
