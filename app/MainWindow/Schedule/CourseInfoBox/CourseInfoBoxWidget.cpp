/*
 * Joins an upper and a bottom part into one card that mirrors a shared course object. After
 * construction initByCourseInfo has to run once; it builds and fills both parts and subscribes to
 * the course, whose signals then lead to updateUI or setStatus, or out as infoBoxDeleted. The
 * card's own enter and leave events run the shadow animations, while those of the upper part pass
 * through eventFilter and drive the mask. Choosing courseware is a round trip from onOptionMate
 * over the pop-up and m_http to onSetMateReply, and the card takes the new file only from a
 * successful reply.
 */
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxWidget.h"

#include <QEvent>
#include <QFile>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/FileUtility.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/CustomAroundShadowEffect.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Schedule/CourseDownloadManager.h"
#include "MainWindow/Schedule/CourseDownloadTag.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxBottom.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpper.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpperMask.h"
#include "MainWindow/Schedule/CourseMateWidget.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

// Teacher photos live in a folder of their own under the user cache.
const char* const kPhotoFolder = "course_photos";

}  // namespace

CourseInfoBoxWidget::CourseInfoBoxWidget(QWidget* parent) : QFrame(parent), m_http(new CourseHttpHelper(this)) {
    setObjectName(QStringLiteral("CourseInfoBoxWidget"));
    createEffectAnimations();
}

// Creates only what is still missing, so the hover handlers can call it on each event.
void CourseInfoBoxWidget::createEffectAnimations() {
    if (!m_shadow) {
        m_shadow = new CustomAroundShadowEffect;
        m_shadow->setBlurRadius(4.0);
        m_shadow->setDistance(0);
        m_shadow->setOffset(QPoint(0, 2));
        m_shadow->setColor(QColor(RORirode::getStyleColor(QStringLiteral("#0C000000"))));
        // A card is an opaque rounded box whatever it shows: its shadow need not be made on every paint.
        m_shadow->setOutlineFollowsSize(this);
        setGraphicsEffect(m_shadow);  // the card owns it from here
        m_shadow->setEnabled(true);
    }
    const auto group = [this](int distanceFrom, int distanceTo, int blurFrom, int blurTo) {
        auto* g = new QParallelAnimationGroup(this);
        // The animations find _distance and _blurRadius by name at run time; a renamed property
        // would still compile and just stop moving.
        auto* distance = new QPropertyAnimation(m_shadow, "_distance", g);
        distance->setDuration(kHoverMs);
        distance->setStartValue(distanceFrom);
        distance->setEndValue(distanceTo);
        auto* blur = new QPropertyAnimation(m_shadow, "_blurRadius", g);
        blur->setDuration(kHoverMs);
        blur->setStartValue(blurFrom);
        blur->setEndValue(blurTo);
        g->addAnimation(distance);
        g->addAnimation(blur);
        return g;
    };
    // Start and end values mirror each other and the resting look: blur 4 and distance 0 as set
    // above, 20 and 3 under the mouse.
    if (!m_hoverIn) m_hoverIn = group(0, 3, 4, 20);
    if (!m_hoverOut) m_hoverOut = group(3, 0, 20, 4);
}

// Runs once per card, since it creates the parts and the card's only layout. m_course is set
// before updateUI, which reads it.
void CourseInfoBoxWidget::initByCourseInfo(QSharedPointer<const CourseInfoObject> course) {
    // Made in the card, not moved into it: a move restyles all their widgets once more.
    m_upper = new CourseInfoBoxUpper(this);
    m_upper->installEventFilter(this);
    m_bottom = new CourseInfoBoxBottom(this);
    m_course = course;
    updateUI();
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignLeft);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_upper);
    column->addWidget(m_bottom);

    connect(m_bottom->coursewareButton(), &QPushButton::clicked, this, &CourseInfoBoxWidget::onOptionMate);
    connect(m_http, &CourseHttpHelper::setMateReply, this, &CourseInfoBoxWidget::onSetMateReply);
    if (!course) return;
    connect(course.data(), &CourseInfoObject::updated, this, &CourseInfoBoxWidget::slotCourseInfoUpdated);
    connect(m_http, &CourseHttpHelper::setMateNetError, this, &CourseInfoBoxWidget::onSetMateNetError);
    connect(course.data(), &CourseInfoObject::deleted, this, &CourseInfoBoxWidget::infoBoxDeleted);
    connect(course.data(), &CourseInfoObject::alreadyStart, this, &CourseInfoBoxWidget::slotAlreadyStart);
    connect(course.data(), &CourseInfoObject::almostStart, this, &CourseInfoBoxWidget::slotAlmostStart);
    connect(course.data(), &CourseInfoObject::over, this, &CourseInfoBoxWidget::slotCourseOver);
}

