#pragma once
// The user-list dialog of a driver (the class window's, or one the driver holds itself).
//
// Commands: users | ulshow | ulhide | ulclick <uid> <column> | ulrefresh | ultab <id>
// Output: USERS <json> ({"tabs", "rows": [{"uid", "bits", "likes"}], "roster": {"counts", "rows":
// [{"name", "online"}]}, "host", "count", "enabled"}; {} without a dialog), OK ulshow, OK ulhide,
// OK ulclick <uid> <column> <clickable 0|1>, OK ulrefresh <requesting 0|1>, OK ultab <id>,
// roster <online>/<total> (each count the roster page shows).
#include <QObject>

#include <functional>

#include "DriverScript.h"

class PUserListDialog;

namespace ClassroomDriver {

class DriverUserList : public QObject {
    Q_OBJECT
public:
    using Getter = std::function<PUserListDialog*()>;
    // dialog: the dialog now (null without one); show(true/false): shows or hides it as its owner does.
    DriverUserList(DriverScript& script, Getter dialog, std::function<void(bool)> show, QObject* parent = nullptr);
    // The dialog went: a new one's roster is watched again.
    void forgetDialog() { m_rosterWatched = false; }
    QString state() const;

private:
    void watchRoster();

    Getter m_dialog;
    bool m_rosterWatched = false;
};

}  // namespace ClassroomDriver
