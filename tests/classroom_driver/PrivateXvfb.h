#pragma once
// An X server of a test's own (Xvfb, on a free display it picks itself), up while the object lives.
#include <QByteArray>
#include <QProcess>
#include <QString>

#include <chrono>

namespace ClassroomTest {

// For a sharer, what it captures is its own screen (on the suite's shared display other programs' windows
// would cover its pattern); for class members, their windows stay off the shared display.
class PrivateXvfb {
public:
    explicit PrivateXvfb(const QString& screen = QStringLiteral("1280x720x24")) {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
        m_server.start();
        if (!m_server.waitForStarted(10000)) return;
        QByteArray out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!out.contains('\n') && std::chrono::steady_clock::now() < end) {
            m_server.waitForReadyRead(200);
            out += m_server.readAllStandardOutput();
        }
        if (out.contains('\n')) m_name = ":" + out.trimmed();
    }
    ~PrivateXvfb() {
        m_server.terminate();
        m_server.waitForFinished(10000);
    }
    // The display's name (":N"), or empty when the server did not come up.
    const QByteArray& name() const { return m_name; }

private:
    QProcess m_server;
    QByteArray m_name;
};

}  // namespace ClassroomTest
