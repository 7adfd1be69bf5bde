#pragma once

#include <QString>

// The soft assertion: never stops the program. A condition that does not hold writes its message as a
// warning line of the Ruv log, so a broken invariant shows in the field logs and nothing else happens.
void qLogAssertImpl(bool condition, const QString& message);
