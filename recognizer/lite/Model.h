#pragma once

// A classifier model of the interpreter layer, read from its file. The file is an OpenCV FileStorage
// document (YAML) that lists the tensors, the graph's inputs and outputs and the operators that run in
// order; a fully connected network is stored as an OpenCV ANN_MLP inside its operator.

#include <map>
#include <memory>
#include <opencv2/ml.hpp>
#include <string>
#include <vector>

#include "lite/ErrorReporter.h"
#include "lite/LiteTensor.h"

namespace Lyn {
namespace Plugin {
namespace Lite {

// Name and version written at the top of every model file.
constexpr const char* kModelFormatName = "skyvane-lite-model";
constexpr int kModelFormatVersion = 1;

// Limits on what a model file may ask for, so a damaged file cannot make the layer allocate without bound.
constexpr int kMaxTensorRank = 6;
constexpr int kMaxTensorDim = 1 << 16;
constexpr std::size_t kMaxTensorElements = std::size_t(1) << 24;
constexpr int kMaxTensors = 256;
constexpr int kMaxOperators = 256;
constexpr int kMaxNetworkLayers = 8;

struct TensorSpec {
    std::string name;
    TensorType type = TensorType::NoType;
    std::vector<int> shape;
};

struct OperatorSpec {
    std::string op;
    std::vector<int> inputs;
    std::vector<int> outputs;
    std::map<std::string, double> options;
    cv::Ptr<cv::ml::ANN_MLP> network;  // only for the fully connected operator

    double Option(const std::string& key, double fallback) const;
};

class Model {
public:
    static std::unique_ptr<Model> BuildFromFile(const std::string& path,
                                                ErrorReporter* reporter = DefaultErrorReporter());
    static std::unique_ptr<Model> BuildFromBuffer(const std::string& text,
                                                  ErrorReporter* reporter = DefaultErrorReporter());

    const std::vector<TensorSpec>& tensors() const { return m_tensors; }
    const std::vector<int>& inputs() const { return m_inputs; }
    const std::vector<int>& outputs() const { return m_outputs; }
    const std::vector<OperatorSpec>& operators() const { return m_operators; }
    ErrorReporter* error_reporter() const { return m_reporter; }

private:
    static std::unique_ptr<Model> Parse(cv::FileStorage& fs, ErrorReporter* reporter);

    std::vector<TensorSpec> m_tensors;
    std::vector<int> m_inputs;
    std::vector<int> m_outputs;
    std::vector<OperatorSpec> m_operators;
    ErrorReporter* m_reporter = nullptr;
};

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
