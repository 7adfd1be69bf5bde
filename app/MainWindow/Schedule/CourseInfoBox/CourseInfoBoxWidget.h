#pragma once

#include <QFrame>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseMateResponse.h"
#include "MainWindow/Schedule/Object/CourseInfoObject.h"

class QParallelAnimationGroup;

namespace Lyn {

class CourseHttpHelper;
class CourseInfoBoxBottom;
class CourseInfoBoxUpper;
class CourseInfoBoxUpperMask;
class CustomAroundShadowEffect;

// The card of an upcoming course: follows its course object, lifts with a shadow under the mouse,
// offers to enter the class on a mask over its upper part, lets the host choose the course's main
// courseware through the courseware pop-up and fetches the teacher's photo. GUI thread only.
class CourseInfoBoxWidget : public QFrame {
    Q_OBJECT

public:
    enum BoxRole : int { HostRole = 0, MemberRole = 1 };
    static constexpr int kHoverMs = 150;
    static constexpr int kToastMs = 3000;

    explicit CourseInfoBoxWidget(QWidget* parent = nullptr);

    virtual void initByCourseInfo(QSharedPointer<const Lyn::CourseInfoObject> course);
    virtual void setRole(Lyn::CourseInfoBoxWidget::BoxRole role) { m_role = role; }
    virtual void setStatus();
    virtual void createUpperMask();

    void fillContent(QSharedPointer<const Lyn::CourseInfoObject> course);
    void updateUI();
    void onStartBtnClicked();
    void tryDownloadTeacherPhoto(QSharedPointer<const Lyn::CourseInfoObject> course);
    void startDownload(const QString& url, const QString& localPath);
    // Where a teacher photo from url is kept: the URL's MD5 and an image suffix, under the user cache.
    static QString teacherPhotoPath(const QString& url);

    QSharedPointer<const CourseInfoObject> course() const { return m_course; }
    CourseInfoBoxUpper* upper() const { return m_upper; }
    CourseInfoBoxUpperMask* upperMask() const { return m_upperMask; }
    CourseInfoBoxBottom* bottom() const { return m_bottom; }
    CustomAroundShadowEffect* shadow() const { return m_shadow; }
    CourseHttpHelper* http() const { return m_http; }

signals:
    void infoBoxDeleted();

public slots:
    void onOptionMate();
    void onSetMateReply(QSharedPointer<Lyn::CourseMateResponse> resp);
    void onSetMateNetError(int code, const QString& msg);
    void slotCourseInfoUpdated();
    void slotAlreadyStart();
    void slotAlmostStart();
    void slotPhotoDownloadFinished();
    void slotCourseOver();
    void slotMateSelected(const QString& ownerId, const QString& netPath, bool isPublic);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    CourseInfoBoxUpper* m_upper = nullptr;
    CourseInfoBoxUpperMask* m_upperMask = nullptr;
    CourseInfoBoxBottom* m_bottom = nullptr;

private:
    void createEffectAnimations();
    QWidget* toastParent();

    CustomAroundShadowEffect* m_shadow = nullptr;
    QParallelAnimationGroup* m_hoverIn = nullptr;
    QParallelAnimationGroup* m_hoverOut = nullptr;
    BoxRole m_role = HostRole;
    QSharedPointer<const CourseInfoObject> m_course;
    CourseHttpHelper* m_http;
};

}  // namespace Lyn
