// The real program from start to a completed login: under a fresh home, against skyvane-localservice,
// with a remembered login in the settings file's old form (the one form that signs in without a
// keyring), the program starts, logs in by itself and, with no main window yet, ends with 0.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>

#include "TempHome.h"
#include "TestPaths.h"
#include "TestWait.h"

namespace {

const char* const kTeacher = "13800000001";

// skyvane-localservice for one test, with the program's "config" written into home.
class LocalService {
public:
    explicit LocalService(const SkyvaneTest::TempHome& home) {
        m_process.setProgram(QStringLiteral(LOCAL_SERVICE));
        m_process.setArguments(
            {"--port", "0", "--state-dir", home.path() + "/service", "--write-config", home.appDataPath() + "/config"});
        m_process.start();
        EXPECT_TRUE(m_process.waitForStarted(10000));
        QByteArray out;
        EXPECT_TRUE(SkyvaneTest::waitUntil(
            [&] {
                out += m_process.readAllStandardOutput();
                return out.contains("\nroom udp://");
            },
            20000))
            << out.constData();
    }
    ~LocalService() {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

// The remembered login as an older version kept it: the encoded password under "pwd".
void rememberInTheOldForm(const SkyvaneTest::TempHome& home) {
    const QByteArray account(kTeacher);
    const QByteArray password("skyvane123");
    QByteArray encoded;
    for (int i = 0; i < password.size(); ++i) encoded.append(char(password[i] ^ account[i % account.size()]));
    QSettings settings(home.appDataPath() + "/userdata.ini", QSettings::IniFormat);
    settings.beginGroup("user_info");
    settings.setValue("account", QString::fromLatin1(account));
    settings.setValue("flag", 1);
    settings.setValue("pwd", encoded);
    settings.endGroup();
}

// Runs the real program under home until it ends by itself and returns its log folder.
QString runProgram(const SkyvaneTest::TempHome& home, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = home.environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(SkyvaneTest::binaryDir() + "/bin/Skyvane", arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return home.path() + "/.local/share/Skyvane/log";
}

}  // namespace

TEST(ProgramStartTest, WritesOneFormattedLogFileFromStartToTheCompletedLogin) {
    SkyvaneTest::TempHome home;
    LocalService service(home);
    rememberInTheOldForm(home);
    const QString logDir = runProgram(home, {});
    const QStringList files = QDir(logDir).entryList({"Skyvane_*.txt"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString text = QString::fromUtf8(SkyvaneTest::readFile(logDir + "/" + files[0]));
    const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    const QRegularExpression pattern(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\[(INFO|WARNING|ERROR)\]:.+$)");
    for (const QString& line : lines) EXPECT_TRUE(pattern.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(text.contains(" version:1.3.0.11"));
    EXPECT_TRUE(QRegularExpression(R"(\[INFO\]:\[F:.*main\.cpp\]  \[LN:\d+\]  \[FUN:main\]  \[TID:\d+\]  )"
                                   R"(\[C:RUN TIME:GlobalInit:run_msec=\d+ \])")
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    // The login window signed the remembered account in; without a main window the run ends there.
    EXPECT_TRUE(text.contains("[C:RUN TIME:PPinYinEngine Init:run_msec="));
    EXPECT_TRUE(text.contains("[C:login done:uid=10001 ]")) << text.toStdString();
    EXPECT_FALSE(text.contains("skyvane123"));
    // The old form's password is off the disk.
    EXPECT_FALSE(QString::fromUtf8(SkyvaneTest::readFile(home.appDataPath() + "/userdata.ini")).contains("pwd"));
}

TEST(ProgramStartTest, DebugArgumentWritesNoFile) {
    SkyvaneTest::TempHome home;
    LocalService service(home);
    rememberInTheOldForm(home);
    const QString logDir = runProgram(home, {"-debug"});
    // The log uploader the program starts on its way out keeps a log of its own, which may or may not be
    // there yet when the program has ended: only the program's own files count here.
    QStringList files = QDir(logDir).entryList({"*.txt", "*.dmp"}, QDir::Files);
    files = files.filter(QRegularExpression("^(?!TLoguploader_)"));
    EXPECT_TRUE(files.isEmpty()) << files.join(", ").toStdString();
}

// The real program registers the stand-in fonts from its own share/skyvane/fonts and parses its arguments.
TEST(ProgramStartTest, RegistersTheShippedFontsAndReadsItsArguments) {
    SkyvaneTest::TempHome home;
    // Signed in from the remembered login, the run ends by itself.
    LocalService service(home);
    rememberInTheOldForm(home);
    const QString logDir = runProgram(home, {"noCheckUpdate"});
    const QStringList files = QDir(logDir).entryList({"Skyvane_*.txt"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString text = QString::fromUtf8(SkyvaneTest::readFile(logDir + "/" + files[0]));
    const QString fonts = QDir::cleanPath(SkyvaneTest::binaryDir() + "/share/skyvane/fonts");
    for (const QString& file : {QStringLiteral("DejaVuSans-Bold.ttf"), QStringLiteral("NotoSansCJK-Regular.ttc")}) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(\[C:id=\d+ ,font_path=%1/%2 \])")
                                           .arg(QRegularExpression::escape(fonts), QRegularExpression::escape(file)))
                        .match(text)
                        .hasMatch())
            << file.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains("id=-1")) << text.toStdString();
    EXPECT_TRUE(text.contains("adjuest default font:font=QFont(Noto Sans CJK SC,")) << text.toStdString();
    EXPECT_TRUE(text.contains("->arguments()=(" + SkyvaneTest::binaryDir() + "/bin/Skyvane, noCheckUpdate) ]"))
        << text.toStdString();
}
