/*
 * Supports the window dispatch tests with record builders and a fixture that runs a real class
 * window against a fake room. The fixture seats the members, routes the log into a shared list and
 * opens the window; tests then call the window's notify handlers and read the results back from
 * the log, the message boxes or the fake's recorded calls. Toasts are recovered from log text, so
 * they too depend on the log handler being installed. The line list is shared between threads and
 * is touched only under its mutex.
 */
#include "DispatchTestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTest>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "FakeZoneFrame.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

namespace DispatchTest {

namespace {

// Lines also come from the service clients' thread.
QMutex& captureMutex() {
    static QMutex mutex;
    return mutex;
}

QStringList& capturedLines() {
    static QStringList lines;
    return lines;
}

void captureLine(int, const char* line) {
    const QString text = QString::fromUtf8(line);
    QMutexLocker lock(&captureMutex());
    capturedLines() << text;
}

// Returns a copy taken under the lock, so callers can filter or loop over it while other threads
// keep logging.
QStringList captured() {
    QMutexLocker lock(&captureMutex());
    return capturedLines();
}

}  // namespace

Parlo::UserInfo roomMember(unsigned int uid, unsigned int identity, unsigned int stateBits) {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = identity;
    info.state_bits = stateBits;
    info.nick_name = "m" + std::to_string(uid);
    return info;
}

QByteArray json(const Lyn::BaseCmd& cmd) { return Lyn::ConvertSyncCmdToJson(&cmd); }

// Always emits the full V2 layout, whatever version is stamped in the header; a test wanting a
// shorter record cuts the bytes itself, as with left(28) for version 1.
QByteArray graphWritingSegment(qint16 board, qint32 unit, qint32 y, quint8 version) {
    Lyn::GraphRawWritingWriteEventV2 s;
    s.header.type = Lyn::GraphEvent::TypeWritingWrite;
    s.header.version = version;
    s.header.targetId = board;
    s.flags = 4;
    s.unitId = unit;
    s.x1 = 1000;
    s.y1 = y;
    s.x2 = 5000;
    s.y2 = y;
    s.width = 2;
    return QByteArray(reinterpret_cast<const char*>(&s), sizeof s);
}

QByteArray graphWritingErase(qint16 board, qint64 uniqueId) {
    Lyn::GraphWritingEraseEvent e;
    e.header.type = Lyn::GraphEvent::TypeWritingErase;
    e.header.version = 1;
    e.header.targetId = board;
    e.uniqueId = uniqueId;
    return QByteArray(reinterpret_cast<const char*>(&e), sizeof e);
}

// The unit fills the high 32 bits and the uid the low 32: unit 3 with uid 5 gives 12884901893.
// Widening before the shift keeps the unit's bits.
qint64 uniqueStrokeId(quint32 uid, qint32 unit) { return (qint64(unit) << 32) | uid; }

void DispatchFixture::SetUp() {
    if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    CanvasTest::CanvasFixture::SetUp();
    seatRoom();
    PStageManager::getInstance()->setIsRotatingStage(false, false);
    clearLog();
    Ruv::setLogHandler(captureLine);
    openWindow();
}

void DispatchFixture::TearDown() {
    delete m_window;
    m_window = nullptr;
    // Objects released with deleteLater go now, while the log handler and the base fixture are
    // still in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Ruv::setLogHandler(nullptr);
    clearLog();
    PStageManager::getInstance()->setIsRotatingStage(false, false);
    CanvasTest::CanvasFixture::TearDown();
}

void DispatchFixture::seatRoom() {
    setRemoteMembers({{kTeacherUid, roomMember(kTeacherUid, Parlo::ezone_teacher)},
                      {kAdminUid, roomMember(kAdminUid, Parlo::ezone_admin)},
                      {kStudentUid, roomMember(kStudentUid, Parlo::ezone_student)},
                      {kAuthorisedUid, roomMember(kAuthorisedUid, Parlo::ezone_student, Parlo::UserStateAuth)}});
}

void DispatchFixture::openWindow(int classMode) {
    delete m_window;
    m_window = new Lyn::ClassroomWindow(static_cast<Lyn::ClassMode>(classMode));
    // Wait for the fake first, then deliver the events queued meanwhile; clearing comes last, so
    // tests count only what follows the opening.
    fake()->waitIdle();
    QCoreApplication::processEvents();
    fake()->clearCalls();
    clearLog();
}

QStringList DispatchFixture::logLines(const QString& part) const { return captured().filter(part); }

void DispatchFixture::clearLog() {
    QMutexLocker lock(&captureMutex());
    capturedLines().clear();
}

QStringList DispatchFixture::toasts() const {
    // The window logs every toast it shows with its text and duration.
    static const QRegularExpression toast(QStringLiteral("text=(.*),display_time=(\\d+)"));
    QStringList texts;
    for (const QString& line : captured()) {
        const QRegularExpressionMatch match = toast.match(line);
        // A line holding "text=Hi,display_time=3000" yields "Hi@3000".
        if (match.hasMatch()) texts << match.captured(1) + QLatin1Char('@') + match.captured(2);
    }
    return texts;
}

QStringList DispatchFixture::boxTexts() const {
    QStringList texts;
    if (!m_window) return texts;
    for (Lyn::CustomMsgBox* box : m_window->findChildren<Lyn::CustomMsgBox*>())
        texts << (box->contentLabel() ? box->contentLabel()->text() : QString());
    return texts;
}

}  // namespace DispatchTest
