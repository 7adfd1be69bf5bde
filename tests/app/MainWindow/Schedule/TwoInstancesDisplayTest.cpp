// Two real Skyvane programs, the demo teacher's and a demo student's, each on an X server of its own,
// against one skyvane-localservice, driven by pointer events (XTEST) as their users would: the teacher
// chooses the running lecture's courseware on its card and the student's card shows the new courseware
// by push; both enter the running lecture from its card, which hands the lecture's connect parameters
// through the launcher to the class window. Pictures of both screens in <build>/schedule-display.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <memory>

#include "PrivateXvfb.h"
#include "TempHome.h"
#include "TestPaths.h"
#include "TestWait.h"

using SkyvaneTest::waitUntil;

namespace {

const char* const kTeacher = "13800000001";
const char* const kStudent = "13800000002";
const char* const kLecture = "900001";
// The programs' double-click time (Qt's own on X11, without desktop settings).
constexpr int kDoubleClickMs = 400;

QString picturePath(const QString& name) {
    const QString dir = SkyvaneTest::binaryDir() + "/schedule-display";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// An Xvfb of its own (the display number it picked), looked at and poked through XTEST.
class XvfbScreen {
public:
    XvfbScreen() : m_server(QStringLiteral("1920x1080x24")), m_name(QString::fromLatin1(m_server.name())) {
        EXPECT_FALSE(m_name.isEmpty()) << "Xvfb did not start";
        if (m_name.isEmpty()) return;
        m_display = XOpenDisplay(m_name.toLatin1().constData());
        EXPECT_NE(m_display, nullptr) << m_name.toStdString();
    }
    ~XvfbScreen() {
        if (m_display) XCloseDisplay(m_display);
    }
    QString name() const { return m_name; }
    QImage shot() const {
        if (!m_display) return {};
        const Window root = DefaultRootWindow(m_display);
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, root, &attributes);
        XImage* image = XGetImage(m_display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image) return {};
        QImage out(attributes.width, attributes.height, QImage::Format_RGB32);
        for (int y = 0; y < attributes.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < attributes.width; ++x) line[x] = QRgb(XGetPixel(image, x, y)) | 0xff000000u;
        }
        XDestroyImage(image);
        return out;
    }
    // The server takes the fake events in order, so a program sees a move before a press that follows it.
    void move(QPoint p) {
        XTestFakeMotionEvent(m_display, -1, p.x(), p.y(), CurrentTime);
        XSync(m_display, False);
    }
    // Moves the pointer to p, then presses and releases the left button there. A press at the place of
    // the last one waits out the double-click time first: it is a click of its own.
    void click(QPoint p) {
        move(p);
        if (p == m_lastPress) {
            EXPECT_TRUE(waitUntil([&] { return m_sinceLastPress.elapsed() > 2 * kDoubleClickMs; }));
        }
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
        m_lastPress = p;
        m_sinceLastPress.start();
    }
    // A control that a program shows only while the pointer rests on it (it looks for the pointer now
    // and then): moves there, waits until the screen around p changed, then clicks.
    void clickWhenShown(QPoint p) {
        const QRect around(p - QPoint(8, 8), QSize(16, 16));
        const QImage before = shot().copy(around);
        move(p);
        EXPECT_TRUE(waitUntil([&] { return shot().copy(around) != before; })) << p.x() << "," << p.y();
        click(p);
    }

private:
    SkyvaneTest::PrivateXvfb m_server;
    QString m_name;
    Display* m_display = nullptr;
    QPoint m_lastPress{-1, -1};
    QElapsedTimer m_sinceLastPress;
};

// The main window's top left corner: the first lit pixel on the screen's black (the window is light, even
// under the dim layer of a box over it).
QPoint windowCorner(const QImage& screen) {
    for (int y = 0; y < screen.height(); y += 2) {
        for (int x = 0; x < screen.width(); x += 2) {
            if (qGray(screen.pixel(x, y)) > 40) return {x, y};
        }
    }
    return {-1, -1};
}

