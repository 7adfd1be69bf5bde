#pragma once
// The end of a class in a driver: the host finishes it through the title bar as a user does (its
// finish button, then both confirmations).
//
// Commands: finish
// Output: OK finish <confirmations pressed: 2 when the finish went out | 0 no button | 1 second box missing>
#include <QObject>

#include "DriverScript.h"

namespace ClassroomDriver {

class DriverEnding : public QObject {
    Q_OBJECT
public:
    explicit DriverEnding(DriverScript& script, QObject* parent = nullptr);

private:
    void finish();
};

}  // namespace ClassroomDriver
