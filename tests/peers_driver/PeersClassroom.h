#pragma once
// The classroom client under the peers driver, as the program has it: the demo sign-in, the course
// launched through the class launcher, the room entered with the connect parameters the classroom window
// is handed, and the room model on the session bridge over the real libParlo.
//
// Commands: signin <phone> <password> | launch <course id> | classroom | ctl <uid> <0|1> <flag>... | quit
// Output: OK signin <code> <uid> | OK signin neterror <code>, launched <room> <course id>,
// launch rejected|neterror, OK classroom <rc>, connect <result>, local <uid> <identity>,
// member <uid> <identity> <on stage 0|1>, gone <uid>, changed <uid> <change types> <state bits>,
// ctrl <sender> <sync command type>, bighead limit (a big head refused at the limit), error <code>,
// OK ctl <rc>, BYE; recorder <rc> | recorder off <rc> and player <uid> <rc> | player off <uid> <rc> when
// the room opens or closes the own or a member's microphone (sent and played as the classroom window does).
#include <QObject>

#include <functional>

#include "Http/Course/CourseInfo.h"
#include "PeersScript.h"

namespace PeersDriver {

class PeersClassroom : public QObject {
    Q_OBJECT
public:
    explicit PeersClassroom(PeersScript& script, QObject* parent = nullptr);

    bool inClassroom() const { return m_inClassroom; }
    // The course record the launcher handed the classroom window (empty before "launch").
    static Lyn::CourseInfo launchedCourse();
    // Runs before the room model and the bridge go on "quit" (the window drops its tiles).
    void setBeforeQuit(std::function<void()> before) { m_beforeQuit = std::move(before); }

signals:
    // The room model is up and the room is being entered.
    void entering();

private:
    void signIn(const QStringList& args);
    void launch(const QStringList& args);
    void enter();
    void quit();

    bool m_inClassroom = false;
    std::function<void()> m_beforeQuit;
};

}  // namespace PeersDriver
