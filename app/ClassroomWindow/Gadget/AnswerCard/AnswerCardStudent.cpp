/*
 * Moves a student from choosing to waiting to the results, driven by room commands in processSync
 * and by service statuses in onAnswerCardStatusUpdated. showChoiceWidget and showResultWidget do
 * nothing while their window exists, so both sources may report the same card. A commit travels
 * from the choice window through onAnswerNeedCommit to the proxy and returns in onAnswerDidCommit
 * or onAnswerCommitNetError. m_results keeps the card's right answers, and their number sizes the
 * waiting view.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardStudent.h"

#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerResultWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSyncHelper.h"
#include "ClassroomWindow/Gadget/AnswerCard/Common/AnswerHttpProxy.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/AnswerCardSyncCmd.h"

namespace Lyn {

namespace {

QVector<QString> toVector(const QStringList& list) { return QVector<QString>(list.begin(), list.end()); }

}  // namespace

AnswerCardStudent::AnswerCardStudent(QObject* parent) : AnswerCard(parent) {
    connect(m_proxy, &AnswerHttpProxy::commitAnswerResp, this, &AnswerCardStudent::onAnswerDidCommit);
    connect(m_proxy, &AnswerHttpProxy::commitAnswerNetError, this, &AnswerCardStudent::onAnswerCommitNetError);
}

void AnswerCardStudent::processSync(const AnswerCardSyncCmd& cmd) {
    // Close and End count only once a card is known to run, from a Prepare command or from a
    // status with a non-zero flag.
    if (m_inProgress) {
        if (cmd.type == AnswerSyncHelper::Close) {
            destroy();
        } else if (cmd.type == AnswerSyncHelper::End) {
            onAnswerDidEnd(toVector(cmd.results));
        }
    }
    if (cmd.type != AnswerSyncHelper::Prepare) return;
    m_inProgress = true;
    showChoiceWidget({toVector(cmd.options), toVector(cmd.results)});
    m_results = toVector(cmd.results);
}

void AnswerCardStudent::showChoiceWidget(const AnswerCard::PrepareData& data) {
    if (m_choiceWidget) return;
    auto* widget = new AnswerChoiceWidget(data, m_parent);
    m_choiceWidget = widget;
    connect(widget, &AnswerChoiceWidget::answerCommit, this, &AnswerCardStudent::onAnswerNeedCommit);
    widget->show();
}

void AnswerCardStudent::onAnswerNeedCommit(const QString& answer) {
    AnswerCardCommitAnswerRequest request;
    request.answer = answer;
    m_proxy->commitAnswer(request);
}

void AnswerCardStudent::onAnswerDidCommit(int code) {
    if (!m_choiceWidget) return;
    if (code != 0) {
        // The page stays uncommitted: the service lists answers in commit order, so the next question
        // must not go out before this one is in.
        RUV_LOG_WARNING(QStringLiteral("commit answer refused code=%1").arg(code));
        m_choiceWidget->onCommitFailed();
        return;
    }
    // This call marks the page as committed, so it has to come before the test for all answers
    // below.
    if (!m_choiceWidget->onCommitAccepted()) return;  // a reply no commit was waiting for
    m_syncHelper->syncAnswerCommitted();
    if (!m_choiceWidget->isAllAnswerCommitted()) return;
    // The answers are copied out before close(), since the choice window deletes itself on
    // closing.
    const QVector<QString> answers = m_choiceWidget->allAnswers();
    showWaitResultWidget(answers, m_results.size());
    m_choiceWidget->close();
}

void AnswerCardStudent::onAnswerCommitNetError() {
    if (m_choiceWidget) m_choiceWidget->onCommitFailed();
}

void AnswerCardStudent::showWaitResultWidget(const QVector<QString>& answers, int count) {
    // One blank result per question stands in until onAnswerDidEnd delivers the real ones: a count
    // of 3 gives three empty strings, and a negative count is taken as 0.
    showResultWidget(answers, QVector<QString>(count > 0 ? count : 0));
    if (m_resultWidget) m_resultWidget->setText(Locale::Text("IDS_WAIT_FOR_RESULTS"));
}

void AnswerCardStudent::showResultWidget(const QVector<QString>& answers, const QVector<QString>& results) {
    if (m_resultWidget) return;
    auto* widget = new AnswerResultWidget(answers, results, m_parent);
    m_resultWidget = widget;
    widget->show();
}

void AnswerCardStudent::onAnswerDidEnd(const QVector<QString>& results) {
    // If the choice window is still open, only committed answers are taken: with two of three
    // questions committed, two answers meet three results. Otherwise an open waiting view receives
    // the results in place.
    if (m_choiceWidget) {
        const QVector<QString> answers = m_choiceWidget->allAnswers();
        showResultWidget(answers, results);
        m_choiceWidget->close();
        return;
    }
    if (m_resultWidget) m_resultWidget->setResult(results);
}

void AnswerCardStudent::onAnswerCardStatusUpdated(const AnswerCardGadgetStatus& status) {
    m_inProgress = status.card_flag != 0;
    QVector<QString> answers;
    for (const UserAnswer& answer : status.user_answers) answers.append(answer.answer);
    const QVector<QString> results(status.card_result.begin(), status.card_result.end());
    if (status.card_flag == 1) {
        // Fewer answers than questions means the student still has some to give: with 1 answer for
        // 3 questions the choice window opens and takes that answer back in, while 3 for 3 leads
        // to the waiting view. A choice window already open is left alone, so a status does not
        // disturb a choice being made.
        if (answers.size() < results.size()) {
            if (!m_choiceWidget) {
                showChoiceWidget({QVector<QString>(status.card_option.begin(), status.card_option.end()), results});
                if (!answers.isEmpty() && m_choiceWidget) m_choiceWidget->restoreAnswerState(answers);
            }
        } else if (!m_resultWidget) {
            showWaitResultWidget(answers, results.size());
        }
    } else if (status.card_flag == 2 && !m_resultWidget) {
        showResultWidget(answers, results);
    }
    m_results = results;
}

void AnswerCardStudent::destroy() {
    if (m_choiceWidget) m_choiceWidget->close();
    if (m_resultWidget) m_resultWidget->close();
    // Cleared by hand because deletion on close waits for the event loop; until then the guarded
    // pointer would still block a new window.
    m_choiceWidget = nullptr;
    m_resultWidget = nullptr;
}

AnswerChoiceWidget* AnswerCardStudent::choiceWidget() const { return m_choiceWidget.data(); }

AnswerResultWidget* AnswerCardStudent::resultWidget() const { return m_resultWidget.data(); }

}  // namespace Lyn
