#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include "Http/Gadget/AnswerCardGadgetStatus.h"

namespace Lyn {

class AnswerCardSyncCmd;
class AnswerHttpProxy;
class AnswerSyncHelper;

// The answer card of one role in the class (teacher, administrator or student): it keeps the role's
// windows in step with the card on the class-tool service and with the room's answer-card commands.
// The canvas makes one per room from the local member's identity. GUI thread only.
class AnswerCard : public QObject {
    Q_OBJECT
public:
    // The content of one card, in question order: each question's option letters ("ABCD") and its
    // right answers ("B", "AC").
    struct PrepareData {
        QVector<QString> options;
        QVector<QString> results;
    };

    explicit AnswerCard(QObject* parent);

    virtual void showAnswerCard() = 0;
    // The course id of the session goes to the proxy; the parent widget is kept (not owned) for the
    // role's windows; then the status is applied.
    virtual void initStatus(const AnswerCardGadgetStatus& status, QWidget* parent);
    virtual void processSync(const AnswerCardSyncCmd& cmd) = 0;
    // Closes the role's windows; the owner deletes the object afterwards.
    virtual void destroy() = 0;

    AnswerHttpProxy* proxy() const { return m_proxy; }
    AnswerSyncHelper* syncHelper() const { return m_syncHelper; }
    QWidget* parentWidget() const { return m_parent; }

public slots:
    virtual void onAnswerCardStatusUpdated(const Lyn::AnswerCardGadgetStatus& status) = 0;

protected:
    // The session's course id (empty without a session).
    static QString sessionCourseId();

    AnswerHttpProxy* m_proxy = nullptr;
    AnswerSyncHelper* m_syncHelper = nullptr;
    QPointer<QWidget> m_parent;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::AnswerCard::PrepareData)
