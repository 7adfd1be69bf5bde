#pragma once
// The user-list dialog under the peers driver, as the classroom canvas will hold it: one dialog over the
// window, its operations on for a local teacher or admin, and the class window's answer to a copied
// course number (a toast). Until those land, this is where they stand.
//
// Commands: those of DriverUserList.h. Output: theirs and moved out (the local member was moved out and
// leaves the room).
#include <QObject>
#include <QPointer>

#include "DriverUserList.h"
#include "PeersScript.h"

class PUserListDialog;

namespace PeersDriver {

class PeersUserList : public QObject {
    Q_OBJECT
public:
    explicit PeersUserList(PeersScript& script, QObject* parent = nullptr);
    ~PeersUserList() override;

    // Once the room model is up: builds the dialog over parent.
    void attach(QWidget* parent);
    // Drops the dialog (before the room model goes).
    void detach();

private:
    QPointer<PUserListDialog> m_dialog;
    ClassroomDriver::DriverUserList m_users;
};

}  // namespace PeersDriver
