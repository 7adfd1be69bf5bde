/*
 * Logs from the constructor and the destructor through ruv_log_out, so the "Leave" line also comes
 * on an early return.
 */
#include "Common/Log/RuvLogFuncHelper.h"

#include "Common/Log/RuvLog.h"

namespace Ruv {

RuvLogFuncHelper::RuvLogFuncHelper(const QString& function, const QString& file, const QString& line)
    : m_function(function), m_file(file), m_line(line) {
    logout(QStringLiteral("Enter"));
    // Started after the "Enter" line, so writing that line is not timed.
    m_timer.start();
}

RuvLogFuncHelper::~RuvLogFuncHelper() { logout(QStringLiteral("Leave,%1ms").arg(m_timer.elapsed())); }

void RuvLogFuncHelper::logout(const QString& text) {
    ruv_log_out(text, m_function, m_file, m_line, static_cast<PLOG_LEVEL>(getFunctionLogLevel()));
}

}  // namespace Ruv
