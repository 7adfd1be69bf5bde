#include <QCoreApplication>

// The uploader shares the program's application name, so both use one application-data folder.
int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    QCoreApplication app(argc, argv);
    return 0;
}
