#include "ClassroomWindow/Canvas/Gadgets/GadgetsRandom.h"

#include <QtGlobal>

namespace Lyn {

namespace {

GadgetsRandom::Generator& generator() {
    static GadgetsRandom::Generator g;
    return g;
}

}  // namespace

int GadgetsRandom::next() {
    const Generator& g = generator();
    // A generator's number below 0 would pick no race winner; it is folded back to its size.
    if (g) return qAbs(g());
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return qrand();
    QT_WARNING_POP
}

void GadgetsRandom::setGenerator(Generator g) { generator() = std::move(g); }

void GadgetsRandom::seed(unsigned int value) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(value);
    QT_WARNING_POP
}

}  // namespace Lyn
