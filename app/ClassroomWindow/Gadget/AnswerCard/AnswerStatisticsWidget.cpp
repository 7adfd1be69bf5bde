/*
 * Runs the statistics window: question pages with their navigation, a running clock, and the end
 * and restart buttons. A status enters through init or onStatusUpdated and is kept in m_status,
 * from which a page is refreshed when it is switched to. Button clicks emit signals and lock the
 * button; the onEndAnswer and onDestroy handlers then move the window on or unlock it. The static
 * time helpers are shared with the summary and the table.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerNavWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsContentWidget.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/ToastWidget.h"

namespace Lyn {

AnswerStatisticsWidget::AnswerStatisticsWidget(const AnswerCardGadgetStatus& status, QWidget* parent)
    : AnswerCardBaseWidget(parent) {
    m_nav = new AnswerNavWidget(contentFrame());
    m_pages = new AnswerAnimationStacked(contentFrame());
    m_endBtn = makeCommonButton("IDS_END_ANSWER", contentFrame());
    m_restartBtn = makeCommonButton("IDS_RESTART_ANSWER", contentFrame());
    // Kept out of the layout as well as hidden; showEndedForm puts it in the end button's place.
    m_restartBtn->hide();
    setFixedSize(516, 550);
    // The close() in onDestroyFinished therefore also deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* titleBar = new CommonTitleBar(contentFrame());
    titleBar->SetTitle(Locale::Text("IDS_ANSWER_CARD"));
    SetDisplayBtns(CloseBtn);
    SetBtnVisible(false);
    m_nav->setCloseBtnEnabled(false);
    m_nav->setFixedHeight(42);

    m_box = new QVBoxLayout(contentFrame());
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    m_box->addWidget(titleBar);
    m_box->addWidget(m_nav);
    m_box->addWidget(m_pages);
    m_box->addStretch(1);
    m_box->addWidget(m_endBtn, 0, Qt::AlignHCenter);
    m_box->addSpacing(30);

    // Placed by coordinates on the window itself, outside the layout, which is why updateTiming
    // sizes and raises it by hand.
    m_timingLabel = new QLabel(this);
    m_timingLabel->setObjectName(QStringLiteral("AnswerStatisticsSummary_timing"));
    m_timingLabel->move(320, 497);
    m_timingLabel->hide();
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);

    connect(m_endBtn, &QPushButton::clicked, this, &AnswerStatisticsWidget::onEndAnswerClicked);
    connect(m_restartBtn, &QPushButton::clicked, this, &AnswerStatisticsWidget::onRestartClicked);
    connect(m_nav, &AnswerNavWidget::navTo, this, &AnswerStatisticsWidget::changeCurrentWidget);
    connect(m_timer, &QTimer::timeout, this, &AnswerStatisticsWidget::updateTiming);
    // Comes last because it uses the pages, the timer and, for an ended card, the layout and both
    // buttons.
    init(status);
}

// Null when there is no content page at the index, so callers check the result.
AnswerStatisticsContentWidget* AnswerStatisticsWidget::page(int index) const {
    return qobject_cast<AnswerStatisticsContentWidget*>(m_pages->widget(index));
}

void AnswerStatisticsWidget::init(const AnswerCardGadgetStatus& status) {
    // Page, navigation button and question share one index, so navTo's value can be used directly
    // as the page index.
    for (size_t i = 0; i < status.card_option.size(); ++i) {
        m_pages->addWidget(new AnswerStatisticsContentWidget(static_cast<int>(i), status));
        m_nav->addOneNavBtn(static_cast<int>(i));
    }
    m_pages->setCurrentIndexWithoutAni(0);
    m_nav->setCheckedBtn(0);
    m_status = status;
    m_serviceClock = status.server_now_ts;
    if (status.card_flag == 1) m_timer->start();
    if (status.card_flag == 2) showEndedForm();
}

void AnswerStatisticsWidget::showEndedForm() {
    if (m_optionable) SetBtnVisible(true);
    const int at = m_box->indexOf(m_endBtn);
    // The second test makes a repeated call harmless: once the restart button is in the layout,
    // the swap is skipped.
    if (at >= 0 && m_box->indexOf(m_restartBtn) < 0) {
        m_box->removeWidget(m_endBtn);
        m_box->insertWidget(at, m_restartBtn, 0, Qt::AlignHCenter);
    }
    m_endBtn->hide();
    if (m_optionable) m_restartBtn->show();
}

void AnswerStatisticsWidget::onStatusUpdated(const AnswerCardGadgetStatus& status) {
    m_status = status;
    // Resets the clock to the service's time, so drift from the local ticks lasts no longer than
    // until the next status.
    m_serviceClock = status.server_now_ts;
    if (status.card_flag == 1) m_timer->start();
    // Refreshes just the visible page; changeCurrentWidget brings another one up to date from
    // m_status when it is opened.
    if (AnswerStatisticsContentWidget* current = page(m_pages->currentIndex())) current->updateData(status);
}

void AnswerStatisticsWidget::changeCurrentWidget(int index) {
    AnswerStatisticsContentWidget* before = page(m_pages->currentIndex());
    // Read before the switch, so that someone viewing the table of one question lands on the table
    // of the next rather than its summary.
    const int view = before ? before->currentIndex() : 0;
    m_pages->setCurrentIndex(index);
    AnswerStatisticsContentWidget* now = page(m_pages->currentIndex());
    if (!now) return;
    now->updateData(m_status);
    now->setCurrentIndexWithoutAni(view);
}

// Advances the clock locally between statuses. With a card start of 10000 and a service time of
// 70000, the first tick gives 71000 - 10000 = 61000 ms, shown as 00:01:01.
void AnswerStatisticsWidget::updateTiming() {
    m_serviceClock += kTickMs;
    const QTime elapsed = timeOfMs(m_serviceClock - m_status.card_start_ts);
    m_timingLabel->setText(elapsed.toString(QStringLiteral("hh:mm:ss")));
    m_timingLabel->adjustSize();
    m_timingLabel->show();
    m_timingLabel->raise();
}

void AnswerStatisticsWidget::onEndAnswerClicked() {
    emit endAnswer();
    // Stays disabled while the request is out; onEndAnswerFailed enables it again, and success
    // replaces it with the restart button.
    m_endBtn->setEnabled(false);
    m_timer->stop();
}

void AnswerStatisticsWidget::onEndAnswerFinished() { showEndedForm(); }

// The timer is not started here; the next status with card_flag 1 does that.
void AnswerStatisticsWidget::onEndAnswerFailed() {
    ToastWidget::Display(this, Locale::Text("IDS_NET_ERROR"), kToastMs);
    m_endBtn->setEnabled(true);
}

void AnswerStatisticsWidget::onRestartClicked() {
    emit restart();
    m_restartBtn->setEnabled(false);
}

void AnswerStatisticsWidget::OnCloseClicked() {
    // The card is the service's: the window goes only once the service has closed it, or the students
    // would keep a card that the teacher no longer sees.
    m_closing = true;
    SetBtnVisible(false);
    m_restartBtn->setEnabled(false);
}

void AnswerStatisticsWidget::onDestroyFinished() { close(); }

void AnswerStatisticsWidget::onDestroyFailed() {
    ToastWidget::Display(this, Locale::Text("IDS_NET_ERROR"), kToastMs);
    m_restartBtn->setEnabled(true);
    // The close button comes back only if a close was under way, since a failed restart never hid
    // it.
    if (m_closing && m_optionable) SetBtnVisible(true);
    m_closing = false;
}

void AnswerStatisticsWidget::stopTiming() { m_timer->stop(); }

void AnswerStatisticsWidget::setOptionable(bool optionable) {
    // Works one way: false takes the controls away for good, and true changes nothing.
    // showEndedForm checks m_optionable so that the end of the card does not bring them back.
    if (optionable) return;
    m_optionable = false;
    SetBtnVisible(false);
    m_endBtn->hide();
    m_restartBtn->hide();
}

// The upper bound is one millisecond short of 24 hours, so addMSecs cannot wrap past midnight and
// the cast fits an int: 25 hours gives 23:59:59.999.
QTime AnswerStatisticsWidget::timeOfMs(qint64 ms) { return QTime(0, 0).addMSecs(static_cast<int>(qBound<qint64>(0, ms, 86399999))); }

QTime AnswerStatisticsWidget::getRealDisplayTime(const QTime& time) {
    const int ms = QTime(0, 0).msecsTo(time);
    if (ms < 1000) return QTime(0, 0, 1);
    if (ms > kMaxDisplaySeconds * 1000) return QTime(0, 0).addSecs(kMaxDisplaySeconds);
    return time;
}

// Examples: 250 ms and negative spans give 00:01, 5500 ms stays as it is, and two hours give
// 99:59.
QTime AnswerStatisticsWidget::displayTimeOfMs(qint64 ms) {
    if (ms > kMaxDisplaySeconds * 1000LL) return QTime(0, 0).addSecs(kMaxDisplaySeconds);
    return getRealDisplayTime(timeOfMs(ms));
}

QString AnswerStatisticsWidget::formatAnswerTime(const QTime& time) {
    if (!time.isValid()) return QString();
    // Whole seconds only: 61999 ms gives 61 and so "01:01". An invalid time has already returned
    // an empty string.
    const int seconds = QTime(0, 0).secsTo(time);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace Lyn
