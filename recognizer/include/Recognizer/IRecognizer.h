#pragma once

// The face of libLynRecognizerPlugin that the program builds against. The records, std::string and
// std::vector cross the library boundary as they are, so the program and the plug-in must be built with
// one compiler and one standard library.

#include <string>
#include <vector>

namespace Lyn {
namespace Plugin {

// One point of a stroke or shape, in the coordinates of the stroke's bounding box.
struct RecognizerPoint {
    double x = 0.0;
    double y = 0.0;
};

// The stroke, sampled along its length, relative to its bounding box's top-left corner.
struct RecognizerInput {
    double width = 0.0;
    double height = 0.0;
    std::vector<RecognizerPoint> points;
};

// The answer: a board shape type code (1 line, 2 arrow, 3 circle, 4 rectangle, 51 closed polyline,
// 52 open polyline) or -1 when nothing was recognised, and the shape's points in the input's coordinates.
struct RecognizerOutput {
    int kind = -1;
    std::vector<RecognizerPoint> points;
};

class IRecognizer {
public:
    virtual bool init(const std::string& model_dir) = 0;
    virtual void uninit() = 0;
    virtual bool execute(const RecognizerInput& input, RecognizerOutput& output) = 0;
    virtual ~IRecognizer() = default;
};

// The two exports, resolved by name with dlopen/QLibrary.
using CreateRecognizerFunc = IRecognizer* (*)();
using DestroyRecognizerFunc = void (*)(IRecognizer*);
constexpr const char* kCreateRecognizerSymbol = "createRecognizer";
constexpr const char* kDestroyRecognizerSymbol = "destroyRecognizer";

}  // namespace Plugin
}  // namespace Lyn
