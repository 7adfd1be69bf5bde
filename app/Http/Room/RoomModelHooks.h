#pragma once

#include <QJsonObject>

#include <functional>

namespace Lyn {

// What the room-connect client needs of the room model, which it does not own, as replaceable calls
// named after the calls they stand for. The room model plugs the real ones in when it exists; tests
// plug in fakes. Unset, a call only writes a log line. GUI thread only.
class RoomModelHooks {
public:
    // PSingleton<PCourseManager>::getInstance()->updateCurrentCourse(obj).
    static std::function<void(const QJsonObject& obj)> updateCurrentCourse;
    // PSingleton<PCourseUserManager>::getInstance()->requestStudens().
    static std::function<void()> requestStudens;

    static void callUpdateCurrentCourse(const QJsonObject& obj);
    static void callRequestStudens();
    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
