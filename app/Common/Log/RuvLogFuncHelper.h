#pragma once

#include <QElapsedTimer>
#include <QString>

namespace Ruv {

// Logs "Enter" when a function body starts and "Leave,<ms>ms" when it ends, at the function log level.
class RuvLogFuncHelper {
public:
    RuvLogFuncHelper(const QString& function, const QString& file, const QString& line);
    ~RuvLogFuncHelper();
    RuvLogFuncHelper(const RuvLogFuncHelper&) = delete;
    RuvLogFuncHelper& operator=(const RuvLogFuncHelper&) = delete;

    void logout(const QString& text);

private:
    QString m_function;
    QString m_file;
    QString m_line;
    // A monotonic clock, so an interval across midnight or a clock change stays right.
    QElapsedTimer m_timer;
};

}  // namespace Ruv

#define RUV_LOG_FUNC_HELPER_NAME2(a, b) a##b
#define RUV_LOG_FUNC_HELPER_NAME(a, b) RUV_LOG_FUNC_HELPER_NAME2(a, b)
#define RUV_LOG_FUNC()                                                                              \
    ::Ruv::RuvLogFuncHelper RUV_LOG_FUNC_HELPER_NAME(ruvLogFuncHelper_, __LINE__)(                 \
        QString::fromUtf8(Q_FUNC_INFO), QStringLiteral(__FILE__), QStringLiteral(RUV_LOG_STR(__LINE__)))
