// shape_trainer: trains the recognizer's shape model on generated strokes and writes it in the
// interpreter layer's model format (the file the plug-in loads as "shape.tflite").
//
//   shape_trainer --output <file> [--seed N] [--per-class N] [--hidden N] [--iterations N]
//                 [--method backprop|rprop] [--rate R]
//
// --per-class counts strokes of each class (quadrilaterals get twice as many). Every stroke goes through
// the plug-in's own code on its way to the network: the engine's conversion of the stroke, the geometry's
// raster, the classifier's input preparation and the model's own feature operators.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/ml.hpp>
#include <string>
#include <vector>

#include "RecognizerEngine.h"
#include "ShapeClassifyTFlite.h"
#include "ShapeMath.h"
#include "ShapeMathLimits.h"
#include "ShapeLabelAnswer.h"
#include "ShapeStrokeGenerator.h"
#include "ShapeTrainerSeeds.h"
#include "lite/Interpreter.h"
#include "lite/Model.h"
#include "lite/ModelWriter.h"
#include "lite/OpResolver.h"

namespace Lite = Lyn::Plugin::Lite;
using ShapeTrainer::kLabelCount;

namespace {

// Network layout and training schedule.
constexpr int kInputSide = CShape::Limits::kRasterSize;  // the model takes the raster as it is
constexpr int kInputChannels = 3;
constexpr int kPoolFilter = 2;     // 32 x 32 pixels averaged down to 16 x 16
constexpr int kHistogramCell = 8;  // orientation histograms of 8 x 8 pixel cells ...
constexpr int kHistogramBins = 9;  // ... with 9 bins over half a turn
constexpr int kGlobalBins = 18;    // and one of the whole raster, finer
constexpr int featureCount() {
    return (kInputSide / kPoolFilter) * (kInputSide / kPoolFilter) +
           (kInputSide / kHistogramCell) * (kInputSide / kHistogramCell) * kHistogramBins + kGlobalBins;
}
// Thirteen classes (six of them open ink) need more hidden units than the seven closed ones did to keep
// the shapes as well told apart.
constexpr int kDefaultHidden = 96;
constexpr int kDefaultIterations = 100;  // epochs
constexpr bool kDefaultBackprop = true;  // online back-propagation learns these classes better than RPROP
constexpr double kBackpropRate = 0.01;
constexpr double kBackpropMomentum = 0.1;
// Sharpens the network's outputs into scores. With thirteen classes a softer softmax spreads a clear
// answer so thin that a true shape's score stays under the classifier's 0.5 and the stroke goes undecided.
constexpr double kSoftmaxBeta = 14.0;

struct Options {
    std::string output;
    std::uint64_t seed = ShapeTrainer::kTrainingSeed;
    int perClass = ShapeTrainer::kTrainingPerClass;
    int hidden = kDefaultHidden;
    int iterations = kDefaultIterations;
    bool backprop = kDefaultBackprop;
    double rate = kBackpropRate;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--output" && hasValue) {
            o.output = argv[++i];
        } else if (a == "--seed" && hasValue) {
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--per-class" && hasValue) {
            o.perClass = std::atoi(argv[++i]);
        } else if (a == "--hidden" && hasValue) {
            o.hidden = std::atoi(argv[++i]);
        } else if (a == "--rate" && hasValue) {
            o.rate = std::atof(argv[++i]);
        } else if (a == "--method" && hasValue) {
            const std::string m = argv[++i];
            if (m != "rprop" && m != "backprop") {
                return false;
            }
            o.backprop = m == "backprop";
        } else if (a == "--iterations" && hasValue) {
            o.iterations = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return !o.output.empty() && o.perClass > 0 && o.hidden > 0 && o.iterations > 0;
}

// The layers in front of the network: the channel mean of the raster, then side by side its pooled
// pixels, gradient-orientation histograms of its cells and one orientation histogram of the whole.
void addFeatureLayers(Lite::ModelWriter& w, int& raster, int& features) {
    const int pooled = kInputSide / kPoolFilter;
    const int cells = kInputSide / kHistogramCell;
    raster = w.AddTensor("raster", Lite::TensorType::UInt8, {1, kInputSide, kInputSide, kInputChannels});
    const int gray = w.AddTensor("gray", Lite::TensorType::Float32, {1, kInputSide, kInputSide, 1});
    const int pixels = w.AddTensor("pixels", Lite::TensorType::Float32, {1, pooled, pooled, 1});
    const int local = w.AddTensor("cell_orientations", Lite::TensorType::Float32, {1, cells, cells, kHistogramBins});
    const int global = w.AddTensor("orientations", Lite::TensorType::Float32, {1, 1, 1, kGlobalBins});
    features = w.AddTensor("features", Lite::TensorType::Float32, {1, featureCount()});
    w.AddOperator(Lite::kOpMeanChannels, {raster}, {gray});
    w.AddOperator(Lite::kOpAveragePool, {gray}, {pixels}, {{"filter", kPoolFilter}});
    w.AddOperator(Lite::kOpOrientationHistogram, {gray}, {local}, {{"cell", kHistogramCell}, {"bins", kHistogramBins}});
    w.AddOperator(Lite::kOpOrientationHistogram, {gray}, {global}, {{"cell", kInputSide}, {"bins", kGlobalBins}});
    w.AddOperator(Lite::kOpConcatenation, {pixels, local, global}, {features});
}

// Turns strokes into network inputs through the plug-in's own preparation and the model's feature layers.
class FeatureMaker {
public:
    FeatureMaker() {
        Lite::ModelWriter w;
        int raster = 0;
        int features = 0;
        addFeatureLayers(w, raster, features);
        w.SetInputs({raster});
        w.SetOutputs({features});
        m_model = Lite::Model::BuildFromBuffer(w.ToText());
        Lite::BuiltinOpResolver resolver;
        Lite::InterpreterBuilder(*m_model, resolver)(&m_interpreter);
        if (!m_interpreter || m_interpreter->AllocateTensors() != Lite::Status::Ok) {
            std::cerr << "shape_trainer: feature layers do not build" << std::endl;
            std::exit(1);
        }
    }

