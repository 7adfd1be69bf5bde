#pragma once

// Writes a model file of the interpreter layer (the counterpart of Model::BuildFromFile); used by the
// shape-model trainer and by tests that make their own small models.

#include <map>
#include <opencv2/ml.hpp>
#include <string>
#include <vector>

#include "lite/LiteTensor.h"

namespace Lyn {
namespace Plugin {
namespace Lite {

class ModelWriter {
public:
    // Answers the new tensor's index.
    int AddTensor(const std::string& name, TensorType type, const std::vector<int>& shape);
    void SetInputs(const std::vector<int>& inputs) { m_inputs = inputs; }
    void SetOutputs(const std::vector<int>& outputs) { m_outputs = outputs; }
    void AddOperator(const std::string& op, const std::vector<int>& inputs, const std::vector<int>& outputs,
                     const std::map<std::string, double>& options = {},
                     cv::Ptr<cv::ml::ANN_MLP> network = cv::Ptr<cv::ml::ANN_MLP>());
    void SetDescription(const std::string& text) { m_description = text; }

    std::string ToText() const;
    bool WriteFile(const std::string& path) const;

private:
    struct TensorEntry {
        std::string name;
        TensorType type;
        std::vector<int> shape;
    };
    struct OperatorEntry {
        std::string op;
        std::vector<int> inputs;
        std::vector<int> outputs;
        std::map<std::string, double> options;
        cv::Ptr<cv::ml::ANN_MLP> network;
    };
    std::vector<TensorEntry> m_tensors;
    std::vector<int> m_inputs;
    std::vector<int> m_outputs;
    std::vector<OperatorEntry> m_operators;
    std::string m_description;
};

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
