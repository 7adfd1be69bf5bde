#pragma once

#include <QFrame>
#include <QSharedPointer>
#include <QString>

#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "MainWindow/Schedule/Object/CourseInfoObject.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Lyn {

class RoundCornerMark;

// The lower part of a course card: the course's courseware (or the host's button to add one, with a dot
// that reminds of it) and the courseware's type icon. GUI thread only.
class CourseInfoBoxBottom : public QFrame {
    Q_OBJECT

public:
    static constexpr int kNameWidth = 166;

    explicit CourseInfoBoxBottom(QWidget* parent = nullptr);

    virtual void fillContent(QSharedPointer<const Lyn::CourseInfoObject> course);
    void setMate(const QString& netPath, int role);
    void setTeacherRoleNoMate();
    void setTeacherRoleHasMate(const QString& fileName);
    void setStudentRoleNoMate();
    void setStudentRoleHasMate(const QString& fileName);
    void setCWIcon(Lyn::CoursewareType type);

    QPushButton* coursewareButton() const { return m_cwBtn; }
    QPushButton* arrowButton() const { return m_midBtn; }
    QLabel* typeIcon() const { return m_typeIcon; }
    RoundCornerMark* dot() const { return m_dot; }
    QHBoxLayout* row() const { return m_row; }
    QVBoxLayout* column() const { return m_column; }

private:
    QHBoxLayout* m_row;
    QPushButton* m_cwBtn;
    QPushButton* m_midBtn;
    QLabel* m_typeIcon = nullptr;
    RoundCornerMark* m_dot;
    QVBoxLayout* m_column;
};

}  // namespace Lyn
