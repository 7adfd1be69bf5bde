#pragma once

#include <QObject>
#include <QUuid>

#include "Common/network/PRequesAction.h"

// Starts request actions and receives one finished record per action. It never owns the actions: one
// still running when the requester goes finds no receiver and deletes itself as usual.
class PRequester : public QObject {
    Q_OBJECT

public:
    explicit PRequester(QObject* parent = nullptr);

    // Starts the action; the returned id recognises its record and cancels it. A null action gives a
    // fresh id (funType -1) and starts nothing.
    PRequesAction::RequestId request(PRequesAction* action);
    // Every action of this requester hears it; only the one with that uuid cancels itself.
    void stopReqeust(const QUuid& uuid);

signals:
    void sigCancel(const QUuid& uuid);

public slots:
    void onRequestFinished(const PRequesAction::Data& data);

protected:
    // ok: the last attempt ended without a network error and with a 2xx status.
    virtual void doRequestFinished(bool ok, const PRequesAction::Data& data) = 0;
};
