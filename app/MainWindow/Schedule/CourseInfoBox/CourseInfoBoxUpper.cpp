/*
 * Draws a course's name, code, teacher and start time as a fixed 270 by 110 block. The widgets
 * live as long as the part, while fillContent takes the layouts apart and puts them together again
 * on each call, since a long name needs another arrangement. The urgent look is kept apart from
 * the content: adjustStatus stores it as a dynamic property on the labels and the frame, and the
 * skin picks it up on repolish. A caller that wants both content and look up to date has to run
 * both methods.
 */
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/TimeCalibrator.h"
#include "Common/ui/RoundImgLabel.h"
#include "MainWindow/Schedule/CourseInfoBox/ElidedTextLabel.h"

namespace Lyn {

namespace {

const char* const kUrgent = "urgent";

// A widget that was never polished takes its look, properties included, when it is first shown: polishing
// it before would only be done again then (a card's first fill, 60 cards at once in a tree).
void repolish(QWidget* widget) {
    if (!widget->testAttribute(Qt::WA_WState_Polished)) return;
    // Style sheet rules that select on a property are matched when a widget is polished, so a
    // changed property shows only after this pair of calls.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

}  // namespace

CourseInfoBoxUpper::CourseInfoBoxUpper(QWidget* parent)
    : QFrame(parent),
      m_centerHLayout(new QHBoxLayout),
      m_teacherLayout(new QHBoxLayout),
      m_courseNameLabel(new ElidedTextLabel(this)),
      m_photo(new RoundImgLabel(this)),
      m_teacherNameLabel(new ElidedTextLabel(this)),
      m_inviteLabel(new QLabel(this)),
      m_timeLabel(new QLabel(this)),
      m_spliter(new QLabel(this)),
      m_mainLayout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("CourseInfoBox_upper"));
    setFixedSize(kWidth, kHeight);
    m_centerHLayout->setObjectName(QStringLiteral("m_centerHLayout"));
    m_teacherLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Side margins of 14 leave 270 - 28 = 242 pixels a line, so 480 stays just under two full
    // lines (484).
    m_courseNameLabel->setElidedWidth(480);
    m_courseNameLabel->setWordWrap(true);
    m_courseNameLabel->setObjectName(QStringLiteral("CourseInfoBox_courseNameLabel"));
    m_photo->setFixedSize(28, 28);
    m_photo->setRound(14, 14);
    m_teacherNameLabel->setElidedWidth(120);
    m_teacherNameLabel->setAlignment(Qt::AlignCenter);
    m_teacherNameLabel->setObjectName(QStringLiteral("CourseInfoBox_teacherNameLabel"));
    m_inviteLabel->setObjectName(QStringLiteral("CourseInfoBox_inviteLabel"));
    m_timeLabel->setObjectName(QStringLiteral("CourseInfoBox_time"));
    m_spliter->setFixedSize(242, 1);
    m_spliter->setObjectName(QStringLiteral("CourseInfoBox_labelVSpliter"));
}

CourseInfoBoxUpper::~CourseInfoBoxUpper() {
    // The rows belong to the main column once filled; a part never filled still owns them.
    if (!m_centerHLayout->parent()) delete m_centerHLayout;
    if (!m_teacherLayout->parent()) delete m_teacherLayout;
}

// Empties one level only: a nested row is let go without a parent, not deleted, because
// fillContent adds the same two rows again right after.
void CourseInfoBoxUpper::takeAll(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Widgets stay (they belong to this part); only spacers and the rows' own items go.
        if (item->layout()) {
            item->layout()->setParent(nullptr);
        } else {
            delete item;
        }
    }
}

