// Recognition time per stroke by stroke size, and the shipped model's accuracy per class on the
// validation strokes (reported as counters of a single-pass benchmark).

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>

#include "RecognizerEngine.h"
#include "ShapeClassifyTFlite.h"
#include "ShapeLabelAnswer.h"
#include "ShapeMath.h"
#include "ShapeStrokeGenerator.h"
#include "ShapeTrainerSeeds.h"

namespace {

using Lyn::Plugin::RecognizerEngine;
using Lyn::Plugin::RecognizerInput;
using Lyn::Plugin::RecognizerOutput;

constexpr double kPi = 3.14159265358979;

// A slightly wobbly closed circle of n points, 2 units apart: it goes all the way to the classifier.
RecognizerInput circleOf(int n) {
    const double radius = n * 2.0 / (2.0 * kPi);
    RecognizerInput input;
    input.width = 2 * radius;
    input.height = 2 * radius;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * kPi * i / n;
        const double r = radius * (1.0 + 0.01 * std::sin(5 * t));
        input.points.push_back({radius + r * std::cos(t), radius + r * std::sin(t)});
    }
    return input;
}

// A straight stroke of n points: decided by geometry alone.
RecognizerInput lineOf(int n) {
    RecognizerInput input;
    input.width = 2.0 * (n - 1);
    input.height = 0;
    for (int i = 0; i < n; ++i) {
        input.points.push_back({2.0 * i, 0.0});
    }
    return input;
}

RecognizerEngine& engine() {
    static RecognizerEngine* e = [] {
        static RecognizerEngine made;
        if (!made.init(LYN_RECOGNIZER_MODEL_DIR)) {
            std::cerr << "recognizer_bench: no model in " << LYN_RECOGNIZER_MODEL_DIR << std::endl;
        }
        return &made;
    }();
    return *e;
}

void BM_RecognizeClosedStroke(benchmark::State& state) {
    const RecognizerInput input = circleOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RecognizerOutput output;
        engine().execute(input, output);
        benchmark::DoNotOptimize(output.kind);
    }
}
BENCHMARK(BM_RecognizeClosedStroke)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RecognizeLine(benchmark::State& state) {
    const RecognizerInput input = lineOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RecognizerOutput output;
        engine().execute(input, output);
        benchmark::DoNotOptimize(output.kind);
    }
}
BENCHMARK(BM_RecognizeLine)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// What the engine answers for a generated stroke of each class, counted as right when it is the
// class's board shape: triangle 51 with 3 points, rectangles 4 or 51 with 4 points, round 3, the
// further classes no shape.
bool engineRight(int label, const RecognizerOutput& out) {
    switch (label) {
        case ShapeTrainer::kTriangle:
            return out.kind == 51 && out.points.size() == 3;
        case ShapeTrainer::kUprightRectangle:
        case ShapeTrainer::kQuadrilateral:
            return out.kind == 4 || (out.kind == 51 && out.points.size() == 4);
        case ShapeTrainer::kRound:
            return out.kind == 3;
        default:
            return out.kind == -1;
    }
}

void BM_ValidationAccuracy(benchmark::State& state) {
    ShapeClassifyTFlite classifier;
    classifier.LoadModel(LYN_RECOGNIZER_MODEL_DIR);
    int modelRight[ShapeTrainer::kLabelCount] = {};
    int engineRightCount[ShapeTrainer::kLabelCount] = {};
    const int perClass = ShapeTrainer::kValidationPerClass;
    for (auto _ : state) {
        ShapeTrainer::ShapeStrokeGenerator generator(ShapeTrainer::kValidationSeed);
        Shape shape;
        for (int i = 0; i < perClass * ShapeTrainer::kLabelCount; ++i) {
            const int label = i % ShapeTrainer::kLabelCount;
            const ShapeTrainer::GeneratedStroke stroke = generator.Generate(label);
            CShape::Params params;
            RecognizerEngine::toParams(stroke.input, params);
            shape.classify(params);
            modelRight[label] += ShapeTrainer::IsRightAnswer(label, classifier.Detect(shape.raster())) ? 1 : 0;
            RecognizerOutput out;
            engine().execute(stroke.input, out);
            engineRightCount[label] += engineRight(label, out) ? 1 : 0;
        }
    }
    const char* keys[] = {"triangle", "upright_rect", "quadrilateral", "round",    "star",  "heart",      "eight",
                          "zigzag",   "hatching",     "scribble",      "spiral", "loops", "handwriting"};
    static_assert(sizeof keys / sizeof keys[0] == ShapeTrainer::kLabelCount, "a counter name for every label");
    for (int l = 0; l < ShapeTrainer::kLabelCount; ++l) {
        state.counters[std::string("model_") + keys[l]] = 100.0 * modelRight[l] / perClass;
        state.counters[std::string("engine_") + keys[l]] = 100.0 * engineRightCount[l] / perClass;
    }
}
BENCHMARK(BM_ValidationAccuracy)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
