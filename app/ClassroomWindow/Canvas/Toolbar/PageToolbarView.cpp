/*
 * Lays out the page controls and keeps the page, the total and the switch state in step with what
 * they show. The arrows go through turnTo, which updates the display before it emits, while a
 * typed page is only emitted and waits for the owner to call setCurrentPage. The total has to be
 * set before the page, because pages beyond it are refused. Both hover animations drive the same
 * opacity effect, so one is stopped before the other starts.
 */
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"

#include <QApplication>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTabletEvent>

#include "Base/Locale.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/PUClickeWidget.h"
#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {
// The two widths differ by 102, the switch's 82 plus its gap of 20, so the page controls keep the
// same room with or without the switch.
constexpr QSize kWithSwitch(290, 30);
constexpr QSize kWithoutSwitch(188, 30);
constexpr QSize kArrowSize(20, 20);
constexpr QSize kEditSize(30, 22);
constexpr int kTotalHeight = 24;
constexpr QSize kSwitchSize(82, 24);
constexpr QSize kSwitchImageSize(20, 20);
constexpr QSize kSwitchLabelSize(56, 24);
constexpr int kSwitchGap = 20;
constexpr int kArrowGap = 20;
constexpr int kTotalGap = 6;

// The role is asked for at each use rather than stored, so a later call follows the role of that
// moment.
bool isTeacher() { return ZoneFrameWrapper::GetInstance()->IsSelfTeacher(); }
}  // namespace

