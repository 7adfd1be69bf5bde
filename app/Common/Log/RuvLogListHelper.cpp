/*
 * Joins the collected texts and sends them through ruv_log_out, on request or, for what is left,
 * at destruction.
 */
#include "Common/Log/RuvLogListHelper.h"

#include "Common/Log/RuvLog.h"

namespace Ruv {

RuvLogListHelper::RuvLogListHelper(const QString& function, const QString& file, const QString& line)
    : m_function(function), m_file(file), m_line(line) {
    m_timer.start();
}

RuvLogListHelper::~RuvLogListHelper() {
    if (!m_items.isEmpty()) {
        ruv_log_out(m_items.join(QLatin1Char(',')), m_function, m_file, m_line, LOG_LEVEL_INFO);
    }
}

void RuvLogListHelper::append(const QString& text) { m_items.append(text); }

void RuvLogListHelper::logout(const QString& line) {
    // The new line text is kept, so items appended later and logged by the destructor carry it
    // too.
    m_line = line;
    ruv_log_out(m_items.join(QLatin1Char(',')), m_function, m_file, m_line, LOG_LEVEL_INFO);
    m_items.clear();
}

}  // namespace Ruv
