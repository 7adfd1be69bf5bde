#pragma once

// Operators of the interpreter layer and the table that makes them from a model's operator entries.

#include <memory>
#include <string>
#include <vector>

#include "lite/LiteTensor.h"
#include "lite/Model.h"

namespace Lyn {
namespace Plugin {
namespace Lite {

// Names of the built-in operators as they appear in model files.
constexpr const char* kOpMeanChannels = "MEAN_CHANNELS";
constexpr const char* kOpAveragePool = "AVERAGE_POOL_2D";
constexpr const char* kOpFullyConnected = "ANN_MLP";
constexpr const char* kOpSoftmax = "SOFTMAX";
constexpr const char* kOpOrientationHistogram = "ORIENTATION_HISTOGRAM";
constexpr const char* kOpConcatenation = "CONCATENATION";

class Kernel {
public:
    virtual ~Kernel() = default;
    // Checks the shapes and types of its tensors once they exist; error tells why not.
    virtual bool Prepare(const std::vector<Tensor*>& inputs, const std::vector<Tensor*>& outputs,
                         std::string& error) = 0;
    virtual bool Eval(const std::vector<Tensor*>& inputs, const std::vector<Tensor*>& outputs, std::string& error) = 0;
};

class OpResolver {
public:
    virtual ~OpResolver() = default;
    // A kernel for the operator, or none when the operator is unknown.
    virtual std::unique_ptr<Kernel> CreateKernel(const OperatorSpec& spec) const = 0;
};

class BuiltinOpResolver : public OpResolver {
public:
    std::unique_ptr<Kernel> CreateKernel(const OperatorSpec& spec) const override;
};

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
