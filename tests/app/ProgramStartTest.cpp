#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "TempHome.h"
#include "TestPaths.h"

namespace {

// Runs the real program under a fresh home and returns its log folder.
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

TEST(ProgramStartTest, WritesOneFormattedLogFile) {
    SkyvaneTest::TempHome home;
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
}

TEST(ProgramStartTest, DebugArgumentWritesNoFile) {
    SkyvaneTest::TempHome home;
    const QString logDir = runProgram(home, {"-debug"});
    EXPECT_TRUE(QDir(logDir).entryList({"*.txt"}, QDir::Files).isEmpty());
}

// The real program registers the stand-in fonts from its own share/skyvane/fonts and parses its arguments.
TEST(ProgramStartTest, RegistersTheShippedFontsAndReadsItsArguments) {
    SkyvaneTest::TempHome home;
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
