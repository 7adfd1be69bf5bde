#pragma once

// Small model files made by the tests themselves, in the interpreter layer's format.

#include <string>
#include <vector>

namespace RecognizerTest {

// A model over the 32 x 32 x 3 raster whose network answers the given scores for every input. The
// network has no hidden layer, zero weights and the scores as its biases. floatInput makes the input
// tensor float32 instead of uint8; inputs is the number of graph inputs.
std::string ConstantScoresModel(const std::vector<float>& scores, bool floatInput = false, int inputs = 1);

// Writes text as dir + "/shape.tflite"; answers the file's path.
std::string WriteModel(const std::string& dir, const std::string& text);

// A fresh empty folder under the system's temporary folder.
std::string MakeTempDir();
void RemoveDir(const std::string& dir);

}  // namespace RecognizerTest
