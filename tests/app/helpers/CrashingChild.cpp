// Starts the log like the program does and then dies of the signal named by its argument.
#include <QCoreApplication>

#include <csignal>

#include "Base/log/Log.h"

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName("Skyvane");
    QCoreApplication app(argc, argv);
    Lyn::Log& log = Lyn::Log::GetInstance();
    log.SetKey("Skyvane");
    log.Init(QStringList{"child"});
    const QString how = app.arguments().value(1);
    // Raised rather than provoked: the sanitizers would stop a real null write before the signal.
    std::raise(how == "segv" ? SIGSEGV : SIGABRT);
    return 0;
}
