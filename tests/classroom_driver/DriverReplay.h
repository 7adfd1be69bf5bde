#pragma once
// A class's replay in a driver: entered through the class launcher's replay road (the course's record
// fetched first, as the schedule's past card hands it over), and its overlay worked as a user works it.
//
// Commands: replay <course id> | rseek <seconds> | rpause | rplay | rspeed <1.5 ...> | rclose |
// rclock run|hold | radvance <ms>
// Output: OK replay <launch result> (then "replay rejected <detail>" or "replay neterror" when it fails),
// OK rseek <slider value | -1>, OK rpause <clicked 0|1>, OK rplay <clicked 0|1>, OK rspeed <the speed
// button's label | -1>, OK rclose <1 | 0 no window>, OK rclock <the clock's ms>, OK radvance <the clock's
// ms | -1 no replay plays>. The replay reader plays by the driver's clock: it runs with the monotonic
// clock until "rclock hold" stands it; "radvance" then moves it and answers once the reader has played by
// the move and the window has its reports.
// The state's "replay" key: {"status" (Playing 0, Paused 1, Loading 2, Ended 3, -1 no overlay),
// "controllable", "time" (the overlay's seconds), "duration" (the slider's end, seconds; -1 no overlay),
// "pos" (the window's replay position), "seeking",
// "finished", "speed" (the speed button's label), "download" (percent shown, -1 no panel), "failed" (the
// fail panel shows)}.
#include <QJsonObject>
#include <QObject>

#include "DriverScript.h"

namespace Lyn {
class ClassroomLauncher;
class CourseHttpHelper;
}  // namespace Lyn

namespace ClassroomDriver {

class ClassroomDriverWindow;

class DriverReplay : public QObject {
    Q_OBJECT
public:
    DriverReplay(DriverScript& script, ClassroomDriverWindow& window, QObject* parent = nullptr);
    static QJsonObject state();

private:
    void replay(const QStringList& args);
    void seek(const QStringList& args);
    void speed(const QStringList& args);

    Lyn::ClassroomLauncher* m_launcher = nullptr;
    Lyn::CourseHttpHelper* m_course = nullptr;
};

}  // namespace ClassroomDriver
