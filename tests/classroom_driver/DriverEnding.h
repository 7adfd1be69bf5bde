#pragma once
// The end of a class in a driver: the host finishes it through the title bar as a user does (its
// finish button, then both confirmations); and a lost room connection, which the window rebuilds.
//
// Commands: finish | lose
// Output: OK finish <confirmations pressed: 2 when the finish went out | 0 no button | 1 second box missing>;
// OK lose <1 the loss reported to the window | 0 no window>. The window then leaves the room, asks the
// service for the connection again and enters anew: "connect <result>" follows.
#include <QObject>

#include "DriverScript.h"

namespace ClassroomDriver {

class DriverEnding : public QObject {
    Q_OBJECT
public:
    explicit DriverEnding(DriverScript& script, QObject* parent = nullptr);

private:
    void finish();
    void lose();
};

}  // namespace ClassroomDriver
