/*
 * Implements the signal hub's reset, which only logs.
 */
#include "public/PSignalMiddleware.h"

#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"

// The hub holds no data to clear; connections stay.
void PSignalMiddleware::uninitialize() { RUV_LOG_FUNC(); }
