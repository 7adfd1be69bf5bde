#pragma once

// Ink that is not a shape, drawn by the tests' own hand: open zig-zags, hatching, random scribble, spirals,
// rows of loops and handwriting-like lines. Written apart from the model trainer's generator (other
// curves, other noise, another random source), so the model is checked on strokes it was never shown.

#include <cstdint>
#include <random>
#include <vector>

#include "Recognizer/IRecognizer.h"
#include "RecognizerTestStrokes.h"

namespace RecognizerTest {

class ScribbleDrawer {
public:
    enum Family : int {
        kZigZag = 0,
        kHatching,
        kScribble,
        kSpiral,
        kLoops,
        kHandwriting,
        kFamilyCount,
    };
    static const char* FamilyName(int family);

    explicit ScribbleDrawer(std::uint64_t seed) : m_random(seed) {}

    // One stroke of the family, sampled every 2 units like the program's strokes.
    Lyn::Plugin::RecognizerInput Draw(int family);

private:
    std::vector<Vertex> Outline(int family);
    // The hand: a slow drift across the stroke and a small jitter on every point.
    std::vector<Vertex> Shaky(const std::vector<Vertex>& ideal, double size);
    double Between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_random); }
    int Count(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_random); }

    std::mt19937_64 m_random;
};

}  // namespace RecognizerTest
