/*
 * Collects tensors, operators and the graph's inputs and outputs in memory, then serialises them
 * as the YAML document that Model::Parse reads. The keys and nesting written in ToText have to
 * stay in step with that reader. Indexes and shapes are stored as given; they are checked when the
 * document is read back.
 */
#include "lite/ModelWriter.h"

#include <fstream>

#include "lite/Model.h"

namespace Lyn {
namespace Plugin {
namespace Lite {

namespace {

// The "[:" opens a flow sequence, which keeps the list compact instead of giving each number its
// own line.
void writeIntList(cv::FileStorage& fs, const std::string& key, const std::vector<int>& values) {
    fs << key << "[:";
    for (int v : values) {
        fs << v;
    }
    fs << "]";
}

}  // namespace

// Entries are only ever appended, so an index handed out earlier stays valid for later operators.
int ModelWriter::AddTensor(const std::string& name, TensorType type, const std::vector<int>& shape) {
    m_tensors.push_back(TensorEntry{name, type, shape});
    return static_cast<int>(m_tensors.size()) - 1;
}

void ModelWriter::AddOperator(const std::string& op, const std::vector<int>& inputs, const std::vector<int>& outputs,
                              const std::map<std::string, double>& options, cv::Ptr<cv::ml::ANN_MLP> network) {
    m_operators.push_back(OperatorEntry{op, inputs, outputs, options, std::move(network)});
}

std::string ModelWriter::ToText() const {
    // Numeric arrays (the network's weights) go in base64, which keeps the file a quarter of the size.
    cv::FileStorage fs(".yml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_YAML |
                                   cv::FileStorage::WRITE_BASE64);
    fs << "format" << kModelFormatName;
    fs << "version" << kModelFormatVersion;
    if (!m_description.empty()) {
        fs << "description" << m_description;
    }
    fs << "tensors"
       << "[";
    for (const TensorEntry& t : m_tensors) {
        fs << "{:"
           << "name" << t.name << "type" << TensorTypeName(t.type);
        writeIntList(fs, "shape", t.shape);
        fs << "}";
    }
    fs << "]";
    writeIntList(fs, "inputs", m_inputs);
    writeIntList(fs, "outputs", m_outputs);
    fs << "operators"
       << "[";
    for (const OperatorEntry& op : m_operators) {
        fs << "{"
           << "op" << op.op;
        writeIntList(fs, "inputs", op.inputs);
        writeIntList(fs, "outputs", op.outputs);
        // Options sit beside the operator's own keys, where the reader collects them by type, so
        // an option must not be called op, inputs, outputs or network.
        for (const auto& option : op.options) {
            fs << option.first << option.second;
        }
        if (op.network) {
            // The network writes its own keys, such as layer_sizes, into the open map, so it gets
            // a map of its own.
            fs << "network"
               << "{";
            op.network->write(fs);
            fs << "}";
        }
        fs << "}";
    }
    fs << "]";
    // Closes the document and hands over its text; the storage cannot be written to afterwards.
    return fs.releaseAndGetString();
}

bool ModelWriter::WriteFile(const std::string& path) const {
    const std::string text = ToText();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
