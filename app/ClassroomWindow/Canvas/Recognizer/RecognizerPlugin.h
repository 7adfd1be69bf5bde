#pragma once

#include <QString>
#include <memory>

#include "ClassroomWindow/Canvas/Recognizer/RecognizerPointer.h"

class QLibrary;

namespace Lyn {

// Loads the recognizer plug-in from beside the program, resolves its two exports and owns the one
// engine of the process.
class RecognizerPlugin {
public:
    RecognizerPlugin();
    ~RecognizerPlugin();
    RecognizerPlugin(const RecognizerPlugin&) = delete;
    RecognizerPlugin& operator=(const RecognizerPlugin&) = delete;

    RecognizerPointer createRecognizer();
    bool isLoaded() const { return m_create != nullptr && m_destroy != nullptr; }

    // Where the program looks: lib/skyvane and share/skyvane beside its bin directory.
    static QString libraryPath();
    static QString modelDirectory();
    // Tests point the loader at another file; an empty text restores the program's own place.
    static void setLibraryPathOverride(const QString& path);

private:
    std::unique_ptr<QLibrary> m_library;
    std::shared_ptr<Plugin::IRecognizer> m_recognizer;
    Plugin::CreateRecognizerFunc m_create = nullptr;
    Plugin::DestroyRecognizerFunc m_destroy = nullptr;
};

}  // namespace Lyn
