#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "Http/Gadget/AnswerCardGadgetStatus.h"

namespace Lyn {

class AnswerCardSyncCmd;

// The answer card of one role in the class. So far the calls the canvas makes and what they were given;
// the answer-card issue gives the roles their windows and flow.
class AnswerCard : public QObject {
    Q_OBJECT
public:
    explicit AnswerCard(QObject* parent);

    virtual void showAnswerCard();
    virtual void initStatus(const AnswerCardGadgetStatus& status, QWidget* container);
    virtual void processSync(const AnswerCardSyncCmd& cmd);
    // Closes the card's windows; the object is deleted afterwards by its owner.
    virtual void destroy();
    virtual void onAnswerCardStatusUpdated(const AnswerCardGadgetStatus& status);

    const AnswerCardGadgetStatus& status() const { return m_status; }
    QWidget* container() const { return m_container; }
    int shownCount() const { return m_shown; }
    int syncCount() const { return m_syncs; }

private:
    AnswerCardGadgetStatus m_status;
    QPointer<QWidget> m_container;
    int m_shown = 0;
    int m_syncs = 0;
};

}  // namespace Lyn