bool isCardOrange(QRgb c) { return qRed(c) > 200 && qGreen(c) > 60 && qGreen(c) < 160 && qBlue(c) < 80; }

// The log uploaders whose HOME is home, each as "<pid> <command line>": each program starts one detached,
// and it lives on after the program.
QStringList uploadersAtHome(const QString& home) {
    const QByteArray mark = "HOME=" + QFile::encodeName(home);
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric) continue;
        QFile environ(QStringLiteral("/proc/") + pid + QStringLiteral("/environ"));
        if (!environ.open(QIODevice::ReadOnly)) continue;
        if (!environ.readAll().split('\0').contains(mark)) continue;
        QFile command(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!command.open(QIODevice::ReadOnly)) continue;
        const QString line = QString::fromLocal8Bit(command.readAll().replace('\0', ' '));
        if (line.contains(QLatin1String("skyvane_loguploader"))) found << pid + QLatin1Char(' ') + line;
    }
    return found;
}

// The program's remembered login in the one form that signs in without a keyring.
void remember(const SkyvaneTest::TempHome& home, const char* phone) {
    const QByteArray account(phone);
    const QByteArray password("skyvane123");
    QByteArray encoded;
    for (int i = 0; i < password.size(); ++i) encoded.append(char(password[i] ^ account[i % account.size()]));
    QSettings settings(home.path() + "/.local/share/Skyvane/userdata.ini", QSettings::IniFormat);
    settings.beginGroup("user_info");
    settings.setValue("account", QString::fromLatin1(account));
    settings.setValue("flag", 1);
    settings.setValue("pwd", encoded);
    settings.endGroup();
}

// One Skyvane on a screen, signed in as phone; its log read back as text.
class Program {
public:
    Program(const SkyvaneTest::TempHome& home, const XvfbScreen& screen, const char* phone) : m_home(home) {
        remember(home, phone);
        QProcessEnvironment env = home.environment();
        env.insert("DISPLAY", screen.name());
        env.insert("QT_QPA_PLATFORM", "xcb");
        QDir().mkpath(home.path() + "/run");
        QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
        // The start test checks the program's exit for leaks; on an X display the GL driver the web engine
        // loads leaves blocks the check cannot name.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(SkyvaneTest::binaryDir() + "/bin/Skyvane", QStringList());
        EXPECT_TRUE(m_process.waitForStarted(SkyvaneTest::kWaitMs));
    }
    ~Program() {
        m_process.terminate();
        EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(m_process));
    }
    // Lines of the log from character from on that contain text.
    int count(const QString& text, int from) const { return log().mid(from).count(text); }
    QString log() const {
        const QString dir = m_home.path() + "/.local/share/Skyvane/log";
        QString text;
        for (const QString& name : QDir(dir).entryList({"Skyvane_*.txt"}, QDir::Files)) {
            text += QString::fromUtf8(SkyvaneTest::readFile(dir + "/" + name));
        }
        return text;
    }
    bool logged(const QString& line, int from = 0) const { return log().indexOf(line, from) >= 0; }

private:
    const SkyvaneTest::TempHome& m_home;
    QProcess m_process;
};

// Places within the main window (1060 x 680) of the demo schedule: today's first card is the running
// lecture; its courseware row; the courseware pop-up's rows (the root's second entry is the folder
// "课件", whose second entry is "第一课.pptx"); the close button of the conversion failure box the
// teacher's cloud files bring up.
const QPoint kLectureCard(330, 175);
const QPoint kLectureCardTop(330, 140);
const QPoint kLectureMate(300, 250);
const QPoint kMateSecondRow(236, 275);
const QPoint kFailureBoxClose(342, 150);
const QPoint kAside(1000, 40);
const QPoint kFailureBoxIcon(516, 216);  // the red of its icon, left of the mark

}  // namespace

