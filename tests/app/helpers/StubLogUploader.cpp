// Stands in for skyvane_loguploader beside the test binaries: records its arguments and the rows it
// finds in the database it was given, then exits.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString out = qEnvironmentVariable("SKYVANE_TEST_UPLOADER_OUT");
    if (out.isEmpty()) return 0;
    QFile file(out + ".part");
    if (!file.open(QIODevice::WriteOnly)) return 1;
    QTextStream stream(&file);
    const QStringList args = app.arguments().mid(1);
    stream << "argc=" << args.size() << "\n";
    for (const QString& a : args) stream << "arg=" << a << "\n";
    if (args.size() == 1) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "stub");
        db.setDatabaseName(args[0]);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("SELECT filePath, flag FROM LogUploadRecord_v2");
            while (q.next()) stream << "row=" << q.value(0).toString() << "|" << q.value(1).toInt() << "\n";
        }
    }
    // Where its standard streams lead (the starter must not hand its own pipes to a process that outlives it).
    for (int fd = 0; fd <= 2; ++fd)
        stream << "fd" << fd << "=" << QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)) << "\n";
    stream.flush();
    file.close();
    // Appear whole: the test waits for the final name.
    QFile::rename(out + ".part", out);
    return 0;
}
