#pragma once

#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h"

namespace Lyn {

class GadgetHttpHelper;

// An administrator's answer card: the teacher's statistics window, watched only (no end, restart or
// close), opened when a card starts and closed when it closes.
class AnswerCardAdmin : public AnswerCardTeacher {
    Q_OBJECT
public:
    explicit AnswerCardAdmin(QObject* parent);

    void showAnswerCard() override {}
    void initStatus(const AnswerCardGadgetStatus& status, QWidget* parent) override;
    void processSync(const AnswerCardSyncCmd& cmd) override;
    void showStatisticsWidget(const AnswerCardGadgetStatus& status) override;

    GadgetHttpHelper* ownClient() const { return m_client; }

private:
    GadgetHttpHelper* m_client = nullptr;
};

}  // namespace Lyn