void CourseInfoBoxWidget::fillContent(QSharedPointer<const CourseInfoObject> course) {
    m_course = course;
    updateUI();
}

// Does nothing before both parts exist. A course given to fillContent that early is kept, but
// initByCourseInfo then replaces it with its own.
void CourseInfoBoxWidget::updateUI() {
    if (!m_upper || !m_bottom) return;
    m_upper->fillContent(m_course);
    m_bottom->fillContent(m_course);
    setStatus();
    tryDownloadTeacherPhoto(m_course);
}

void CourseInfoBoxWidget::setStatus() {
    if (m_upper) m_upper->adjustStatus(m_course);
}

void CourseInfoBoxWidget::createUpperMask() {
    // A child of m_upper, so the pointer moving onto the mask does not count as leaving m_upper
    // and the mask stays up.
    m_upperMask = new CourseInfoBoxUpperMask(m_upper);
    m_upperMask->initStartBtn();
    m_upperMask->hide();
    connect(m_upperMask, &CourseInfoBoxUpperMask::startBtnClicked, this, [this](bool) { onStartBtnClicked(); });
}

void CourseInfoBoxWidget::onStartBtnClicked() {
    if (m_course) {
        if (MainWindow* window = MainWindow::GetMainWindow()) {
            window->EnterRoom(m_course->data());
        } else {
            RUV_LOG_WARNING(QStringLiteral("no main window to enter course_id=%1").arg(m_course->data().course_id));
        }
    }
    // Hidden whether or not a room was entered; the next enter event on the upper part can show it
    // again.
    if (m_upperMask) m_upperMask->hide();
}

QString CourseInfoBoxWidget::teacherPhotoPath(const QString& url) {
    // Made on demand; empty when the user cache cannot be made.
    return PPathManager::getInstance()->joinUserCachePath(QString::fromLatin1(kPhotoFolder),
                                                          FileUtility::PictureCacheFileName(url));
}

void CourseInfoBoxWidget::tryDownloadTeacherPhoto(QSharedPointer<const CourseInfoObject> course) {
    if (!course || !m_upper) return;
    const QString url = course->data().teacher_info.photo_url;
    if (url.isEmpty()) return;
    const QString path = teacherPhotoPath(url);
    if (path.isEmpty()) return;
    // The file name derives from the URL, so a new photo URL gives a new path and a fresh
    // download, while a known one is read from disk.
    if (QFile::exists(path)) {
        m_upper->setTeacherPhoto(path);
    } else {
        startDownload(url, path);
    }
}

void CourseInfoBoxWidget::startDownload(const QString& url, const QString& localPath) {
    CourseDownloadTag* tag = CourseDownloadManager::getInstance()->downloadFile(url, localPath);
    if (tag) {
        // updateUI can ask again while a download is running; if the same tag comes back, the
        // unique connection keeps the slot from running twice.
        connect(tag, &CourseDownloadTag::downloadFinished, this, &CourseInfoBoxWidget::slotPhotoDownloadFinished,
                Qt::UniqueConnection);
    }
}

void CourseInfoBoxWidget::slotPhotoDownloadFinished() {
    // The tag is known only through sender(), so this works as a slot alone; called directly it
    // finds none and leaves the photo as it is.
    auto* tag = qobject_cast<CourseDownloadTag*>(sender());
    if (tag && m_upper) m_upper->setTeacherPhoto(tag->filePath());
}

bool CourseInfoBoxWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_upper) return false;
    if (event->type() == QEvent::Leave) {
        if (m_upperMask && !m_upperMask->isHidden()) m_upperMask->hide();
        return true;
    }
    if (event->type() == QEvent::Enter) {
        if (!m_course) return false;
        const CourseInfo& info = m_course->data();
        // A finished course (flag 1) gets a mask only when its recording is both flagged and has
        // an address. With flag 1, isrecord 1 and an empty recordurl there is nothing to play yet,
        // so no mask; with flag 0 the recording does not matter.
        const bool hasReplay = !info.recordurl.isEmpty() && info.isrecord == 1;
        if (info.flag == 1 && !hasReplay) return false;
        if (!m_upperMask) createUpperMask();
        m_upperMask->setGeometry(0, 0, m_upper->width(), m_upper->height());
        m_upperMask->show();
        return true;
    }
    return false;
}

