/*
 * Builds the strip of controls at the top of the class window and turns clicks on it into signals,
 * leaving the actions themselves to the window. The constructor creates every widget up front and
 * hides what depends on role, mode or network; the setters later reveal or restyle those parts.
 * The round window controls stand outside the layout: resizeEvent places them, and a timer swaps
 * them with their masks according to the pointer position and m_state. Finishing the class passes
 * through two confirmation boxes before signal_finishClass goes out. Copying reads the course
 * details back out of the displayed title, so it depends on how that title was composed.
 */
#include "ClassroomWindow/ClassroomWndTitlebar.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/PUClickeWidget.h"
#include "Common/ui/RORirode.h"
#include "model/user/PUserManager.h"
#include "public/PSignalMiddleware.h"

namespace Lyn {

namespace {

const QSize kIconSize(20, 20);
const QSize kFinishBtnSize(56, 20);
constexpr int kSpacerHeight = 20;
constexpr int kControlsRoom = 110;  // left of the layout, kept free for the window controls
constexpr int kButtonSpacing = 14;
constexpr int kRightMargin = 40;
constexpr int kCloseX = 15;
constexpr int kControlGap = 8;
constexpr int kSpacerAWidth = 5;
constexpr int kSpacerBWidth = 30;
constexpr int kSpacerCTeacherWidth = 22;
// The mask of the finish confirmations leaves this margin of the window uncovered.
constexpr int kFinishMaskMargin = 5;
// The invitation-code decoration of a title is " 【<label>：<code>】": the label's three characters and
// its colon come before the code, the closing bracket after it.
constexpr int kInviteLabelWithColon = 4;
// Counts what is not code from the label onwards: three label characters, the colon and the
// closing bracket, 3 + 1 + 1 = 5.
constexpr int kInviteTrailing = 5;

QString text(const char* key) { return Locale::Text(key); }

// Style sheet rules chosen by object name are not evaluated again when the name changes. Dropping
// and reapplying the style makes the new name take effect; without it the widget keeps its old
// look.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Starts hidden, as pollHover decides when it appears, and never takes the keyboard focus from the
// rest of the window.
QPushButton* windowControl(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

// Left visible, unlike the buttons, which matches the state for a pointer outside the corner.
QLabel* controlMask(QWidget* parent, const char* name) {
    auto* mask = new QLabel(parent);
    mask->setObjectName(QLatin1String(name));
    return mask;
}

}  // namespace

ClassroomWndTitlebar::ClassroomWndTitlebar(ClassMode mode, QWidget* parent) : QFrame(parent), m_mode(mode) {
    setObjectName(QStringLiteral("ClassroomWndTitlebar"));
    setFixedHeight(kHeight);

    // The label sits inside a clickable area because a plain QLabel has no click signal; a click
    // on the title copies the course details just as the copy button does.
    m_titleArea = new PUClickeWidget(this);
    m_titleArea->setUseDefaultPaint(false);
    m_titleArea->setFixedHeight(kHeight);
    auto* titleLayout = new QVBoxLayout(m_titleArea);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    m_titleLabel = new QLabel(m_titleArea);
    m_titleLabel->setObjectName(QStringLiteral("ClassroomTitleLabel"));
    // The course name comes from the service as its owner typed it: shown as written, never as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setText(text("IDS_MULTIMEDIA_CLASSROOM"));
    titleLayout->addWidget(m_titleLabel);

    m_copyBtn = new PUClickeWidget(this);
    m_copyBtn->setUseDefaultPaint(false);
    m_copyBtn->setMouseTracking(true);
    m_copyBtn->setCursor(Qt::PointingHandCursor);
    m_copyBtn->setOpenPointingHandCursor(true);
    RORirode::setObjectNameWidthUpdateStyle(m_copyBtn, QStringLiteral("CourseInfoCopyBtn"));
    m_copyBtn->setFixedSize(kIconSize);
    RORirode::setWidgetSize(m_copyBtn, kIconSize);
    m_copyBtn->setBackgroundImage(RORirode::getSourcePath(QStringLiteral(":/style/svg/Common/btn_copy_nor.svg")));

    m_studentCountIcon = new QLabel(this);
    m_studentCountIcon->setObjectName(QStringLiteral("StudentCountIcon"));
    m_studentCountIcon->setFixedSize(kIconSize);
    m_studentCountIcon->setToolTip(text("IDS_CURRENT_STUDENT_COUNT"));

    m_studentCountLabel = new QLabel(this);
    m_studentCountLabel->setObjectName(QStringLiteral("StudentCountLabel"));
    m_studentCountLabel->setFixedHeight(kIconSize.height());

    m_finishClassBtn = new QPushButton(this);
    m_finishClassBtn->setObjectName(QStringLiteral("FinishClassBtn"));
    m_finishClassBtn->setCursor(Qt::PointingHandCursor);
    m_finishClassBtn->setFocusPolicy(Qt::ClickFocus);
    m_finishClassBtn->setFixedSize(kFinishBtnSize);

    m_networkIcon = new QLabel(this);
    m_networkIcon->setFixedSize(kIconSize);

    m_penBtn = new QPushButton(this);
    m_penBtn->setObjectName(QStringLiteral("BlePenBtnMac"));
    m_penBtn->setCursor(Qt::PointingHandCursor);
    m_penBtn->setIconSize(kIconSize);
    m_penBtn->setFixedSize(kIconSize);
    // Makes the layout use the widget's real rectangle instead of the one the style reports; the
    // macOS style reports a different one for push buttons, which would shift the icon.
    m_penBtn->setAttribute(Qt::WA_LayoutUsesWidgetRect);

    m_deviceBtn = new QPushButton(this);
    m_deviceBtn->setObjectName(QStringLiteral("DeviceDetectBtn"));
    m_deviceBtn->setCursor(Qt::PointingHandCursor);
    m_deviceBtn->setFixedSize(kIconSize);
    m_deviceBtn->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_deviceBtn->setToolTip(text("IDS_DEVICE"));

    m_closeBtn = windowControl(this, "CommonWndCloseBtnMac");
    m_minBtn = windowControl(this, "CommonWndMinBtnMac");
    m_fullScreenBtn = windowControl(this, "WndFullScreenBtnMac");
    m_fullScreenBtn->setToolTip(text("IDS_ENTER_FULLSCREEN"));
    m_leaveFullScreenBtn = windowControl(this, "WndLeaveFullScreenBtnMac");
    m_leaveFullScreenBtn->setToolTip(text("IDS_LEAVE_FULLSCREEN"));
    m_closeMask = controlMask(this, "CloseBtnMask");
    m_minMask = controlMask(this, "MinBtnMask");
    m_fullScreenMask = controlMask(this, "FullScreenBtnMask");

    m_spacerA = new QSpacerItem(kSpacerAWidth, kSpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_spacerB = new QSpacerItem(kSpacerBWidth, kSpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Zero wide until SetTitleBtnState finds a teacher, since the finish button it separates from
    // the network icon is hidden until then.
    m_spacerC = new QSpacerItem(0, kSpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Room for the window controls, which the layout does not know about. With 12-pixel controls
    // the last one ends at 55 + 12 = 67, well inside the 110.
    layout->addSpacing(kControlsRoom);
    layout->addWidget(m_studentCountIcon, 0, Qt::AlignVCenter);
    layout->addSpacerItem(m_spacerA);
    layout->addWidget(m_studentCountLabel, 0, Qt::AlignVCenter);
    layout->addSpacerItem(m_spacerB);
    layout->addWidget(m_titleArea);
    layout->addWidget(m_copyBtn);
    // Takes the spare width, keeping the title at the left and the buttons at the right.
    layout->addStretch();
    layout->addWidget(m_finishClassBtn);
    layout->addSpacerItem(m_spacerC);
    layout->addWidget(m_networkIcon, 0, Qt::AlignVCenter);
    layout->addSpacing(kButtonSpacing);
    layout->addWidget(m_penBtn);
    layout->addSpacing(kButtonSpacing);
    layout->addWidget(m_deviceBtn, 0, Qt::AlignVCenter);
    layout->addSpacing(kRightMargin);

    m_networkIcon->hide();
    m_studentCountLabel->hide();
    m_studentCountIcon->hide();
    m_finishClassBtn->hide();
    // A hidden widget gives up its room in a layout but a spacer does not, so both are collapsed
    // too; otherwise 5 + 30 = 35 empty pixels would stand before the title.
    m_spacerA->changeSize(0, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_spacerB->changeSize(0, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (m_mode == ClassModeReplay) {
        m_deviceBtn->hide();
        m_penBtn->hide();
    }
    // Sets the tooltip and style of the unconnected pen, also in replay mode, where the button
    // stays hidden.
    SetPenStatus(false);

    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(kHoverPollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &ClassroomWndTitlebar::pollHover);
    connect(m_minBtn, &QPushButton::clicked, this, &ClassroomWndTitlebar::signal_minimizeClicked);
    connect(m_fullScreenBtn, &QPushButton::clicked, this, &ClassroomWndTitlebar::signal_maximizeClicked);
    connect(m_leaveFullScreenBtn, &QPushButton::clicked, this, &ClassroomWndTitlebar::signal_maximizeClicked);
    connect(m_closeBtn, &QPushButton::clicked, this, &ClassroomWndTitlebar::signal_closeClicked);
    // The position is relative to this bar, so a receiver placing a popup has to map it to its own
    // coordinates first. The pen button's signal works the same way.
    connect(m_deviceBtn, &QPushButton::clicked, this,
            [this] { emit signal_devSelectClicked(m_deviceBtn->pos(), m_deviceBtn->size()); });
    connect(m_penBtn, &QPushButton::clicked, this,
            [this] { emit signal_blePenClicked(m_penBtn->pos(), m_penBtn->size()); });
    connect(m_finishClassBtn, &QPushButton::clicked, this, &ClassroomWndTitlebar::slotFinishClassClicked);
    connect(m_copyBtn, &PUClickeWidget::sigClicked, this, &ClassroomWndTitlebar::slotCopyCourseValue);
    connect(m_titleArea, &PUClickeWidget::sigClicked, this, &ClassroomWndTitlebar::slotCopyCourseValue);
    // Started last, when every widget that pollHover touches exists.
    m_pollTimer->start();
}

// Nothing to free by hand: the child widgets and the timer go with their QObject parent, and the
// layout deletes the spacers.
ClassroomWndTitlebar::~ClassroomWndTitlebar() = default;

void ClassroomWndTitlebar::SetTitle(const QString& title) {
    m_titleLabel->setText(title);
    // Has to come before the next line, which copies the label's size to the clickable area;
    // without it the area would get the size of the previous title.
    m_titleLabel->adjustSize();
    RORirode::setWidgetSize(m_titleArea, m_titleLabel->size());
}

void ClassroomWndTitlebar::SetStudentCount(int count) { m_studentCountLabel->setText(QString::number(count)); }

// Only reveals parts and never hides them again, so it should be called once the user's role is
// known. A teacher gets the finish button and the count, an admin who is not a teacher the count
// alone.
void ClassroomWndTitlebar::SetTitleBtnState() {
    PUserManager* users = PUserManager::getInstance();
    const bool teacher = users->IsSelfTeacher();
    const bool admin = users->IsSelfAdmin();
    RUV_LOG_INFO(QStringLiteral("teacher=%1,admin=%2").arg(teacher).arg(admin));
    if (teacher) {
        m_spacerC->changeSize(kSpacerCTeacherWidth, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_finishClassBtn->show();
    }
    if (teacher || admin) {
        m_studentCountLabel->show();
        m_studentCountIcon->show();
        m_spacerA->changeSize(kSpacerAWidth, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_spacerB->changeSize(kSpacerBWidth, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Minimum);
    }
    // Changing a spacer's size does not tell the layout; without this the old widths could stay
    // until something else triggers a new pass.
    if (layout()) layout()->invalidate();
}

// The worse of the two measures decides the level. Loss 25 with rtt 100 is general because 25
// reaches 20, although the delay alone would be good; rtt 300 is poor whatever the loss.
void ClassroomWndTitlebar::SetNetStatus(int loss, int rtt) {
    if (!m_networkIcon->isVisible()) m_networkIcon->show();
    int level = NetworkGood;
    if (loss >= kPoorLossTenths || rtt >= kPoorRttMs) {
        level = NetworkPoor;
    } else if (loss >= kGeneralLossTenths || rtt >= kGeneralRttMs) {
        level = NetworkGeneral;
    }
    // The picture is loaded only when the level changes. m_networkLevel starts as NetworkNotShown,
    // which is never computed here, so the first report always loads one.
    if (level != m_networkLevel) {
        m_networkLevel = level;
        const QString path = level == NetworkPoor      ? QStringLiteral(":/Image/Title/icon_internet_poor.png")
                             : level == NetworkGeneral ? QStringLiteral(":/Image/Title/icon_internet_general.png")
                                                       : QStringLiteral(":/Image/Title/icon_internet_good.png");
        QPixmap pixmap(path);
        if (pixmap.isNull()) RUV_LOG_WARNING(QStringLiteral("network picture missing: %1").arg(path));
        // The picture is drawn at half its pixel size, so a 40 by 40 image fills the 20 by 20 icon
        // and stays sharp on high-density screens.
        pixmap.setDevicePixelRatio(2.0);
        m_networkIcon->setPixmap(pixmap);
    }
    // Refreshed on every report, even at an unchanged level. The division drops the fraction: a
    // loss of 79 tenths is shown as 7.
    m_networkIcon->setToolTip(text("IDS_DELAY_LOSS_TIP").arg(rtt).arg(loss / 10));
}

// The window hangs its network banner on this point and shows none when it is null. An icon inside
// a hidden window does not count as visible either.
QPoint ClassroomWndTitlebar::NetStatusIconPositionToParent() const {
    if (!m_networkIcon || !m_networkIcon->isVisible()) return QPoint();
    return m_networkIcon->mapTo(parentWidget() ? parentWidget() : window(), QPoint(0, 0));
}

QSize ClassroomWndTitlebar::NetStatusIconSize() const { return kIconSize; }

void ClassroomWndTitlebar::SetPenStatus(bool connected) {
    if (connected) {
        m_penBtn->setToolTip(text("IDS_PEN_CONNECTED"));
        m_penBtn->setObjectName(QStringLiteral("BlePenBtnMacConnected"));
    } else {
        m_penBtn->setToolTip(text("IDS_PEN_NOT_CONNECTED"));
        m_penBtn->setObjectName(QStringLiteral("BlePenBtnMac"));
    }
    repolish(m_penBtn);
}

// Buttons shown or hidden here may disagree with the pointer position for a moment; the next
// pollHover, within about 200 ms, settles that from m_state.
void ClassroomWndTitlebar::SetState(State state) {
    m_state = state;
    if (state == FullScreen) {
        m_fullScreenBtn->hide();
        m_leaveFullScreenBtn->show();
        // Minimize and close are blocked in full screen, and their masks get other object names so
        // that the style sheet can show them as disabled even while the buttons are hidden.
        m_minBtn->setEnabled(false);
        m_closeBtn->setEnabled(false);
        m_minMask->setObjectName(QStringLiteral("MinBtnMaskDisabled"));
        m_closeMask->setObjectName(QStringLiteral("CloseBtnMaskDisabled"));
    } else {
        m_fullScreenBtn->show();
        // The button moved under a pointer that has since left: without a leave it keeps its hover look.
        QApplication::postEvent(m_fullScreenBtn, new QEvent(QEvent::Leave));
        m_leaveFullScreenBtn->hide();
        m_minBtn->setEnabled(true);
        m_closeBtn->setEnabled(true);
        m_minMask->setObjectName(QStringLiteral("MinBtnMask"));
        m_closeMask->setObjectName(QStringLiteral("CloseBtnMask"));
    }
    repolish(m_minMask);
    repolish(m_closeMask);
}

// Keeps either the buttons or their masks on screen, never both, as they share the same places.
void ClassroomWndTitlebar::pollHover() {
    const QPoint pos = mapFromGlobal(QCursor::pos());
    // Compares coordinates only. The area is 30 high and the bar 26, so a pointer up to four
    // pixels below the bar still counts as inside; x 79 is inside, x 80 is not.
    const bool inside = pos.x() >= 0 && pos.y() >= 0 && pos.x() < kHoverAreaWidth && pos.y() < kHoverAreaHeight;
    if (inside) {
        m_closeMask->hide();
        m_minMask->hide();
        m_fullScreenMask->hide();
        m_closeBtn->show();
        m_minBtn->show();
        // The two full-screen buttons lie on the same spot, so m_state must let exactly one of
        // them through.
        m_fullScreenBtn->setVisible(m_state != FullScreen);
        m_leaveFullScreenBtn->setVisible(m_state == FullScreen);
    } else {
        m_closeMask->show();
        m_minMask->show();
        m_fullScreenMask->show();
        m_closeBtn->hide();
        m_minBtn->hide();
        m_fullScreenBtn->hide();
        m_leaveFullScreenBtn->hide();
    }
}

// Places the controls by hand. With 12-pixel controls in the 26-pixel bar, close is at x 15,
// minimize at 15 + 12 + 8 = 35 and full screen at 35 + 12 + 8 = 55, all at y (26 - 12) / 2 = 7.
// Each mask gets the position of its button.
void ClassroomWndTitlebar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const auto centre = [this](QWidget* w, int x) { w->move(x, (height() - w->height()) / 2); };
    // The controls take their 12 x 12 size from the style sheet, which applies once they are polished.
    for (QWidget* w : {static_cast<QWidget*>(m_closeBtn), static_cast<QWidget*>(m_minBtn),
                       static_cast<QWidget*>(m_fullScreenBtn), static_cast<QWidget*>(m_leaveFullScreenBtn),
                       static_cast<QWidget*>(m_closeMask), static_cast<QWidget*>(m_minMask),
                       static_cast<QWidget*>(m_fullScreenMask)}) {
        w->ensurePolished();
    }
    // Needs the widths from the polishing above: a hidden child that was never polished still has
    // Qt's default width of 100, which would push the later controls far to the right.
    const int minX = kCloseX + m_closeBtn->width() + kControlGap;
    const int fullX = minX + m_minBtn->width() + kControlGap;
    centre(m_closeBtn, kCloseX);
    centre(m_closeMask, kCloseX);
    centre(m_minBtn, minX);
    centre(m_minMask, minX);
    centre(m_fullScreenBtn, fullX);
    centre(m_leaveFullScreenBtn, fullX);
    centre(m_fullScreenMask, fullX);
}

// Sends the same signal as the two full-screen buttons. It carries no direction, so the receiver
// has to choose between entering and leaving.
void ClassroomWndTitlebar::mouseDoubleClickEvent(QMouseEvent* event) {
    emit signal_maximizeClicked();
    QFrame::mouseDoubleClickEvent(event);
}

void ClassroomWndTitlebar::showFinishBox(const QString& boxText, const QString& confirmText,
                                         const std::function<void()>& onConfirm) {
    // The button takes the focus when clicked; left there, a press of the space bar could trigger
    // it again.
    m_finishClassBtn->clearFocus();
    QWidget* top = window();
    // The rectangle is in window coordinates and inset on all sides: a 1000 by 700 window gives
    // (5, 5) with a size of 990 by 690.
    const QRect mask(kFinishMaskMargin, kFinishMaskMargin, top->width() - 2 * kFinishMaskMargin,
                     top->height() - 2 * kFinishMaskMargin);
    CustomMsgBox::InformationWithShow(top, text("IDS_FINISH_CLASS"), boxText, onConfirm, {},
                                      CustomMsgBox::ConfirmAndCancel, confirmText, QString(), mask,
                                      QStringLiteral("FinishBtn"), QString(), true);
}

void ClassroomWndTitlebar::slotFinishClassClicked() {
    RUV_LOG_INFO(QStringLiteral("first confirmation"));
    // The box is attached to the top window, so its callback could run after this bar is gone. The
    // QPointer then reads null and the callback does nothing; a captured raw pointer would dangle.
    QPointer<ClassroomWndTitlebar> self(this);
    showFinishBox(text("IDS_FINISH_CLASS_TIP"), text("IDS_FINISH"), [self] {
        if (self) self->finishClass();
    });
}

// Runs when the first box is confirmed, but is public, so a direct caller starts at this second
// question. signal_finishClass goes out only from the confirm callback below.
void ClassroomWndTitlebar::finishClass() {
    RUV_LOG_INFO(QStringLiteral("second confirmation"));
    QPointer<ClassroomWndTitlebar> self(this);
    showFinishBox(text("IDS_FINISH_CLASS_TIP2"), text("IDS_CONFIRM") + text("IDS_FINISH"), [self] {
        if (!self) return;
        RUV_LOG_INFO(QStringLiteral("class finish confirmed"));
        emit self->signal_finishClass();
    });
}

// Works from the label's text, so before the first SetTitle it copies the placeholder title.
// Without the invitation label in the title, the whole text counts as the course name.
void ClassroomWndTitlebar::slotCopyCourseValue() {
    const QString title = m_titleLabel->text();
    const QString inviteLabel = text("IDS_INVITE_CODE");
    const QString nameLabel = text("IDS_COURSE_NAME");
    // An empty label would be found at index 0 of any title, so it is treated as not found.
    const int index = inviteLabel.isEmpty() ? -1 : title.indexOf(inviteLabel, 0, Qt::CaseSensitive);
    QString result;
    if (index < 0) {
        result = QStringLiteral("%1:%2").arg(nameLabel, title);
    } else {
        // Clamped so a title that opens with the label, or ends right after it, still copies sensibly.
        const QString name = title.left(qMax(0, index - 1));
        // For "Art 【ABC：1234】" with the label "ABC", index is 5 and the size 14: the code starts
        // at 5 + 4 = 9 and is 14 - 5 - 5 = 4 characters long, "1234".
        const QString code =
            title.mid(index + kInviteLabelWithColon, qMax(0, title.size() - index - kInviteTrailing));
        result = QStringLiteral("%1:%2\n%3:%4").arg(nameLabel, name, inviteLabel, code);
    }
    // Replaces whatever the clipboard held. The signal after it comes second, so listeners already
    // find the new text there.
    QApplication::clipboard()->setText(result);
    emit PSignalMiddleware::getInstance()->sigPublicSignal(PSignalMiddleware::CourseDetailsCopied, QString());
}

}  // namespace Lyn
