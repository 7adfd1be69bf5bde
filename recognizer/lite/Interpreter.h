#pragma once

// Runs a model's operators in order over its tensors.

#include <memory>
#include <string>
#include <vector>

#include "lite/ErrorReporter.h"
#include "lite/LiteTensor.h"
#include "lite/OpResolver.h"

namespace Lyn {
namespace Plugin {
namespace Lite {

class Interpreter {
public:
    Status AllocateTensors();
    Status Invoke();

    // Accepted for the calls a classifier makes; this layer always computes in single precision on the CPU.
    void UseNNAPI(bool enable) { m_useAccelerator = enable; }
    void SetAllowFp16PrecisionForFp32(bool allow) { m_allowFp16 = allow; }
    void SetNumThreads(int threads) { m_threads = threads; }
    int num_threads() const { return m_threads; }

    const std::vector<int>& inputs() const { return m_inputs; }
    const std::vector<int>& outputs() const { return m_outputs; }
    std::size_t tensors_size() const { return m_tensors.size(); }
    Tensor* tensor(int index);

private:
    friend class InterpreterBuilder;
    struct Node {
        std::vector<int> inputs;
        std::vector<int> outputs;
        std::unique_ptr<Kernel> kernel;
        std::string op;
    };
    std::vector<Tensor*> collect(const std::vector<int>& indexes);

    std::vector<Tensor> m_tensors;
    std::vector<int> m_inputs;
    std::vector<int> m_outputs;
    std::vector<Node> m_nodes;
    ErrorReporter* m_reporter = nullptr;
    bool m_allocated = false;
    bool m_useAccelerator = false;
    bool m_allowFp16 = false;
    int m_threads = 1;
};

class InterpreterBuilder {
public:
    InterpreterBuilder(const Model& model, const OpResolver& resolver);
    // Makes an interpreter for the model; on failure *interpreter is left empty.
    Status operator()(std::unique_ptr<Interpreter>* interpreter);

private:
    const Model& m_model;
    const OpResolver& m_resolver;
};

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