    // False when the geometry decides the stroke alone (the model never sees it).
    bool Make(const Lyn::Plugin::RecognizerInput& input, float* out) {
        CShape::Params params;
        if (!Lyn::Plugin::RecognizerEngine::toParams(input, params)) {
            return false;
        }
        if (m_shape.classify(params) != CShape::UNDECIDED) {
            return false;
        }
        const cv::Mat prepared = ShapeClassifyTFlite::PrepareInput(m_shape.raster(), kInputSide, kInputSide);
        Lite::Tensor* in = m_interpreter->tensor(m_interpreter->inputs()[0]);
        const std::size_t rowBytes = static_cast<std::size_t>(kInputSide) * kInputChannels;
        for (int r = 0; r < kInputSide; ++r) {
            std::memcpy(in->RawData() + r * rowBytes, prepared.ptr<unsigned char>(r), rowBytes);
        }
        if (m_interpreter->Invoke() != Lite::Status::Ok) {
            return false;
        }
        const Lite::Tensor* f = m_interpreter->tensor(m_interpreter->outputs()[0]);
        std::memcpy(out, f->FloatData(), f->ElementCount() * sizeof(float));
        return true;
    }

private:
    std::unique_ptr<Lite::Model> m_model;
    std::unique_ptr<Lite::Interpreter> m_interpreter;
    Shape m_shape;
};

// How many strokes of each class one round of training strokes holds. Quadrilaterals come in the most
// varieties (turned rectangles, diamonds, parallelograms, trapezoids, any other), so they get twice the share;
// the open ink that is no shape (zig-zag to handwriting) one share each.
constexpr int kLabelShare[kLabelCount] = {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

void makeSet(std::uint64_t seed, int perClass, cv::Mat& samples, cv::Mat& labels, int& skipped) {
    std::vector<int> round;
    for (int label = 0; label < kLabelCount; ++label) {
        round.insert(round.end(), static_cast<size_t>(kLabelShare[label]), label);
    }
    const int count = perClass * static_cast<int>(round.size());
    ShapeTrainer::ShapeStrokeGenerator generator(seed);
    FeatureMaker maker;
    samples.create(count, featureCount(), CV_32F);
    labels.create(count, 1, CV_32S);
    skipped = 0;
    for (int row = 0; row < count; ++row) {
        const int label = round[static_cast<size_t>(row) % round.size()];
        for (;;) {
            const ShapeTrainer::GeneratedStroke stroke = generator.Generate(label);
            if (maker.Make(stroke.input, samples.ptr<float>(row))) {
                break;
            }
            ++skipped;
        }
        labels.at<int>(row) = label;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: shape_trainer --output <file> [--seed N] [--per-class N] [--hidden N] "
                     "[--iterations N] [--method backprop|rprop] [--rate R]"
                  << std::endl;
        return 2;
    }
    // One thread and a fixed generator state: the same options give the same model.
    cv::setNumThreads(1);
    cv::theRNG().state = o.seed;
    const auto started = std::chrono::steady_clock::now();

    cv::Mat samples;
    cv::Mat labels;
    int skipped = 0;
    makeSet(o.seed, o.perClass, samples, labels, skipped);
    std::cout << "training strokes: " << samples.rows << " (" << skipped << " decided by geometry, redrawn)"
              << std::endl;

    cv::Mat targets = cv::Mat::zeros(samples.rows, kLabelCount, CV_32F);
    for (int r = 0; r < samples.rows; ++r) {
        targets.at<float>(r, labels.at<int>(r)) = 1.0f;
    }
    cv::Ptr<cv::ml::ANN_MLP> net = cv::ml::ANN_MLP::create();
    net->setLayerSizes(std::vector<int>{featureCount(), o.hidden, kLabelCount});
    net->setActivationFunction(cv::ml::ANN_MLP::SIGMOID_SYM, 0.0, 0.0);
    if (o.backprop) {
        net->setTrainMethod(cv::ml::ANN_MLP::BACKPROP, o.rate, kBackpropMomentum);
    } else {
        net->setTrainMethod(cv::ml::ANN_MLP::RPROP);
    }
    net->setTermCriteria(cv::TermCriteria(cv::TermCriteria::MAX_ITER, o.iterations, 0.0));
    // The features are already 0..1; scaling each by its spread would blow up the rarely lit border
    // pixels and make the network lean on them.
    net->train(cv::ml::TrainData::create(samples, cv::ml::ROW_SAMPLE, targets), cv::ml::ANN_MLP::NO_INPUT_SCALE);
    {
        cv::Mat out;
        net->predict(samples, out);
        int right = 0;
        for (int r = 0; r < samples.rows; ++r) {
            cv::Point best;
            cv::minMaxLoc(out.row(r), nullptr, nullptr, nullptr, &best);
            right += best.x == labels.at<int>(r) ? 1 : 0;
        }
        std::cout << "training set, best score right: " << std::setprecision(1) << std::fixed
                  << 100.0 * right / samples.rows << " %" << std::endl;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "trained in " << std::fixed << std::setprecision(1) << seconds << " s" << std::endl;

    Lite::ModelWriter w;
    int raster = 0;
    int features = 0;
    addFeatureLayers(w, raster, features);
    const int raw = w.AddTensor("network", Lite::TensorType::Float32, {1, kLabelCount});
    const int scores = w.AddTensor("scores", Lite::TensorType::Float32, {1, kLabelCount});
    w.AddOperator(Lite::kOpFullyConnected, {features}, {raw}, {}, net);
    w.AddOperator(Lite::kOpSoftmax, {raw}, {scores}, {{"beta", kSoftmaxBeta}});
    w.SetInputs({raster});
    w.SetOutputs({scores});
    w.SetDescription(
        "Skyvane shape classifier: 32x32 stroke raster -> triangle, upright rectangle, "
        "quadrilateral, circle or ellipse, then no shape: star, heart, figure eight, zig-zag, hatching, "
        "scribble, spiral, loops, handwriting. Made by tools/shapetrainer.");
    if (!w.WriteFile(o.output)) {
        std::cerr << "shape_trainer: cannot write " << o.output << std::endl;
        return 1;
    }
    std::cout << "wrote " << o.output << std::endl;

    // Check the written file the way the plug-in will use it, on strokes training never saw.
    const std::filesystem::path written(o.output);
    const std::string dir = written.parent_path().empty() ? std::string(".") : written.parent_path().string();
    ShapeClassifyTFlite classifier;
    if (written.filename() != ShapeClassifyTFlite::kModelFileName || classifier.LoadModel(dir) != 1) {
        std::cout << std::endl
                  << "(validation skipped: the output is not a loadable " << ShapeClassifyTFlite::kModelFileName << ")"
                  << std::endl;
        return 0;
    }
    ShapeTrainer::ShapeStrokeGenerator generator(ShapeTrainer::kValidationSeed);
    Shape shape;
    Lyn::Plugin::RecognizerEngine engine;
    engine.init(dir);
    int keptAsShape[kLabelCount] = {};
    int right[kLabelCount] = {};
    int total[kLabelCount] = {};
    int confusion[kLabelCount][ShapeClassifyTFlite::kMappedScores + 1] = {};
    for (int i = 0; i < ShapeTrainer::kValidationPerClass * kLabelCount; ++i) {
        const int label = i % kLabelCount;
        const ShapeTrainer::GeneratedStroke stroke = generator.Generate(label);
        CShape::Params params;
        Lyn::Plugin::RecognizerEngine::toParams(stroke.input, params);
        shape.classify(params);
        const int code = classifier.Detect(shape.raster());
        ++total[label];
        right[label] += ShapeTrainer::IsRightAnswer(label, code) ? 1 : 0;
        int column = ShapeClassifyTFlite::kMappedScores;  // undecided
        for (int c = 0; c < ShapeClassifyTFlite::kMappedScores; ++c) {
            column = ShapeClassifyTFlite::kClassOfScore[c] == code ? c : column;
        }
        ++confusion[label][column];
        // The whole engine, as the program runs it: does the stroke come back as a board shape?
        Lyn::Plugin::RecognizerOutput out;
        engine.execute(stroke.input, out);
        keptAsShape[label] += out.kind != -1 ? 1 : 0;
    }
    std::cout << "validation (seed " << ShapeTrainer::kValidationSeed << "):" << std::endl;
    for (int l = 0; l < kLabelCount; ++l) {
        std::cout << "  " << std::setw(18) << std::left << ShapeTrainer::LabelName(l) << std::right << std::setw(6)
                  << std::setprecision(1) << 100.0 * right[l] / total[l] << " %   taken as:";
        for (int c = 0; c <= ShapeClassifyTFlite::kMappedScores; ++c) {
            std::cout << " " << std::setw(4) << confusion[l][c];
        }
        std::cout << " (last: undecided)   a board shape end to end: " << std::setw(5) << std::setprecision(1)
                  << 100.0 * keptAsShape[l] / total[l] << " %" << std::endl;
    }
    return 0;
}
