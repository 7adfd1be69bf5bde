/*
 * Runs a neural network over a stroke's raster and maps its scores to a shape class. LoadModel
 * builds the interpreter, checks that its tensors have the layout the rest relies on and only then
 * marks the model as loaded; Detect needs that mark. Detect scales the raster to the input
 * tensor's size, copies it in, invokes the interpreter and reads the scores of the first batch.
 * Failures it detects on the way come back as undecided, with a line on standard output.
 */
#include "ShapeClassifyTFlite.h"

#include <cstring>
#include <iostream>
#include <opencv2/imgproc.hpp>

#include "lite/Interpreter.h"
#include "lite/Model.h"
#include "lite/OpResolver.h"

namespace Lite = Lyn::Plugin::Lite;

namespace {

// Threads the interpreter may use; the classifier runs on the caller's thread.
constexpr int kInterpreterThreads = 1;

// Just the two specialisations below have a body, so TensorData with another sample type does not
// link.
template <typename T>
Lite::TensorType tensorTypeOf();
template <>
Lite::TensorType tensorTypeOf<float>() {
    return Lite::TensorType::Float32;
}
template <>
Lite::TensorType tensorTypeOf<unsigned char>() {
    return Lite::TensorType::UInt8;
}

}  // namespace

// Model state behind the public class. While loaded is true, the interpreter exists and both
// tensor pointers, obtained from it, are set; LoadModel clears them before it drops an
// interpreter.
class ShapeClassifyTFlite::Impl {
public:
    ~Impl() {
        loaded = false;
        // The interpreter was built on the model, so it goes first.
        interpreter.reset();
        model.reset();
    }

    int LoadModel(const std::string& dir);
    int Detect(const cv::Mat& raster, float threshold);

    // Dimensions are ordered batch, height, width, channels. These three need a loaded model,
    // since LoadModel is what checks that there are four of them.
    int width() const { return input_tensor->dims[2]; }
    int height() const { return input_tensor->dims[1]; }
    int channels() const { return input_tensor->dims[3]; }

    bool FeedInMat(const cv::Mat& image, int index);

    template <typename T>
    T* TensorData(Lite::Tensor* tensor, int index) {
        if (tensor == nullptr || tensor->type != tensorTypeOf<T>() || tensor->dims.empty() || index < 0 ||
            index >= tensor->dims[0]) {
            std::cout << "Should not reach here!" << std::endl;
            return nullptr;
        }
        // A tensor of 2 x 9 has 18 elements, 9 per batch, so index 1 starts at element 9. The
        // check above rules out a division by zero: an index of at least 0 and below dims[0] needs
        // dims[0] to be 1 or more.
        const std::size_t perBatch = tensor->ElementCount() / static_cast<std::size_t>(tensor->dims[0]);
        return reinterpret_cast<T*>(tensor->RawData()) + static_cast<std::size_t>(index) * perBatch;
    }

    std::unique_ptr<Lite::Model> model;
    std::unique_ptr<Lite::Interpreter> interpreter;
    Lite::Tensor* input_tensor = nullptr;
    Lite::Tensor* output_tensor = nullptr;
    int thread_count = kInterpreterThreads;
    bool loaded = false;
};

int ShapeClassifyTFlite::Impl::LoadModel(const std::string& dir) {
    // A reload starts from nothing, so a failed reload cannot leave the old interpreter on a new model.
    loaded = false;
    input_tensor = nullptr;
    output_tensor = nullptr;
    interpreter.reset();

    const std::string path = dir + "/" + kModelFileName;
    model = Lite::Model::BuildFromFile(path, Lite::DefaultErrorReporter());
    if (!model) {
        std::cout << "Failed to load model: " << path;
        return 0;
    }
    Lite::BuiltinOpResolver resolver;
    Lite::InterpreterBuilder(*model, resolver)(&interpreter);
    if (!interpreter) {
        std::cout << "Failed to create interpreter!";
        return 0;
    }
    if (interpreter->AllocateTensors() != Lite::Status::Ok) {
        std::cout << "Failed to allocate tensors!";
        interpreter.reset();
        return 0;
    }
    interpreter->UseNNAPI(true);
    interpreter->SetAllowFp16PrecisionForFp32(true);
    interpreter->SetNumThreads(thread_count);
    if (interpreter->inputs().size() != 1) {
        std::cout << "Graph needs to have 1 and only 1 input!";
        interpreter.reset();
        return 0;
    }
    Lite::Tensor* in = interpreter->tensor(interpreter->inputs()[0]);
    Lite::Tensor* out = interpreter->tensor(interpreter->outputs()[0]);
    // The raster is fed as height x width x channels and scores are read as floats.
    const bool inputFits = in != nullptr && in->dims.size() == 4 &&
                           (in->type == Lite::TensorType::UInt8 || in->type == Lite::TensorType::Float32);
    // Two dimensions are the minimum because Detect takes the number of scores from dims[1].
    const bool outputFits = out != nullptr && out->dims.size() >= 2 && out->type == Lite::TensorType::Float32;
    if (!inputFits || !outputFits) {
        std::cout << "Model tensors do not fit the shape classifier!";
        interpreter.reset();
        return 0;
    }
    // The pointers are stored after the last check, so a load that fails earlier leaves them null
    // and loaded false.
    input_tensor = in;
    output_tensor = out;
    loaded = true;
    return 1;
}

