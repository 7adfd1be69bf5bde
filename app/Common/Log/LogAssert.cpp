#include "Common/Log/LogAssert.h"

#include "Common/Log/RuvLog.h"

void qLogAssertImpl(bool condition, const QString& message) {
    if (condition) return;
    RUV_LOG_WARNING(QStringLiteral("[Soft assertion] ") + message);
}