TEST(TwoInstancesDisplayTest, TheTeachersCoursewareReachesTheStudentsCardAndBothEnterTheLecture) {
    SkyvaneTest::TempHome teacherHome;
    SkyvaneTest::TempHome studentHome;
    const QString teacherData = teacherHome.path() + "/.local/share/Skyvane";
    const QString studentData = studentHome.path() + "/.local/share/Skyvane";

    QProcess service;
    service.setProgram(QStringLiteral(LOCAL_SERVICE));
    service.setArguments({"--port", "0", "--state-dir", teacherHome.path() + "/service", "--write-config",
                          teacherData + "/config"});
    service.start();
    ASSERT_TRUE(service.waitForStarted(SkyvaneTest::kWaitMs));
    QByteArray serviceOut;
    ASSERT_TRUE(waitUntil(
        [&] {
            serviceOut += service.readAllStandardOutput();
            return serviceOut.contains("\nroom udp://");
        }))
        << serviceOut.constData();
    // The log uploaders the programs start look for a running program in an empty process list and pass
    // quickly, so they end soon after their program instead of while any program runs on the machine.
    QDir().mkpath(teacherHome.path() + "/no-processes");
    {
        QFile config(teacherData + "/config");
        ASSERT_TRUE(config.open(QIODevice::Append));
        config.write("\nLOG_UPLOAD_PASS_MS=200\nLOG_UPLOAD_PROC_ROOT=" +
                     QFile::encodeName(teacherHome.path() + "/no-processes") + "\n");
    }
    // The student's program talks to the same service: the same "config" and upload folder.
    QDir().mkpath(studentData + "/upload");
    ASSERT_TRUE(QFile::copy(teacherData + "/config", studentData + "/config"));
    for (const QString& name : QDir(teacherData + "/upload").entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(teacherData + "/upload/" + name, studentData + "/upload/" + name));
    }

    XvfbScreen teacherScreen;
    XvfbScreen studentScreen;
    ASSERT_FALSE(HasFatalFailure());
    auto teacher = std::make_unique<Program>(teacherHome, teacherScreen, kTeacher);
    auto student = std::make_unique<Program>(studentHome, studentScreen, kStudent);
    ASSERT_TRUE(waitUntil([&] { return teacher->logged("[C:main window:uid=10001 ]"); }, 90000)) << teacher->log().right(3000).toStdString();
    ASSERT_TRUE(waitUntil([&] { return student->logged("[C:main window:uid=10002 ]"); }, 90000)) << student->log().right(3000).toStdString();

    // Both schedules show today's running lecture first.
    QPoint teacherAt, studentAt;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage shot = studentScreen.shot();
            studentAt = windowCorner(shot);
            return studentAt.x() >= 0 && isCardOrange(shot.pixel(studentAt + kLectureCardTop));
        },
        60000));
    // The teacher's cloud files bring up the box of the demo deck whose conversion fails: closed first.
    ASSERT_TRUE(waitUntil([&] { return teacher->logged("\"trans_result_code\":1005"); }, 60000));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage shot = teacherScreen.shot();
            teacherAt = windowCorner(shot);
            const QRgb icon = shot.pixel(teacherAt + kFailureBoxIcon);
            return teacherAt.x() >= 0 && qRed(icon) > 200 && qGreen(icon) < 120;
        }))
        << (teacherScreen.shot().save(picturePath("instances-teacher-failed.png")), "corner ")
        << teacherAt.x() << "," << teacherAt.y();
    teacherScreen.clickWhenShown(teacherAt + kFailureBoxClose);
    // Off the cards, whose look changes under the pointer.
    teacherScreen.move(teacherAt + kAside);
    studentScreen.move(studentAt + kAside);
    ASSERT_TRUE(waitUntil([&] { return isCardOrange(teacherScreen.shot().pixel(teacherAt + kLectureCardTop)); }));
    studentScreen.shot().save(picturePath("instances-student-before.png"));
    const QRect studentMateRow(studentAt + kLectureMate - QPoint(120, 10), QSize(260, 20));
    const QImage studentRowBefore = studentScreen.shot().copy(studentMateRow);

    // The teacher picks "/课件/第一课.pptx" for the lecture on its card; each click on the pop-up's rows
    // waits for the listing it acts on (the reply's line comes before the pop-up takes it, and the click
    // is handled after).
    const int studentLogBefore = student->log().size();
    const QString listing = QStringLiteral("/netdisk/cd_pc");
    int from = teacher->log().size();
    teacherScreen.click(teacherAt + kLectureMate);
    ASSERT_TRUE(waitUntil([&] { return teacher->count(listing, from) >= 1; }))
        << teacher->log().mid(from).toStdString();
    from = teacher->log().size();
    teacherScreen.click(teacherAt + kMateSecondRow);  // the folder "课件"
    ASSERT_TRUE(waitUntil([&] { return teacher->count(listing, from) >= 1; }))
        << teacher->log().mid(from).toStdString();
    teacherScreen.click(teacherAt + kMateSecondRow);  // "第一课.pptx"
    teacherScreen.move(teacherAt + kAside);
    ASSERT_TRUE(waitUntil(
        [&] {
            return teacher->logged(QStringLiteral("request.course_id=900001 ,request.icmd=1 ,request.net_path=/课件/第一课.pptx"));
        }))
        << teacher->log().right(3000).toStdString();
    // The service's 117 reaches the student, whose card redraws with it.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString log = student->log().mid(studentLogBefore);
            const int push = log.indexOf(QStringLiteral("[C:msgid=117,msg={\"courseid\":\"900001\",\"mate_info\":{\"net_path\":\"/课件/第一课.pptx\""));
            return push >= 0 && log.indexOf(QStringLiteral("[C:slotCourseInfoUpdated]"), push) >= 0;
        }))
        << student->log().mid(studentLogBefore).toStdString();
    EXPECT_TRUE(waitUntil([&] { return studentScreen.shot().copy(studentMateRow) != studentRowBefore; }))
        << "the student's card shows the new courseware";
    studentScreen.shot().save(picturePath("instances-student-courseware.png"));
    teacherScreen.shot().save(picturePath("instances-teacher-courseware.png"));

    // Both enter the running lecture from its card: the room connect answers, and its connect parameters
    // reach the class window through the launcher (only their length is logged).
    for (auto [program, screen, at] : {std::make_tuple(teacher.get(), &teacherScreen, teacherAt),
                                       std::make_tuple(student.get(), &studentScreen, studentAt)}) {
        const int from = program->log().size();
        screen->click(at + kLectureCard);
        ASSERT_TRUE(waitUntil(
            [&] {
                return program->logged(
                    QStringLiteral("[C:course_id=%1, replay=0, conn_param length=").arg(kLecture), from);
            }))
            << program->log().mid(from).toStdString();
        const QString log = program->log().mid(from);
        EXPECT_TRUE(log.contains(QStringLiteral("couse_info.room_id=800001 ,couse_info.host_uid=10001 ,couse_info.course_id=900001")));
        EXPECT_TRUE(log.contains(QStringLiteral("[C:response->status_code=0 ,response->detail=ok ]")));
        EXPECT_TRUE(log.contains(QStringLiteral("status_code=0,succeed=1")));
        EXPECT_FALSE(log.contains(QStringLiteral("conn_param length=0 ]")));
    }
    teacherScreen.shot().save(picturePath("instances-teacher-entered.png"));
    studentScreen.shot().save(picturePath("instances-student-entered.png"));

    student.reset();
    teacher.reset();
    service.terminate();
    EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(service));
    // Neither program's log uploader is left running.
    QStringList left;
    EXPECT_TRUE(waitUntil(
        [&] {
            left = uploadersAtHome(teacherHome.path()) + uploadersAtHome(studentHome.path());
            return left.isEmpty();
        },
        SkyvaneTest::kProgramEndMs))
        << left.join(QLatin1Char('\n')).toStdString();
}
