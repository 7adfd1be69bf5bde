// The plug-in's two exports, under their plain names for dlopen.

#include <memory>

#include "RecognizerEngine.h"

extern "C" __attribute__((visibility("default"))) Lyn::Plugin::IRecognizer* createRecognizer() {
    // The caller owns the engine and hands it back to destroyRecognizer. No exception crosses the border.
    try {
        return std::make_unique<Lyn::Plugin::RecognizerEngine>().release();
    } catch (...) {
        return nullptr;
    }
}

extern "C" __attribute__((visibility("default"))) void destroyRecognizer(Lyn::Plugin::IRecognizer* recognizer) {
    delete recognizer;
}