PageToolbarView::PageToolbarView(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::ArrowCursor);
    setFixedSize(kWithSwitch);
    setObjectName(QStringLiteral("MainBoardToolbarView"));

    m_previous = new QPushButton(this);
    m_previous->setFixedSize(kArrowSize);
    m_previous->setObjectName(QStringLiteral("PrevPageButton"));
    m_previous->setCursor(Qt::PointingHandCursor);
    m_next = new QPushButton(this);
    m_next->setFixedSize(kArrowSize);
    m_next->setObjectName(QStringLiteral("NextPageButton"));
    m_next->setCursor(Qt::PointingHandCursor);
    m_totalLabel = new QLabel(this);
    m_totalLabel->setTextFormat(Qt::PlainText);
    m_totalLabel->setFixedHeight(kTotalHeight);
    m_totalLabel->setObjectName(QStringLiteral("TotalPageLabel"));
    m_totalLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_edit = new CustomLineEdit(this);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setFixedSize(kEditSize);
    m_edit->setObjectName(QStringLiteral("CurrentPageEdit"));
    m_edit->setAlignment(Qt::AlignCenter);

    m_onImage = RORirode::getSourcePath(QStringLiteral("://style/svg/Common/switch_on.svg"));
    m_offImage = RORirode::getSourcePath(QStringLiteral("://style/svg/Common/switch_off.svg"));

    m_syncSwitch = new PUClickeWidget(this);
    RORirode::setObjectNameWidthUpdateStyle(m_syncSwitch, QStringLiteral("SyncSlideBtn"));
    RORirode::setWidgetSize(m_syncSwitch, kSwitchSize);
    m_syncSwitch->setMouseTracking(true);
    m_syncSwitch->setCursor(Qt::PointingHandCursor);
    auto* switchLayout = new QHBoxLayout(m_syncSwitch);
    switchLayout->setSpacing(4);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    m_syncImage = new PUClickeWidget(m_syncSwitch);
    m_syncImage->setFixedSize(kSwitchImageSize);
    // Presses on the picture fall through to m_syncSwitch, whose sigClicked is the signal
    // connected below.
    m_syncImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_syncImage->setUseDefaultPaint(false);
    m_syncLabel = new QLabel(m_syncSwitch);
    m_syncLabel->setObjectName(QStringLiteral("labelSynSlide"));
    m_syncLabel->setFixedSize(kSwitchLabelSize);
    m_syncLabel->setText(Locale::Text("IDS_SYNC_SLIDE"));
    switchLayout->addWidget(m_syncImage);
    switchLayout->addWidget(m_syncLabel);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(m_previous);
    layout->addSpacing(kArrowGap);
    layout->addWidget(m_edit);
    layout->addSpacing(kTotalGap);
    layout->addWidget(m_totalLabel);
    layout->addSpacing(kArrowGap);
    layout->addWidget(m_next);
    // The layout owns the spacer; the pointer is kept so that the gap can collapse together with
    // the switch.
    m_syncSpacer = new QSpacerItem(kSwitchGap, kSwitchGap, QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout->addItem(m_syncSpacer);
    layout->addWidget(m_syncSwitch);
    layout->addStretch();

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(kFadedOpacity);
    m_opacity->setEnabled(true);
    setGraphicsEffect(m_opacity);

    // For anyone but a teacher no picture is set, and syncImagePath stays empty.
    if (isTeacher()) {
        m_syncSlide = true;
        showSyncImage(true);
    }
    // The bar starts in its narrow form even for a teacher, until setSyncSlideVisible(true) is
    // called.
    m_syncSpacer->changeSize(0, kSwitchGap, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_syncSwitch->hide();
    setFixedSize(kWithoutSwitch);

    m_previous->installEventFilter(this);
    m_next->installEventFilter(this);
    m_edit->installEventFilter(this);
    m_syncSwitch->installEventFilter(this);

    // Before a page is set m_current is 0, so next asks for page 1 and previous for page -1, which
    // setCurrentPage refuses.
    connect(m_previous, &QPushButton::clicked, this, [this] { turnTo(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { turnTo(m_current + 1); });
    connect(m_edit, &QLineEdit::returnPressed, this, &PageToolbarView::onReturnPressed);
    connect(m_syncSwitch, &PUClickeWidget::sigClicked, this, &PageToolbarView::onSyncSwitchClicked);

    // Neither animation has a start value, so each begins at the current opacity: a pointer
    // leaving at 0.6 fades from 0.6 to 0.3 without a jump.
    m_showAnimation = new QPropertyAnimation(m_opacity, "opacity", this);
    m_showAnimation->setEndValue(1.0);
    m_showAnimation->setDuration(kFadeMs);
    m_showAnimation->setEasingCurve(QEasingCurve::OutQuad);
    m_fadeAnimation = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fadeAnimation->setEndValue(kFadedOpacity);
    m_fadeAnimation->setDuration(kFadeMs);
    m_fadeAnimation->setEasingCurve(QEasingCurve::OutQuad);
}

double PageToolbarView::opacity() const { return m_opacity->opacity(); }

bool PageToolbarView::setTotalPage(int total) {
    if (total == m_total) return false;
    m_total = total;
    m_totalLabel->setText(QStringLiteral("/") + QString::number(total));
    m_edit->setValidator(new QIntValidator(1, total, this));
    return true;
}

bool PageToolbarView::setCurrentPage(int page) {
    qDebug().noquote().nospace() << QStringLiteral("setCurrentPage: page: ") << page << QStringLiteral(" totalPage:") << m_total;
    // False means that nothing changed. With a total of 5, pages 0 and 6 and the page already
    // shown are refused; with a total of 0 every page is.
    if (page < 1 || page > m_total || page == m_current) return false;
    m_current = page;
    // The ends disable their arrow, and with a total of 1 both arrows are disabled.
    m_previous->setEnabled(page != 1);
    m_next->setEnabled(page != m_total);
    m_edit->setText(QString::number(page));
    return true;
}

// Emits no signal, so an owner applying a state does not get it back as a user's click.
void PageToolbarView::setSyncSlide(bool on) {
    if (!isTeacher()) return;
    m_syncSlide = on;
    showSyncImage(on);
}

// A request to show the switch is treated as hiding it when the user is not a teacher.
void PageToolbarView::setSyncSlideVisible(bool visible) {
    if (visible && isTeacher()) {
        m_syncSpacer->changeSize(kSwitchGap, kSwitchGap, QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_syncSwitch->show();
        setFixedSize(kWithSwitch);
    } else {
        m_syncSpacer->changeSize(0, kSwitchGap, QSizePolicy::Minimum, QSizePolicy::Minimum);
        m_syncSwitch->hide();
        setFixedSize(kWithoutSwitch);
    }
    // A changed spacer size takes effect only once the layout has been invalidated.
    if (layout()) layout()->invalidate();
}

// Emitting the button's signal directly runs the connected handler even while the button is
// disabled; the range check in setCurrentPage still holds.
void PageToolbarView::OnPreClicked() { emit m_previous->clicked(); }

void PageToolbarView::OnNextClicked() { emit m_next->clicked(); }

void PageToolbarView::turnTo(int page) {
    // The state is updated before the signal, so a slot that calls getCurrentPage sees the new
    // page.
    if (setCurrentPage(page)) emit currentPageChanged(page);
}

// Leaves m_current alone. If the owner does not follow with setCurrentPage, leaveEvent puts the
// old number back.
void PageToolbarView::onReturnPressed() {
    focusParent();
    // The validator lets only 1..total through; without a total nothing is a page yet.
    bool ok = false;
    const int page = m_edit->text().toInt(&ok);
    if (!ok || m_total < 1 || page < 1 || page > m_total) return;
    emit currentPageChanged(page);
}

void PageToolbarView::onSyncSwitchClicked() {
    m_syncSlide = !m_syncSlide;
    if (isTeacher()) showSyncImage(m_syncSlide);
    // The signal's value is inverted: 0 stands for on and 1 for off, so a click on a switch that
    // is on emits 1.
    emit sigSyncSlideChanged(m_syncSlide ? 0 : 1);
}

void PageToolbarView::showSyncImage(bool on) {
    m_syncImagePath = on ? m_onImage : m_offImage;
    if (m_syncImage) m_syncImage->setBackgroundImage(m_syncImagePath);
}

void PageToolbarView::focusParent() {
    if (QWidget* parent = parentWidget()) parent->setFocus(Qt::OtherFocusReason);
}

bool PageToolbarView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only press and release are translated; other events, pen moves included, take the normal
    // route.
    if (type != QEvent::TabletPress && type != QEvent::TabletRelease) return QFrame::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target) return QFrame::eventFilter(watched, event);
    // A pen tap on a control works as a mouse click on it.
    auto* tablet = static_cast<QTabletEvent*>(event);
    QMouseEvent mouse(type == QEvent::TabletPress ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease,
                      tablet->posF(), tablet->button(), tablet->buttons(), Qt::NoModifier);
    // sendEvent delivers synchronously, so the mouse event may live on the stack.
    QApplication::sendEvent(target, &mouse);
    // Accepting the pen event and returning true keeps Qt from synthesising a second click from
    // the same tap, which could turn two pages.
    event->accept();
    return true;
}

void PageToolbarView::enterEvent(QEvent* event) {
    m_fadeAnimation->stop();
    m_showAnimation->start();
    QFrame::enterEvent(event);
}

void PageToolbarView::leaveEvent(QEvent* event) {
    focusParent();
    m_showAnimation->stop();
    m_fadeAnimation->start();
    // Drops a number typed without Enter: on page 3 a typed 7 becomes 3 again. Before the first
    // page is set the field is left as it is.
    if (m_current > 0) m_edit->setText(QString::number(m_current));
    QFrame::leaveEvent(event);
}

}  // namespace Lyn
