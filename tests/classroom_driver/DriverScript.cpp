/*
 * Moves command lines from a reading thread to the GUI thread, where the table's handlers run one
 * after another. Only the queued calls cross between the threads, each with its own copy of the
 * line.
 */
#include "DriverScript.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

namespace ClassroomDriver {

void out(const QString& line) {
    // The line and its end in one call: the library's own writes to standard output never land inside it.
    const QByteArray whole = line.toUtf8() + '\n';
    std::fwrite(whole.constData(), 1, static_cast<size_t>(whole.size()), stdout);
    std::fflush(stdout);
}

DriverScript::DriverScript() {
    // Lets the window run for a while (animations, delays) before the next command.
    add(QStringLiteral("wait"), [](const QStringList& a) {
        const int ms = a.value(0).toInt();
        // The handler returns at once, so a line already sent runs before this answer; a host that
        // wants the pause waits for it.
        QTimer::singleShot(ms, QCoreApplication::instance(), [ms] { out(QStringLiteral("OK wait %1").arg(ms)); });
    });
}

void DriverScript::add(const QString& name, Handler handler) { m_handlers.insert(name, std::move(handler)); }

void DriverScript::run(const QString& line) {
    // Spaces always separate, so a path containing one reaches its handler as two words.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    const auto it = m_handlers.constFind(words.first());
    if (it == m_handlers.constEnd()) {
        out(QStringLiteral("OK %1 unknown").arg(words.first()));
        return;
    }
    it.value()(words.mid(1));
}

void DriverScript::start() {
    QCoreApplication* app = QCoreApplication::instance();
    m_reader = std::thread([this, app] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromStdString(line);
            QMetaObject::invokeMethod(app, [this, text] { run(text); }, Qt::QueuedConnection);
            // Stopping here keeps the end-of-input call below from running "quit" twice.
            if (text.trimmed() == QLatin1String("quit")) return;
        }
        QMetaObject::invokeMethod(app, [this] { run(QStringLiteral("quit")); }, Qt::QueuedConnection);
    });
}

void DriverScript::join() {
    if (m_reader.joinable()) m_reader.join();
}

}  // namespace ClassroomDriver
