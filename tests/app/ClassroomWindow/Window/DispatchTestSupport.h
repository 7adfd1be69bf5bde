#pragma once
// Shared fixture of the class window's dispatch tests: the real window over the session bridge and the
// recording fake facade, a room of known members (teacher, administrator, student, authorised student),
// every log line the window writes, and the notices it shows.
#include <QByteArray>
#include <QStringList>
#include <map>
#include <memory>

#include "CanvasTestSupport.h"
#include "parlo/UserInfo.h"

namespace Lyn {
class BaseCmd;
class ClassroomWindow;
}  // namespace Lyn

namespace DispatchTest {

constexpr unsigned int kTeacherUid = 1001;
constexpr unsigned int kAdminUid = 1002;
constexpr unsigned int kStudentUid = 2001;
constexpr unsigned int kAuthorisedUid = 2002;
// Nobody in the room has this uid.
constexpr unsigned int kStrangerUid = 9999;

Parlo::UserInfo roomMember(unsigned int uid, unsigned int identity, unsigned int stateBits = 0);
QByteArray json(const Lyn::BaseCmd& cmd);
// Graph records as the room carries them: a writing segment (version 2 unless told) of a unit on a board,
// level at y in standard units, and the erase of a stroke by its unique id (unit id in the high half,
// writer's uid).
QByteArray graphWritingSegment(qint16 board, qint32 unit, qint32 y = 1000, quint8 version = 2);
QByteArray graphWritingErase(qint16 board, qint64 uniqueId);
qint64 uniqueStrokeId(quint32 uid, qint32 unit);

class DispatchFixture : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The room's remote members: the four above (the local member is the fixture's own uid).
    void seatRoom();
    // A fresh window of that class mode (the earlier one is deleted first).
    void openWindow(int classMode = 0);
    Lyn::ClassroomWindow* window() const { return m_window; }

    // Log lines written since the last clear that contain `part`.
    QStringList logLines(const QString& part) const;
    void clearLog();
    // Texts of the toasts the window showed since the last clear, in order.
    QStringList toasts() const;
    // The closing boxes over the window and their texts.
    QStringList boxTexts() const;

private:
    Lyn::ClassroomWindow* m_window = nullptr;
};

}  // namespace DispatchTest
