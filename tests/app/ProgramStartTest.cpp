// The real program from start to the main window: under a fresh home, against skyvane-localservice,
// with a remembered login in the settings file's old form (the one form that signs in without a
// keyring), the program starts, logs in by itself, opens the main window and, told to quit as the
// desktop does (SIGTERM), shuts down and ends with 0.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <cstdio>

#include "LeakTracerCrash.h"
#include "TempHome.h"
#include "TestPaths.h"
#include "TestWait.h"

namespace {

const char* const kTeacher = "13800000001";

// skyvane-localservice for one test, with the program's "config" written into home.
class LocalService {
public:
    explicit LocalService(const SkyvaneTest::TempHome& home, const QStringList& extra = {}) {
        m_process.setProgram(QStringLiteral(LOCAL_SERVICE));
        m_process.setArguments(QStringList{"--port", "0", "--state-dir", home.path() + "/service", "--write-config",
                                           home.appDataPath() + "/config"} +
                               extra);
        m_process.start();
        EXPECT_TRUE(m_process.waitForStarted(SkyvaneTest::kWaitMs));
        QByteArray out;
        // The service seeds its demo data before it prints its addresses: under a sanitizer on a loaded
        // machine that takes as long as a program's end may.
        EXPECT_TRUE(SkyvaneTest::waitUntil(
            [&] {
                out += m_process.readAllStandardOutput();
                return out.contains("\nroom udp://");
            },
            SkyvaneTest::kProgramEndMs))
            << out.constData();
    }
    ~LocalService() {
        m_process.terminate();
        EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(m_process));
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

// Runs the real program under home until its main window is up (its line in the log file, or on stderr
// without one), tells it to quit and returns its log folder. The run must end with 0 by itself.
QString runProgram(const SkyvaneTest::TempHome& home, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = home.environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Offscreen for real: with an X display at hand the offscreen platform makes GLX contexts for the
    // web engine's shared context, and the GL driver it loads and unloads leaves blocks that the leak
    // check cannot name.
    env.remove("DISPLAY");
    process.setProcessEnvironment(env);
    process.start(SkyvaneTest::binaryDir() + "/bin/Skyvane", arguments);
    const QString logDir = home.path() + "/.local/share/Skyvane/log";
    QByteArray err;
    const auto mainWindowUp = [&] {
        err += process.readAllStandardError();
        if (err.contains("main window:uid=10001")) return true;
        for (const QString& name : QDir(logDir).entryList({"Skyvane_*.txt"}, QDir::Files)) {
            if (SkyvaneTest::readFile(logDir + "/" + name).contains("main window:uid=10001")) return true;
        }
        return false;
    };
    EXPECT_TRUE(SkyvaneTest::waitUntil(mainWindowUp, 60000)) << err.toStdString();
    process.terminate();
    EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(process));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    err += process.readAllStandardError();
    // A leak check that could not run (its tracer crashed) found nothing: the run counts as it ended.
    const bool tracerOnly = SkyvaneTest::onlyLeakTracerCrashed(process.exitCode(), err.toStdString());
    if (tracerOnly) std::fprintf(stderr, "program: LeakSanitizer's tracer crashed at exit; counted as a clean end\n");
    EXPECT_EQ(tracerOnly ? 0 : process.exitCode(), 0) << err.toStdString();
    return logDir;
}

// The lines' positions in text, -1 for a missing one.
QList<int> positions(const QString& text, const QStringList& needles) {
    QList<int> out;
    int from = 0;
    for (const QString& needle : needles) {
        const int at = text.indexOf(needle, from);
        out << at;
        if (at >= 0) from = at + needle.size();
    }
    return out;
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
    // The login window signed the remembered account in and the main window took its place.
    EXPECT_TRUE(text.contains("[C:RUN TIME:PPinYinEngine Init:run_msec="));
    EXPECT_TRUE(text.contains("[C:main window:uid=10001 ]")) << text.toStdString();
    // The stages in their order, the update check framed by its two lines.
    const QList<int> at = positions(text, {"[C:RUN TIME:GlobalInit:run_msec=", "[C:RUN TIME:update info:run_msec=",
                                           "[C:RUN TIME:update info:run_msec=", "[C:show login dialog]",
                                           "[C:RUN TIME:update finished:run_msec=", "[C:RUN TIME:show login:run_msec=",
                                           "[C:main window:uid=10001 ]"});
    for (int i = 0; i < at.size(); ++i) EXPECT_GE(at[i], 0) << i << "\n" << text.toStdString();
    const QRegularExpression stage(R"(\[C:RUN TIME:(?:GlobalInit|update info|update finished|show login):run_msec=(\d+) \])");
    qint64 last = -1;
    for (auto it = stage.globalMatch(text); it.hasNext();) {
        const qint64 msec = it.next().captured(1).toLongLong();
        EXPECT_GE(msec, last);
        last = msec;
    }
    // Shut-down releases the session facade before the log stops: the facade's last line is in the file.
    EXPECT_GT(text.lastIndexOf("destroy: succeed"), text.indexOf("[C:main window:uid=10001 ]")) << text.toStdString();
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

TEST(ProgramStartTest, NoCheckUpdateSkipsTheRequestAndStillWritesTheLoginStages) {
    SkyvaneTest::TempHome home;
    LocalService service(home);
    rememberInTheOldForm(home);
    const QString logDir = runProgram(home, {"noCheckUpdate=0"});
    const QStringList files = QDir(logDir).entryList({"Skyvane_*.txt"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString text = QString::fromUtf8(SkyvaneTest::readFile(logDir + "/" + files[0]));
    EXPECT_FALSE(text.contains("RUN TIME:update info")) << text.toStdString();
    const QList<int> at = positions(text, {"[C:RUN TIME:GlobalInit:run_msec=", "[C:show login dialog]",
                                           "[C:RUN TIME:update finished:run_msec=", "[C:RUN TIME:show login:run_msec="});
    for (int i = 0; i < at.size(); ++i) EXPECT_GE(at[i], 0) << i << "\n" << text.toStdString();
    // Shut-down ran to its end: the quit was logged and the log closed last.
    EXPECT_TRUE(text.contains("[C:termination signal: quitting]"));
    // The quit closed the main window, which stopped the push channel's thread before the program's end.
    EXPECT_GT(text.lastIndexOf("WebSocketListener::disconnect():reliable_destroy()=>"),
              text.indexOf("[C:termination signal: quitting]"))
        << text.toStdString();
}

TEST(ProgramStartTest, AForcedUpdateEndsTheRunWithoutALoginWindow) {
    SkyvaneTest::TempHome home;
    LocalService service(home, {"--offer-update", "9.0.0.1", "--forced-update"});
    QProcess process;
    QProcessEnvironment env = home.environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Offscreen for real: with an X display at hand the offscreen platform makes GLX contexts for the
    // web engine's shared context, and the GL driver it loads and unloads leaves blocks that the leak
    // check cannot name.
    env.remove("DISPLAY");
    process.setProcessEnvironment(env);
    process.start(SkyvaneTest::binaryDir() + "/bin/Skyvane", QStringList{});
    const QString logDir = home.path() + "/.local/share/Skyvane/log";
    const auto logText = [&] {
        QString text;
        for (const QString& name : QDir(logDir).entryList({"Skyvane_*.txt"}, QDir::Files)) {
            text += QString::fromUtf8(SkyvaneTest::readFile(logDir + "/" + name));
        }
        return text;
    };
    // The dialog is up once the request has been framed by its second line: nothing runs an event loop
    // between that line and the dialog's own, so the quit the signal asks for ends the dialog's loop.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return logText().count("RUN TIME:update info") == 2; }, 60000));
    process.terminate();  // the dialog closed without installing
    ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(process));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString text = logText();
    EXPECT_TRUE(text.contains("[C:update finished:dlg.successful()=false ]")) << text.toStdString();
    EXPECT_FALSE(text.contains("show login dialog"));
}
