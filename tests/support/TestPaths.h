#pragma once

#include <QString>

namespace SkyvaneTest {

// The source tree (for fixtures under tests/data) and the build tree (for bin/, lib/skyvane/, share/skyvane/).
inline QString sourceDir() { return QStringLiteral(SKYVANE_TEST_SOURCE_DIR); }
inline QString binaryDir() { return QStringLiteral(SKYVANE_TEST_BINARY_DIR); }
inline QString dataDir() { return sourceDir() + QStringLiteral("/tests/data"); }

}  // namespace SkyvaneTest
