#pragma once

// What the classifier should answer for a generated stroke, shared by the trainer's validation and the
// test of the shipped model.

#include "ShapeClassifyTFlite.h"
#include "ShapeStrokeGenerator.h"

namespace ShapeTrainer {

// A shape label wants its own class; the star, heart and figure eight their own no-shape classes; the open
// ink any answer that makes no board shape (one of its own classes, or nothing confident).
inline bool IsRightAnswer(int label, int code) {
    if (label < ShapeClassifyTFlite::kMappedScores) {
        return code == ShapeClassifyTFlite::kClassOfScore[label];
    }
    for (int c = 0; c < kShapeLabelCount; ++c) {
        if (code == ShapeClassifyTFlite::kClassOfScore[c]) {
            return false;
        }
    }
    return true;
}

}  // namespace ShapeTrainer
