/*
 * Assembles the card from an upper and a bottom part and routes both ways of starting a replay,
 * the bottom button and the hover mask, into one slot. That slot reads the course's current record
 * on each click and either opens the replay through the main window or shows a toast with the
 * reason.
 */
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxWidget.h"

#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/ToastWidget.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistorBoxUpperMask.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxBottom.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxUpper.h"

namespace Lyn {

CourseInfoHistoryBoxWidget::CourseInfoHistoryBoxWidget(QWidget* parent) : CourseInfoBoxWidget(parent) {
    setObjectName(QStringLiteral("CourseInfoHistoryBoxWidget"));
}

void CourseInfoHistoryBoxWidget::initByCourseInfo(QSharedPointer<const CourseInfoObject> course) {
    // Made in the card, not moved into it: a move restyles all their widgets once more.
    m_upper = new CourseInfoHistoryBoxUpper(this);
    m_upper->installEventFilter(this);
    auto* bottom = new CourseInfoHistoryBoxBottom(this);
    m_bottom = bottom;
    connect(bottom, &CourseInfoHistoryBoxBottom::sigStartBtnClicked, this,
            &CourseInfoHistoryBoxWidget::OnClickWatchReplay);
    // Both parts must exist by now, as the fill works on the card they make up.
    fillContent(course);
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignLeft);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_upper);
    column->addWidget(m_bottom);
    // A past card follows only changes of its record: it stays when its course is deleted or over.
    if (course) connect(course.data(), &CourseInfoObject::updated, this, [this] { updateUI(); });
}

// Needs the upper part as the mask's parent, so initByCourseInfo has to run first. The mask starts
// hidden, and the flag its signal carries is ignored.
void CourseInfoHistoryBoxWidget::createUpperMask() {
    auto* mask = new CourseInfoHistorBoxUpperMask(m_upper);
    m_upperMask = mask;
    mask->initStartBtn();
    mask->hide();
    connect(mask, &CourseInfoBoxUpperMask::startBtnClicked, this, [this](bool) { OnClickWatchReplay(); });
}

// A replay needs both the record flag and an address. Flag 1 with an address opens it, flag 1 with
// an empty address means it is not ready yet, and any other flag means that no replay was set.
void CourseInfoHistoryBoxWidget::OnClickWatchReplay() {
    if (!course()) return;
    const CourseInfo& info = course()->data();
    // The toast goes over the grandparent when there is one, otherwise over the parent, so it is
    // not confined to this card.
    QWidget* over = parentWidget() && parentWidget()->parentWidget() ? parentWidget()->parentWidget() : parentWidget();
    if (info.isrecord == 1 && !info.recordurl.isEmpty()) {
        if (MainWindow* window = MainWindow::GetMainWindow()) {
            window->EnterRoomReplay(info);
        } else {
            RUV_LOG_WARNING(QStringLiteral("no main window to replay course_id=%1").arg(info.course_id));
        }
        if (m_upperMask) m_upperMask->hide();
    } else if (info.isrecord == 1) {
        ToastWidget::Display(over, Locale::Text("IDS_COURSE_REPLAY_NOT_READY"), kReplayToastMs);
    } else {
        ToastWidget::Display(over, Locale::Text("IDS_COURSE_REPLAY_NOT_SET"), kReplayToastMs);
    }
}

void CourseInfoHistoryBoxWidget::showEvent(QShowEvent* event) { CourseInfoBoxWidget::showEvent(event); }

}  // namespace Lyn
