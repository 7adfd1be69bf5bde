#pragma once

#include <cstdint>

namespace ShapeTrainer {

// The shipped model is trained on strokes of this seed ...
constexpr std::uint64_t kTrainingSeed = 20261221;
constexpr int kTrainingPerClass = 3000;
// ... and checked on strokes of this one, which training never sees.
constexpr std::uint64_t kValidationSeed = 977;
constexpr int kValidationPerClass = 300;

}  // namespace ShapeTrainer