// A null course leaves the last content standing. Taking the layouts apart first keeps repeated
// calls from stacking up spacers, and frees both rows from their parent, which addLayout demands.
void CourseInfoBoxUpper::fillContent(QSharedPointer<const CourseInfoObject> course) {
    if (!course) return;
    const CourseInfo& info = course->data();
    takeAll(m_mainLayout);
    takeAll(m_centerHLayout);
    takeAll(m_teacherLayout);

    m_courseNameLabel->setText(info.course_name);
    // Shown exactly when there is a code, so a code given later appears.
    m_inviteLabel->setVisible(!info.invitationCode.isEmpty());
    if (!info.invitationCode.isEmpty()) {
        m_inviteLabel->setText(Locale::Text("IDS_INVITE_CODE") + QLatin1Char(' ') + info.invitationCode);
    }
    m_centerHLayout->setSpacing(6);
    m_centerHLayout->addWidget(m_inviteLabel);
    m_centerHLayout->addStretch();
    m_teacherLayout->setSpacing(6);
    m_teacherLayout->addWidget(m_photo);
    m_teacherLayout->addWidget(m_teacherNameLabel);
    m_teacherLayout->addStretch(1);
    m_teacherLayout->addWidget(m_timeLabel);

    m_mainLayout->setContentsMargins(14, 0, 14, 0);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addSpacing(10);
    m_mainLayout->addWidget(m_courseNameLabel);
    // The name is measured at the label's pixel size, whatever size the frame's own font has: 239
    // pixels still count as one line, 240 give the 36-pixel, two-line form.
    QFont measure = font();
    measure.setPixelSize(ElidedTextLabel::kFontPixelSize);
    if (QFontMetrics(measure).horizontalAdvance(m_courseNameLabel->text()) > kOneLineWidth) {
        m_courseNameLabel->setFixedHeight(36);
        m_mainLayout->addSpacing(10);
        m_mainLayout->addLayout(m_centerHLayout);
        m_mainLayout->addSpacing(6);
        m_mainLayout->addLayout(m_teacherLayout);
    } else {
        m_courseNameLabel->setFixedHeight(18);
        m_mainLayout->addSpacing(8);
        m_mainLayout->addLayout(m_centerHLayout);
        // A short name leaves height over; the stretch takes it up and keeps the teacher row at
        // the bottom.
        m_mainLayout->addStretch();
        m_mainLayout->addLayout(m_teacherLayout);
    }
    m_mainLayout->addSpacing(6);
    m_mainLayout->addWidget(m_spliter);

    // Only the low 32 bits are used as seconds: a course_time of 0x100000005 becomes 5.
    const uint seconds = static_cast<uint>(static_cast<quint64>(info.course_time) & 0xFFFFFFFFu);
    m_timeLabel->setText(TimeCalibrator::fromTime_t(seconds).toString(QStringLiteral("hh:mm")));
    m_timeLabel->setAlignment(Qt::AlignCenter);
    m_teacherNameLabel->setText(info.teacher_info.nick_name);
}

bool CourseInfoBoxUpper::isUrgentState(QSharedPointer<const CourseInfoObject>& course) {
    return course && (course->data().flag == 2 || course->data().flag == 3);
}

QString CourseInfoBoxUpper::getMsgTextForStatus(CourseStatusFlag) { return QString(); }

void CourseInfoBoxUpper::setLabelUrgentProperty(QLabel* label, bool urgent) {
    label->setProperty(kUrgent, urgent);
    repolish(label);
}

void CourseInfoBoxUpper::adjustStatus(QSharedPointer<const CourseInfoObject>& course) {
    // The look follows the state on every redraw, so a rescheduled course turns back.
    const bool urgent = isUrgentState(course);
    // The validity test matters on the first call: an unset property reads as false, which would
    // equal a non-urgent state and skip the first setup.
    if (property(kUrgent).toBool() == urgent && property(kUrgent).isValid()) return;
    setLabelUrgentProperty(m_timeLabel, urgent);
    setLabelUrgentProperty(m_courseNameLabel, urgent);
    setLabelUrgentProperty(m_inviteLabel, urgent);
    setLabelUrgentProperty(m_teacherNameLabel, urgent);
    m_spliter->setVisible(!urgent);
    // The frame's own property doubles as the record of what is already applied, which the test at
    // the top reads.
    setProperty(kUrgent, urgent);
    repolish(this);
    update();
}

void CourseInfoBoxUpper::setTeacherPhoto(const QString& path) { m_photo->SetImgPath(path); }

void CourseInfoBoxUpper::showEvent(QShowEvent* event) {
    QFont f = m_timeLabel->font();
    f.setHintingPreference(QFont::PreferNoHinting);
    m_timeLabel->setFont(f);
    QFrame::showEvent(event);
}

}  // namespace Lyn
