/*
 * Builds the row of marker, courseware button and second button, and fills it for one course.
 * fillContent works out the viewer's role and hands it with the courseware path to setMate, which
 * sets texts, enabled states and the dot, then lets setCWIcon choose the icon. The dot and the
 * type icon share one place in the row: the one not in use is taken out of the layout and hidden.
 */
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxBottom.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/RORirode.h"
#include "MainWindow/Schedule/RoundCornerMark.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

CourseInfoBoxBottom::CourseInfoBoxBottom(QWidget* parent)
    : QFrame(parent),
      m_row(new QHBoxLayout),
      m_cwBtn(new QPushButton(this)),
      m_midBtn(new QPushButton(this)),
      m_dot(new RoundCornerMark(-1, -1, this)),
      m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("CourseInfoBox_btm"));
    setFixedSize(270, 40);
    m_cwBtn->setFlat(true);
    m_cwBtn->setCursor(Qt::PointingHandCursor);
    m_cwBtn->setObjectName(QStringLiteral("CourseInfoBox_btm_cwBtn"));
    m_midBtn->setObjectName(QStringLiteral("CourseInfoBox_btm_mid"));
    m_dot->setFixedSize(4, 4);
    m_dot->setColor(QColor(RORirode::getStyleColor(QStringLiteral("#03B5AD"))));
    m_dot->setText(QString());
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // With the 4 px dot the button starts at 14 + 4 + 2 = 20; with the 18 px icon in the same
    // place it starts at 34.
    m_row->addSpacing(14);
    m_row->addWidget(m_dot);
    m_row->addSpacing(2);
    m_row->addWidget(m_cwBtn);
    m_row->addSpacing(6);
    m_row->addWidget(m_midBtn, 0, Qt::AlignVCenter);
    m_row->addStretch(1);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->addStretch(1);
    m_column->addLayout(m_row);
    m_column->addStretch(1);
}

void CourseInfoBoxBottom::fillContent(QSharedPointer<const CourseInfoObject> course) {
    if (!course) return;
    // Role 0 is the course's host, recognised by phone number; anyone else gets 1.
    const int role = PLoginManager::getInstance()->getInfo().phoneno == course->data().host_phone ? 0 : 1;
    setMate(course->data().mate_info.net_path, role);
}

void CourseInfoBoxBottom::setMate(const QString& netPath, int role) {
    // Used only to split the string, without touching the disk: "a/b/lesson.pdf" gives the name
    // "lesson.pdf" and the suffix "pdf".
    const QFileInfo file(netPath);
    const QString name = file.fileName();
    if (role != 0) {
        if (netPath.isEmpty()) {
            setStudentRoleNoMate();
        } else {
            setStudentRoleHasMate(name);
        }
        m_dot->setVisible(false);
    } else {
        if (netPath.isEmpty()) {
            setTeacherRoleNoMate();
        } else {
            setTeacherRoleHasMate(name);
        }
        // The reminder is for a host who has not added courseware yet.
        m_dot->setVisible(netPath.isEmpty());
    }
    setCWIcon(GetCoursewareTypeBySuffix(file.suffix()));
}

void CourseInfoBoxBottom::setTeacherRoleNoMate() {
    m_cwBtn->setEnabled(true);
    m_midBtn->setVisible(true);
    m_midBtn->setEnabled(true);
    m_cwBtn->setText(Locale::Text("IDS_ADD_CW"));
}

void CourseInfoBoxBottom::setTeacherRoleHasMate(const QString& fileName) {
    m_cwBtn->setEnabled(true);
    m_midBtn->setVisible(true);
    m_midBtn->setEnabled(true);
    // Eliding in the middle keeps the end of a long name, and so its extension, in view.
    m_cwBtn->setText(fontMetrics().elidedText(fileName, Qt::ElideMiddle, kNameWidth));
}

void CourseInfoBoxBottom::setStudentRoleNoMate() {
    m_cwBtn->setEnabled(false);
    m_midBtn->setEnabled(false);
    m_cwBtn->setText(Locale::Text("IDS_NO_CW"));
}

void CourseInfoBoxBottom::setStudentRoleHasMate(const QString& fileName) {
    m_cwBtn->setEnabled(false);
    m_midBtn->setEnabled(false);
    m_cwBtn->setText(fontMetrics().elidedText(fileName, Qt::ElideMiddle, kNameWidth));
}

// Types without an icon of their own leave name empty, which gives the place in the row back to
// the dot.
void CourseInfoBoxBottom::setCWIcon(CoursewareType type) {
    QString name;
    switch (type) {
        case CW_PDF:
            name = QStringLiteral("CourseInfoBoxPDFIcon");
            break;
        case CW_DOCUMENT:
            name = QStringLiteral("CourseInfoBoxWordIcon");
            break;
        case CW_SLIDES:
            name = QStringLiteral("CourseInfoBoxPPTIcon");
            break;
        case CW_AUDIO:
            name = QStringLiteral("CourseInfoBoxAudioIcon");
            break;
        case CW_VIDEO:
            name = QStringLiteral("CourseInfoBoxVideoIcon");
            break;
        default:
            break;
    }
    if (!name.isEmpty()) {
        // Made on first need, so typeIcon() is null until a course with a known type has been
        // shown.
        if (!m_typeIcon) {
            m_typeIcon = new QLabel(this);
            m_typeIcon->setFixedSize(18, 18);
        }
        if (m_typeIcon->objectName() != name) {
            m_typeIcon->setObjectName(name);
            // A new icon takes its look when it is first shown; a shown one again now.
            if (m_typeIcon->testAttribute(Qt::WA_WState_Polished)) {
                // Changing the object name alone does not make the style look up its rules again;
                // this pair does.
                m_typeIcon->style()->unpolish(m_typeIcon);
                m_typeIcon->style()->polish(m_typeIcon);
                m_typeIcon->update();
            }
        }
        // False when the icon already holds the place, as on a change from PDF to video; then only
        // the name changes.
        if (m_row->indexOf(m_dot) >= 0) {
            // replaceWidget hands back the old layout item, which the caller must delete. The dot
            // itself lives on as a child of this frame, and has to be hidden because no layout
            // places it any more.
            delete m_row->replaceWidget(m_dot, m_typeIcon, Qt::FindDirectChildrenOnly);
            m_dot->hide();
        }
        m_typeIcon->show();
        return;
    }
    if (m_typeIcon && m_row->indexOf(m_typeIcon) >= 0) {
        // The dot keeps the visibility setMate has just given it, so it returns to the layout
        // without showing up for a student.
        delete m_row->replaceWidget(m_typeIcon, m_dot, Qt::FindDirectChildrenOnly);
        m_typeIcon->hide();
    }
}

}  // namespace Lyn
