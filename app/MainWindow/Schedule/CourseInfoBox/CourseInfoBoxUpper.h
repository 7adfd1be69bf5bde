#pragma once

#include <QFrame>
#include <QSharedPointer>
#include <QString>

#include "MainWindow/Schedule/Object/CourseInfoObject.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Lyn {

class ElidedTextLabel;
class RoundImgLabel;

// The status a course card can show a text for.
enum CourseStatusFlag : int {
    CourseStatusNone = 0,
    CourseStatusOver = 1,
    CourseStatusAlmostStart = 2,
    CourseStatusStarted = 3
};

// The upper part of a course card: name, invitation code, teacher photo and name, start time, and the
// orange "urgent" look of a course that is about to start or has started. Looks come from the skin.
// GUI thread only.
class CourseInfoBoxUpper : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 110;
    // Wider than this at 14 pixels, a name takes two lines.
    static constexpr int kOneLineWidth = 239;

    explicit CourseInfoBoxUpper(QWidget* parent = nullptr);
    ~CourseInfoBoxUpper() override;

    virtual void fillContent(QSharedPointer<const Lyn::CourseInfoObject> course);
    virtual bool isUrgentState(QSharedPointer<const Lyn::CourseInfoObject>& course);
    virtual QString getMsgTextForStatus(Lyn::CourseStatusFlag flag);
    void adjustStatus(QSharedPointer<const Lyn::CourseInfoObject>& course);
    void setLabelUrgentProperty(QLabel* label, bool urgent = true);
    void setTeacherPhoto(const QString& path);

    ElidedTextLabel* nameLabel() const { return m_courseNameLabel; }
    ElidedTextLabel* teacherNameLabel() const { return m_teacherNameLabel; }
    QLabel* inviteLabel() const { return m_inviteLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    QLabel* separator() const { return m_spliter; }
    RoundImgLabel* photo() const { return m_photo; }
    QHBoxLayout* centerRow() const { return m_centerHLayout; }
    QHBoxLayout* teacherRow() const { return m_teacherLayout; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    static void takeAll(QLayout* layout);

    QHBoxLayout* m_centerHLayout;
    QHBoxLayout* m_teacherLayout;
    ElidedTextLabel* m_courseNameLabel;
    RoundImgLabel* m_photo;
    ElidedTextLabel* m_teacherNameLabel;
    QLabel* m_inviteLabel;
    QLabel* m_timeLabel;
    QLabel* m_spliter;
    QVBoxLayout* m_mainLayout;
};

}  // namespace Lyn
