// The shipped shape model on strokes the trainer never saw (the validation seed).

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>

#include "RecognizerEngine.h"
#include "ShapeClassifyTFlite.h"
#include "ShapeLabelAnswer.h"
#include "ShapeMath.h"
#include "ShapeStrokeGenerator.h"
#include "ShapeTrainerSeeds.h"

namespace {

// Per-class share of validation strokes the model must get right (for the open ink: answered with no
// shape). The shipped model measured 0.967 (quadrilaterals) to 1.000 per class on this set; the floor sits
// about two standard errors of a 300-stroke class below the weakest, so a retrained model may differ a
// little and still pass.
constexpr double kAccuracyFloor = 0.93;

}  // namespace

TEST(RecognizerShippedModelTest, EveryClassAboveTheFloor) {
    ShapeClassifyTFlite classifier;
    ASSERT_EQ(classifier.LoadModel(LYN_RECOGNIZER_MODEL_DIR), 1);
    ShapeTrainer::ShapeStrokeGenerator generator(ShapeTrainer::kValidationSeed);
    Shape shape;
    int right[ShapeTrainer::kLabelCount] = {};
    const int perClass = ShapeTrainer::kValidationPerClass;
    for (int i = 0; i < perClass * ShapeTrainer::kLabelCount; ++i) {
        const int label = i % ShapeTrainer::kLabelCount;
        const ShapeTrainer::GeneratedStroke stroke = generator.Generate(label);
        CShape::Params params;
        ASSERT_TRUE(Lyn::Plugin::RecognizerEngine::toParams(stroke.input, params));
        shape.classify(params);
        right[label] += ShapeTrainer::IsRightAnswer(label, classifier.Detect(shape.raster())) ? 1 : 0;
    }
    for (int label = 0; label < ShapeTrainer::kLabelCount; ++label) {
        const double accuracy = static_cast<double>(right[label]) / perClass;
        std::cout << std::setw(20) << std::left << ShapeTrainer::LabelName(label) << std::fixed << std::setprecision(3)
                  << accuracy << std::endl;
        EXPECT_GE(accuracy, kAccuracyFloor) << ShapeTrainer::LabelName(label);
    }
}

TEST(RecognizerShippedModelTest, GeneratorIsReproducible) {
    ShapeTrainer::ShapeStrokeGenerator a(ShapeTrainer::kValidationSeed);
    ShapeTrainer::ShapeStrokeGenerator b(ShapeTrainer::kValidationSeed);
    for (int label = 0; label < ShapeTrainer::kLabelCount; ++label) {
        const auto sa = a.Generate(label);
        const auto sb = b.Generate(label);
        ASSERT_EQ(sa.input.points.size(), sb.input.points.size());
        for (size_t i = 0; i < sa.input.points.size(); ++i) {
            ASSERT_EQ(sa.input.points[i].x, sb.input.points[i].x);
            ASSERT_EQ(sa.input.points[i].y, sb.input.points[i].y);
        }
        EXPECT_GE(sa.input.points.size(), 25u) << "the program sends strokes of 50 units or more";
        EXPECT_LE(sa.input.points.size(), 2500u) << "and of 5000 units or less";
    }
}
