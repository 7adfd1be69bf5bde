#pragma once

#include <memory>
#include <string>

#include "Recognition.h"
#include "Recognizer/IRecognizer.h"

namespace Lyn {
namespace Plugin {

// The recognizer the plug-in hands out: the program's stroke in, a board shape kind and its points out.
class RecognizerEngine : public IRecognizer {
public:
    RecognizerEngine();
    ~RecognizerEngine() override;

    bool init(const std::string& model_dir) override;
    void uninit() override;
    // False only when the engine holds no recognition.
    bool execute(const RecognizerInput& input, RecognizerOutput& output) override;

    // The stroke as the geometry takes it, coordinates truncated toward zero. False for strokes the
    // geometry must not see: too few points, or values that are not numbers or far beyond any board.
    static bool toParams(const RecognizerInput& input, CShape::Params& params);
    // Maps a geometry result to a board shape kind, checking that it carries the points the kind needs.
    static void toOutput(const CShape::Result& result, RecognizerOutput& output);

private:
    std::unique_ptr<Recognition> m_recognition;
};

}  // namespace Plugin
}  // namespace Lyn
