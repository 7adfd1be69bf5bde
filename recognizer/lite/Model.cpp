/*
 * Turns a YAML model document into a Model, or into a report and a null pointer. BuildFromFile
 * loads the whole file and passes its text to BuildFromBuffer, which opens it in memory and hands
 * it to Parse. Parse reads the tensors first, because the graph's inputs and outputs and each
 * operator's index lists are checked against the tensor count. The read helpers stop at the first
 * fault and leave its message in a string that Parse reports, so no half-read model reaches the
 * caller. Sizes are checked against the limits before a network is built from them.
 */
#include "lite/Model.h"

#include <fstream>
#include <sstream>

namespace Lyn {
namespace Plugin {
namespace Lite {

namespace {

// Appends to out as it goes, so a failed call can leave some indexes behind; the callers then drop
// the whole spec or model. An empty list is accepted, which is why Parse tests the graph's own
// lists for emptiness. With 3 tensors, 0 to 2 pass while -1 and 3 are refused.
bool readIndexList(const cv::FileNode& node, int tensorCount, std::vector<int>& out, std::string& error,
                   const std::string& what) {
    if (!node.isSeq()) {
        error = what + " is not a list";
        return false;
    }
    for (const cv::FileNode& item : node) {
        if (!item.isInt()) {
            error = what + " holds a non-integer";
            return false;
        }
        const int index = static_cast<int>(item);
        if (index < 0 || index >= tensorCount) {
            error = what + " names tensor " + std::to_string(index) + " which does not exist";
            return false;
        }
        out.push_back(index);
    }
    return true;
}

bool readTensor(const cv::FileNode& node, TensorSpec& spec, std::string& error) {
    if (!node.isMap()) {
        error = "a tensor is not a map";
        return false;
    }
    spec.name = node["name"].isString() ? static_cast<std::string>(node["name"]) : std::string();
    // A missing type, a type that is not a string and an unknown name all become NoType, so one
    // test below covers the three.
    spec.type =
        node["type"].isString() ? TensorTypeFromName(static_cast<std::string>(node["type"])) : TensorType::NoType;
    if (spec.type == TensorType::NoType) {
        error = "tensor '" + spec.name + "' has no known type";
        return false;
    }
    const cv::FileNode shape = node["shape"];
    if (!shape.isSeq() || shape.size() == 0 || shape.size() > static_cast<size_t>(kMaxTensorRank)) {
        error = "tensor '" + spec.name + "' has no usable shape";
        return false;
    }
    std::size_t elements = 1;
    for (const cv::FileNode& d : shape) {
        // A non-integer becomes 0 and so fails the same range test as a bad number.
        const int value = d.isInt() ? static_cast<int>(d) : 0;
        if (value <= 0 || value > kMaxTensorDim) {
            error = "tensor '" + spec.name + "' has a dimension out of range";
            return false;
        }
        elements *= static_cast<std::size_t>(value);
        // Tested after each factor rather than at the end, so the product stays small enough not
        // to wrap a 64-bit size: it is at most 2^24 before a factor of at most 2^16. A shape of
        // 4096 x 4096 just passes, and a further dimension of 2 is refused.
        if (elements > kMaxTensorElements) {
            error = "tensor '" + spec.name + "' is too large";
            return false;
        }
        spec.shape.push_back(value);
    }
    return true;
}

bool readOperator(const cv::FileNode& node, int tensorCount, OperatorSpec& spec, std::string& error) {
    if (!node.isMap() || !node["op"].isString()) {
        error = "an operator has no name";
        return false;
    }
    spec.op = static_cast<std::string>(node["op"]);
    if (!readIndexList(node["inputs"], tensorCount, spec.inputs, error, "operator " + spec.op + " inputs") ||
        !readIndexList(node["outputs"], tensorCount, spec.outputs, error, "operator " + spec.op + " outputs")) {
        return false;
    }
    // Every numeric entry directly inside the operator's map becomes an option under its own key,
    // with integers widened to double. The name, index lists and network are not numbers and are
    // passed over.
    for (const cv::FileNode& item : node) {
        const std::string key = item.name();
        if (item.isReal() || item.isInt()) {
            spec.options[key] = static_cast<double>(item);
        }
    }
    const cv::FileNode network = node["network"];
    // The network is optional at this point; an operator without one keeps a null pointer.
    if (!network.empty()) {
        if (!network.isMap()) {
            error = "operator " + spec.op + " has a damaged network";
            return false;
        }
        // Layer sizes first: the network allocates its weights from them.
        std::vector<int> sizes;
        network["layer_sizes"] >> sizes;
        std::size_t weights = 0;
        bool sane = sizes.size() >= 2 && sizes.size() <= static_cast<size_t>(kMaxNetworkLayers);
        for (size_t i = 0; sane && i < sizes.size(); ++i) {
            sane = sizes[i] >= 1 && sizes[i] <= kMaxTensorDim;
            if (sane && i > 0) {
                // The extra 1 is the bias input of each layer: sizes 4, 3, 2 need (4 + 1) * 3 + (3
                // + 1) * 2 = 23 weights. The loop ends at the first size or running total out of
                // range.
                weights += (static_cast<std::size_t>(sizes[i - 1]) + 1) * static_cast<std::size_t>(sizes[i]);
                sane = weights <= kMaxTensorElements;
            }
        }
        if (!sane) {
            error = "operator " + spec.op + " has network layers out of range";
            return false;
        }
        cv::Ptr<cv::ml::ANN_MLP> ann = cv::ml::ANN_MLP::create();
        ann->read(network);
        const cv::Mat read = ann->getLayerSizes();
        // The layer count has to match before the weights are looked at, because the getWeights
        // indexes below are derived from the sizes list.
        bool complete = ann->isTrained() && read.total() == sizes.size();
        // Weights 0 and the last two are the input and output scales (a pair per value), the rest the layers.
        const int layers = static_cast<int>(sizes.size());
        complete = complete && ann->getWeights(0).total() == 2 * static_cast<std::size_t>(sizes.front()) &&
                   ann->getWeights(layers).total() == 2 * static_cast<std::size_t>(sizes.back()) &&
                   ann->getWeights(layers + 1).total() == 2 * static_cast<std::size_t>(sizes.back());
        for (int i = 1; complete && i < layers; ++i) {
            // Matrix i joins layer i - 1 to layer i, with one more row for the bias. For sizes 4,
            // 3, 2 matrix 1 is 5 x 3 and matrix 2 is 4 x 2.
            const cv::Mat w = ann->getWeights(i);
            complete = w.rows == sizes[static_cast<size_t>(i) - 1] + 1 && w.cols == sizes[static_cast<size_t>(i)];
        }
        if (!complete) {
            error = "operator " + spec.op + " holds no complete trained network";
            return false;
        }
        spec.network = ann;
    }
    return true;
}

}  // namespace

// The fallback serves only a missing key; a stored 0 is returned as 0.
double OperatorSpec::Option(const std::string& key, double fallback) const {
    const auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

std::unique_ptr<Model> Model::BuildFromFile(const std::string& path, ErrorReporter* reporter) {
    if (reporter == nullptr) {
        reporter = DefaultErrorReporter();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reporter->Report("cannot open model file " + path);
        return nullptr;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which BuildFromBuffer then reports.
    text << in.rdbuf();
    return BuildFromBuffer(text.str(), reporter);
}

std::unique_ptr<Model> Model::BuildFromBuffer(const std::string& text, ErrorReporter* reporter) {
    if (reporter == nullptr) {
        reporter = DefaultErrorReporter();
    }
    if (text.empty()) {
        reporter->Report("the model is empty");
        return nullptr;
    }
    // OpenCV throws on malformed input, and so may the conversions inside Parse. Catching here
    // keeps the contract of a report and null, and a partly filled model is freed as the stack
    // unwinds.
    try {
        cv::FileStorage fs(text, cv::FileStorage::READ | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_YAML);
        if (!fs.isOpened()) {
            reporter->Report("the model is not a readable document");
            return nullptr;
        }
        return Parse(fs, reporter);
    } catch (const cv::Exception& e) {
        reporter->Report(std::string("the model is damaged: ") + e.what());
    } catch (const std::exception& e) {
        reporter->Report(std::string("the model is damaged: ") + e.what());
    }
    return nullptr;
}

std::unique_ptr<Model> Model::Parse(cv::FileStorage& fs, ErrorReporter* reporter) {
    const cv::FileNode root = fs.root();
    if (!root["format"].isString() || static_cast<std::string>(root["format"]) != kModelFormatName) {
        reporter->Report("the document is not a model of this layer");
        return nullptr;
    }
    if (!root["version"].isInt() || static_cast<int>(root["version"]) != kModelFormatVersion) {
        reporter->Report("the model's format version is not supported");
        return nullptr;
    }
    std::unique_ptr<Model> model(new Model());
    // The model keeps this pointer without owning it, so a caller's reporter must live as long as
    // anyone uses error_reporter().
    model->m_reporter = reporter;
    std::string error;
    const cv::FileNode tensors = root["tensors"];
    if (!tensors.isSeq() || tensors.size() == 0 || tensors.size() > static_cast<size_t>(kMaxTensors)) {
        reporter->Report("the model has no tensor list");
        return nullptr;
    }
    // A tensor's position in this list is the index by which the graph and the operators refer to
    // it, so the order must be kept.
    for (const cv::FileNode& node : tensors) {
        TensorSpec spec;
        if (!readTensor(node, spec, error)) {
            reporter->Report(error);
            return nullptr;
        }
        model->m_tensors.push_back(spec);
    }
    const int tensorCount = static_cast<int>(model->m_tensors.size());
    if (!readIndexList(root["inputs"], tensorCount, model->m_inputs, error, "inputs") ||
        !readIndexList(root["outputs"], tensorCount, model->m_outputs, error, "outputs")) {
        reporter->Report(error);
        return nullptr;
    }
    if (model->m_inputs.empty() || model->m_outputs.empty()) {
        reporter->Report("the model needs at least one input and one output");
        return nullptr;
    }
    const cv::FileNode operators = root["operators"];
    // Unlike the tensor list, an operator list with no entries is accepted.
    if (!operators.isSeq() || operators.size() > static_cast<size_t>(kMaxOperators)) {
        reporter->Report("the model has no operator list");
        return nullptr;
    }
    for (const cv::FileNode& node : operators) {
        OperatorSpec spec;
        if (!readOperator(node, tensorCount, spec, error)) {
            reporter->Report(error);
            return nullptr;
        }
        model->m_operators.push_back(spec);
    }
    return model;
}

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
