/*
 * Builds a runnable network from a model description and runs it. The builder copies the tensor
 * descriptions and has the resolver make a kernel for each operator. AllocateTensors must then
 * succeed before Invoke, which evaluates the operators in list order on one shared tensor table.
 * Error texts go to the reporter; the caller sees only a Status.
 */
#include "lite/Interpreter.h"

#include <algorithm>

namespace Lyn {
namespace Plugin {
namespace Lite {

Tensor* Interpreter::tensor(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_tensors.size()) {
        return nullptr;
    }
    return &m_tensors[static_cast<std::size_t>(index)];
}

std::vector<Tensor*> Interpreter::collect(const std::vector<int>& indexes) {
    std::vector<Tensor*> out;
    out.reserve(indexes.size());
    for (int i : indexes) {
        // An index outside the table, such as -1, becomes a null entry, so list positions still
        // match the operator's own.
        out.push_back(tensor(i));
    }
    return out;
}

Status Interpreter::AllocateTensors() {
    // Reset first, so after a failed call Invoke refuses to run.
    m_allocated = false;
    for (Tensor& t : m_tensors) {
        t.Allocate();
    }
    for (Node& node : m_nodes) {
        for (int i : node.inputs) {
            // Inputs {3, 5} with outputs {5} are refused, since the kernel would overwrite what it
            // is still reading.
            if (std::find(node.outputs.begin(), node.outputs.end(), i) != node.outputs.end()) {
                m_reporter->Report("operator " + node.op + " writes its own input");
                return Status::Error;
            }
        }
        std::string error;
        if (!node.kernel->Prepare(collect(node.inputs), collect(node.outputs), error)) {
            m_reporter->Report(error);
            return Status::Error;
        }
    }
    m_allocated = true;
    return Status::Ok;
}

Status Interpreter::Invoke() {
    if (!m_allocated) {
        m_reporter->Report("Invoke before AllocateTensors");
        return Status::Error;
    }
    for (Node& node : m_nodes) {
        std::string error;
        bool ok = false;
        // An exception from a kernel counts as a failed operator and ends the run; operators after
        // it are not evaluated.
        try {
            ok = node.kernel->Eval(collect(node.inputs), collect(node.outputs), error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!ok) {
            m_reporter->Report("operator " + node.op + " failed: " + error);
            return Status::Error;
        }
    }
    return Status::Ok;
}

InterpreterBuilder::InterpreterBuilder(const Model& model, const OpResolver& resolver)
    : m_model(model), m_resolver(resolver) {}

Status InterpreterBuilder::operator()(std::unique_ptr<Interpreter>* interpreter) {
    if (interpreter == nullptr) {
        return Status::Error;
    }
    // Emptied before building, so on an unknown operator the caller holds null and no half-built
    // interpreter.
    interpreter->reset();
    std::unique_ptr<Interpreter> built(new Interpreter());
    built->m_reporter = m_model.error_reporter() != nullptr ? m_model.error_reporter() : DefaultErrorReporter();
    for (const TensorSpec& spec : m_model.tensors()) {
        Tensor t;
        t.name = spec.name;
        t.type = spec.type;
        t.dims = spec.shape;
        built->m_tensors.push_back(std::move(t));
    }
    built->m_inputs = m_model.inputs();
    built->m_outputs = m_model.outputs();
    for (const OperatorSpec& spec : m_model.operators()) {
        Interpreter::Node node;
        node.kernel = m_resolver.CreateKernel(spec);
        if (!node.kernel) {
            built->m_reporter->Report("unknown operator " + spec.op);
            return Status::Error;
        }
        node.inputs = spec.inputs;
        node.outputs = spec.outputs;
        node.op = spec.op;
        built->m_nodes.push_back(std::move(node));
    }
    *interpreter = std::move(built);
    return Status::Ok;
}

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
