/*
 * Builds a tiny model as text, stores it under the file name the engine loads, and looks after the
 * temporary folder around it. A test makes a folder, writes a model into it, passes the folder to
 * the engine's init and removes it at the end. The functions share no state; the folder path is
 * all that links them.
 */
#include "RecognizerTestModels.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lite/Model.h"
#include "lite/OpResolver.h"

namespace RecognizerTest {

namespace {

constexpr int kSide = 32;
constexpr int kChannels = 3;

// Writes one a, b pair per value, so 1024 inputs give 2048 lines. With "1." and "0." each value is
// scaled by one and shifted by zero.
std::string repeatPair(int count, const char* a, const char* b, const char* indent) {
    std::ostringstream s;
    for (int i = 0; i < count; ++i) {
        s << indent << "- " << a << "\n" << indent << "- " << b << "\n";
    }
    return s.str();
}

}  // namespace

std::string ConstantScoresModel(const std::vector<float>& scores, bool floatInput, int inputs) {
    // Averaging the channels leaves one value per pixel, 32 * 32 = 1024, which must match the
    // first layer size.
    const int features = kSide * kSide;
    const int k = static_cast<int>(scores.size());
    std::ostringstream m;
    m << "%YAML:1.0\n---\n";
    m << "format: " << Lyn::Plugin::Lite::kModelFormatName << "\n";
    m << "version: " << Lyn::Plugin::Lite::kModelFormatVersion << "\n";
    m << "tensors:\n";
    // Operators and graph inputs name tensors by position in this list: 0 raster, 1 gray, 2
    // scores, 3 spare. Reordering these lines breaks the references below.
    m << "   - { name: raster, type: " << (floatInput ? "float32" : "uint8") << ", shape: [ 1, " << kSide << ", "
      << kSide << ", " << kChannels << " ] }\n";
    m << "   - { name: gray, type: float32, shape: [ 1, " << kSide << ", " << kSide << ", 1 ] }\n";
    m << "   - { name: scores, type: float32, shape: [ 1, " << k << " ] }\n";
    m << "   - { name: spare, type: uint8, shape: [ 1, 4 ] }\n";
    // The spare tensor is always declared but becomes a graph input only here; any count above 1
    // lists exactly two.
    m << "inputs: [ 0" << (inputs > 1 ? ", 3" : "") << " ]\n";
    m << "outputs: [ 2 ]\n";
    m << "operators:\n";
    m << "   - { op: " << Lyn::Plugin::Lite::kOpMeanChannels << ", inputs: [ 0 ], outputs: [ 1 ] }\n";
    m << "   -\n";
    m << "      op: " << Lyn::Plugin::Lite::kOpFullyConnected << "\n";
    m << "      inputs: [ 1 ]\n";
    m << "      outputs: [ 2 ]\n";
    m << "      network:\n";
    m << "         format: 3\n";
    m << "         layer_sizes: [ " << features << ", " << k << " ]\n";
    // Identity activation and neutral scales let the biases come out unchanged as the scores.
    m << "         activation_function: IDENTITY\n";
    m << "         f_param1: 1.\n";
    m << "         f_param2: 1.\n";
    m << "         min_val: 0.\n         max_val: 0.\n         min_val1: 0.\n         max_val1: 0.\n";
    m << "         training_params:\n            train_method: RPROP\n            dw0: 0.1\n";
    m << "            dw_plus: 1.2\n            dw_minus: 0.5\n            dw_min: 0.\n            dw_max: 50.\n";
    m << "            term_criteria:\n               epsilon: 0.\n               iterations: 1\n";
    m << "         input_scale:\n" << repeatPair(features, "1.", "0.", "            ");
    m << "         output_scale:\n" << repeatPair(k, "1.", "0.", "            ");
    m << "         inv_output_scale:\n" << repeatPair(k, "1.", "0.", "            ");
    m << "         weights:\n            -\n";
    // Zero weights for every input come first, then one bias per output. Seven scores need 7168
    // zeros and 7 biases.
    for (int i = 0; i < features * k; ++i) {
        m << "               - 0.\n";
    }
    for (float s : scores) {
        m << "               - " << s << "\n";
    }
    return m.str();
}

std::string WriteModel(const std::string& dir, const std::string& text) {
    const std::string path = dir + "/shape.tflite";
    // Truncating lets a test replace an earlier model in the same folder. The stream closes on
    // return, before the caller loads the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return path;
}

std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "recognizer_test_XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer. A failure gives an empty
    // string.
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}

void RemoveDir(const std::string& dir) {
    // The error_code overload keeps a failed removal from throwing out of a test.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace RecognizerTest
