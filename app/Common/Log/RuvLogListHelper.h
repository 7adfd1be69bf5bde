#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace Ruv {

// Collects pieces of text and logs them as one info line, joined by ",".
class RuvLogListHelper {
public:
    RuvLogListHelper(const QString& function, const QString& file, const QString& line);
    ~RuvLogListHelper();
    RuvLogListHelper(const RuvLogListHelper&) = delete;
    RuvLogListHelper& operator=(const RuvLogListHelper&) = delete;

    void append(const QString& text);
    // Logs what was collected under the given line text and starts an empty list.
    void logout(const QString& line);

private:
    QString m_function;
    QString m_file;
    QString m_line;
    QElapsedTimer m_timer;
    QStringList m_items;
};

}  // namespace Ruv
