#pragma once

#include <functional>

namespace Lyn {

// The gadgets' one source of chance (the dice face, the race winner): Qt's qrand unless a test puts its
// own sequence in.
class GadgetsRandom {
public:
    using Generator = std::function<int()>;

    // A number from 0 to RAND_MAX.
    static int next();
    // A generator of numbers from 0 up; an empty one goes back to qrand.
    static void setGenerator(Generator generator);
    // Seeds qrand (the gadget manager seeds it once with the time).
    static void seed(unsigned int value);
};

}  // namespace Lyn