void CourseInfoBoxWidget::enterEvent(QEvent* event) {
    createEffectAnimations();
    m_shadow->setEnabled(true);
    m_hoverIn->start();
    QFrame::enterEvent(event);
}

void CourseInfoBoxWidget::leaveEvent(QEvent* event) {
    createEffectAnimations();
    m_shadow->setEnabled(true);
    m_hoverOut->start();
    QFrame::leaveEvent(event);
}

void CourseInfoBoxWidget::onOptionMate() {
    if (m_role != HostRole || !m_course) return;
    CourseMateWidget* popup = CourseMateWidget::GetInstance();
    if (!popup) return;
    popup->setOwnerCourseId(m_course->data().course_id);
    popup->Refresh();
    popup->show();
    // The connection outlives this selection, and each card that opened the same pop-up keeps its
    // own, so the signal has to carry the owner id. The unique flag stops a second click from
    // adding another.
    connect(popup, &CourseMateWidget::signal_fileSelected, this, &CourseInfoBoxWidget::slotMateSelected,
            Qt::UniqueConnection);
}

void CourseInfoBoxWidget::slotMateSelected(const QString& ownerId, const QString& netPath, bool isPublic) {
    // A choice made for another card's course can arrive here too and is dropped, as is an empty
    // path or the file already set, which would cost a request for no change.
    if (!m_course || ownerId != m_course->data().course_id || netPath.isEmpty() ||
        netPath == m_course->data().mate_info.net_path) {
        return;
    }
    CourseMateRequest request;
    request.course_id = m_course->data().course_id;
    request.icmd = CourseMateRequest::MATE_SET;
    request.net_path = netPath;
    request.biz_type = PLoginManager::getInstance()->getInfo().biz_type;
    request.is_public = isPublic;
    m_http->setMate(request);
}

void CourseInfoBoxWidget::onSetMateReply(QSharedPointer<CourseMateResponse> resp) {
    if (!resp) return;
    if (resp->code != 0) {
        // The card keeps its courseware; the user learns why.
        HttpErrorHandler::handleError(resp->code, toastParent(), resp->msg);
        return;
    }
    if (m_course) emit m_course->mateHttpUpdated(resp);
    if (m_bottom) m_bottom->setMate(resp->mate_info.net_path, HostRole);
}

void CourseInfoBoxWidget::onSetMateNetError(int code, const QString& msg) {
    RUV_LOG_INFO(QStringLiteral("code=%1,msg=%2").arg(code).arg(msg));
    ToastWidget::Display(toastParent(), Locale::Text("IDS_SET_MATE_NET_ERROR"), kToastMs);
}

QWidget* CourseInfoBoxWidget::toastParent() {
    // Over the page that holds the day block; a card placed straight in a window uses that window.
    if (parentWidget() && parentWidget()->parentWidget()) return parentWidget()->parentWidget();
    return window();
}

void CourseInfoBoxWidget::slotCourseInfoUpdated() {
    RUV_LOG_INFO(QStringLiteral("slotCourseInfoUpdated"));
    updateUI();
    if (!m_course) return;
    QWidget* classroom = HttpUiHooks::currentClassroom();
    if (!classroom || !HttpUiHooks::classroomGetCourseInfo) return;
    // The open class may be another course; comparing ids keeps this card from overwriting that
    // one's data. Both hooks may be unset and are tested before the call.
    CourseInfo open;
    HttpUiHooks::classroomGetCourseInfo(classroom, open);
    if (open.course_id == m_course->data().course_id && HttpUiHooks::classroomUpdateCourseInfo) {
        HttpUiHooks::classroomUpdateCourseInfo(classroom, m_course->data());
    }
}

// No argument carries the state: adjustStatus reads the course's flag, which has to be 2 or 3 by
// the time the signal comes.
void CourseInfoBoxWidget::slotAlreadyStart() { setStatus(); }

void CourseInfoBoxWidget::slotAlmostStart() { setStatus(); }

// A finished course is reported just like a deleted one; the card does not remove itself but
// leaves that to the listener.
void CourseInfoBoxWidget::slotCourseOver() { emit infoBoxDeleted(); }

}  // namespace Lyn
