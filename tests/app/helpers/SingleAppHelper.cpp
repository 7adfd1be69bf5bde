// A second program for the single-instance tests.
//   SingleAppHelper first <key>            guard the key; prints "ready" (or "running" and exits 3),
//                                          then every message received, then "exit:<code>"
//   SingleAppHelper send <key> <message>   exits 0 when the message was delivered, 1 when not,
//                                          2 when no copy runs
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "Base/SingleApplication.h"

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 64;
    QTextStream out(stdout);
    Lyn::SingleApplication* guard = Lyn::SingleApplication::CreateSingleApp(args.at(2));
    int code = 0;
    if (args.at(1) == QLatin1String("first")) {
        if (guard->isRunning()) {
            out << "running\n";
            out.flush();
            code = 3;
        } else {
            QObject::connect(guard, &Lyn::SingleApplication::messageAvailable, [&out](const QString& message) {
                out << "message:" << message << "\n";
                out.flush();
            });
            out << "ready\n";
            out.flush();
            code = app.exec();
            out << "exit:" << code << "\n";
            out.flush();
        }
    } else if (args.at(1) == QLatin1String("send") && args.size() >= 4) {
        code = !guard->isRunning() ? 2 : (guard->sendMessage(args.at(3)) ? 0 : 1);
    } else {
        code = 64;
    }
    Lyn::SingleApplication::DestroySingleApp();
    return code;
}