bool ShapeClassifyTFlite::Impl::FeedInMat(const cv::Mat& image, int index) {
    const int rows = height();
    const std::size_t rowBytes = static_cast<std::size_t>(width()) * static_cast<std::size_t>(channels());
    // Each tensor row is copied from one image row; an image smaller than the tensor would be over-read.
    if (image.depth() != CV_8U || image.rows < rows || image.cols * image.channels() < static_cast<int>(rowBytes)) {
        std::cout << "Should not reach here!" << std::endl;
        return false;
    }
    switch (input_tensor->type) {
        case Lite::TensorType::UInt8: {
            unsigned char* dst = TensorData<unsigned char>(input_tensor, index);
            if (dst == nullptr) {
                return false;
            }
            for (int r = 0; r < rows; ++r) {
                // Copied row by row because a cv::Mat may pad its rows, while the tensor is
                // packed: 3 pixels of 3 channels take exactly 9 bytes there.
                std::memcpy(dst + static_cast<std::size_t>(r) * rowBytes, image.ptr<unsigned char>(r), rowBytes);
            }
            return true;
        }
        case Lite::TensorType::Float32: {
            float* dst = TensorData<float>(input_tensor, index);
            if (dst == nullptr) {
                return false;
            }
            for (int r = 0; r < rows; ++r) {
                const unsigned char* src = image.ptr<unsigned char>(r);
                for (std::size_t i = 0; i < rowBytes; ++i) {
                    // Only the type changes here; PrepareInput has already scaled the samples.
                    dst[static_cast<std::size_t>(r) * rowBytes + i] = static_cast<float>(src[i]);
                }
            }
            return true;
        }
        case Lite::TensorType::NoType:
            break;
    }
    std::cout << "Should not reach here!" << std::endl;
    return false;
}

// Writes into the interpreter's own input tensor, so calls on one object must not overlap.
int ShapeClassifyTFlite::Impl::Detect(const cv::Mat& raster, float threshold) {
    if (!loaded) {
        std::cout << "retinaface detector model uninitialized." << std::endl;
        return CShape::UNDECIDED;
    }
    if (raster.empty() || raster.total() == 0) {
        std::cout << "input empty." << std::endl;
        return CShape::UNDECIDED;
    }
    cv::Mat input;
    // OpenCV throws on a raster it cannot convert, for instance one with a single channel in
    // cvtColor; the caller gets undecided instead of the exception.
    try {
        input = PrepareInput(raster, width(), height());
    } catch (const cv::Exception&) {
        std::cout << "invoke error!" << std::endl;
        return CShape::UNDECIDED;
    }
    if (!FeedInMat(input, 0)) {
        return CShape::UNDECIDED;
    }
    if (interpreter->Invoke() != Lite::Status::Ok) {
        std::cout << "invoke error!" << std::endl;
        return CShape::UNDECIDED;
    }
    const float* scores = TensorData<float>(output_tensor, 0);
    if (scores == nullptr) {
        return CShape::UNDECIDED;
    }
    return ClassOfScores(scores, output_tensor->dims[1], threshold);
}

ShapeClassifyTFlite::ShapeClassifyTFlite() : m_impl(std::make_unique<Impl>()) {}

ShapeClassifyTFlite::~ShapeClassifyTFlite() = default;

int ShapeClassifyTFlite::LoadModel(const std::string& dir) { return m_impl->LoadModel(dir); }

int ShapeClassifyTFlite::Detect(const cv::Mat& raster) { return m_impl->Detect(raster, kScoreThreshold); }

cv::Mat ShapeClassifyTFlite::PrepareInput(const cv::Mat& raster, int width, int height) {
    cv::Mat copy;
    // Assigning a cv::Mat would share its pixels; the deep copy leaves the caller's raster
    // untouched.
    raster.copyTo(copy);
    cv::resize(copy, copy, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
    cv::cvtColor(copy, copy, cv::COLOR_BGR2RGB);
    // 8-bit division rounds to the nearest integer: the model sees 0 or 1 per sample.
    copy = copy / 255;
    // The linear resize can produce values between black and white, and the division cuts them
    // near the middle: 127 / 255 = 0.498 becomes 0, 128 / 255 = 0.502 becomes 1.
    return copy;
}

int ShapeClassifyTFlite::ClassOfScores(const float* scores, int count, float threshold) {
    for (int i = 0; i < count; ++i) {
        // The first score strictly above the threshold decides, in index order: with a threshold
        // of 0.5, scores of 0.1, 0.6 and 0.2 select index 1. A score equal to the threshold does
        // not count.
        if (scores[i] > threshold) {
            // The bound keeps the lookup inside the mapped scores; a model with more outputs gets
            // undecided for the extra ones.
            return i < kMappedScores ? kClassOfScore[i] : CShape::UNDECIDED;
        }
    }
    return CShape::UNDECIDED;
}
