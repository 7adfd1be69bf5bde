#pragma once

#include <QSize>

namespace Lyn {

// The local view size that positions travelling in the standard space (19200 x 10800) map onto.
void SetLocalViewSize(int width, int height);
QSize GetLocalViewSize();

// Standard space to the local view and back; the identity while no local size is set.
double TransformXToStandardReal(double x);
double TransformYToStandardReal(double y);
double TransformXFromStandardReal(double x);
double TransformYFromStandardReal(double y);

}  // namespace Lyn
