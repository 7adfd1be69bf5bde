/*
 * Files the tab views by id in a hash and, side by side with it, in a box layout that holds their
 * order, so both must change together. A tab enters through insertTab() and leaves in two steps:
 * removeTab() starts the close animation, and the view's hideAnimationFinished() leads to
 * removeTabImpl(), which unfiles and deletes it. In between, m_closing marks the id, which lets it
 * be reopened while the old tab still shrinks. Adding or dropping a tab recomputes the bar's fixed
 * width and the add button's visibility. Apart from this, a single-shot timer started on show and
 * on leave fades the bar.
 */
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

#include "ClassroomWindow/Canvas/Main/MainTabAnimation.h"
#include "ClassroomWindow/Canvas/Main/MainTabView.h"
#include "Common/Log/LogAssert.h"
#include "Common/ui/CustomAroundShadowEffect.h"
#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {
constexpr int kBarHeight = 35;
constexpr QSize kAddButtonSize(26, 26);
constexpr int kTabSpacing = 10;
constexpr int kTabAreaLeft = 6;
// The add button's column beside the tabs: its spacing, the button and the stretch's share.
constexpr int kAddColumn = 32;
constexpr unsigned int kFlagMainBoard = 0x1;
constexpr unsigned int kFlagMainCourseware = 0x2;
}  // namespace

MainTabbarView::MainTabbarView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("TabbarView"));
    setFixedHeight(kBarHeight);
    m_addButton = new QPushButton(this);
    m_addButton->hide();
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_addButton->setFixedSize(kAddButtonSize);
    m_addButton->setObjectName(QStringLiteral("TabbarAddButton"));
    m_addButton->installEventFilter(this);
    auto* shadow = new CustomAroundShadowEffect(m_addButton);
    shadow->setDistance(2.0);
    shadow->setBlurRadius(10.0);
    shadow->setColor(QColor(RORirode::getStyleColor(QStringLiteral("#3C2B363E"))));
    m_addButton->setGraphicsEffect(shadow);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabArea = new QHBoxLayout();
    m_tabArea->setSpacing(kTabSpacing);
    m_tabArea->setContentsMargins(kTabAreaLeft, 0, 0, 0);
    layout->addLayout(m_tabArea);
    layout->addSpacing(kTabSpacing);
    layout->addWidget(m_addButton, 0, Qt::AlignVCenter);
    layout->addStretch();

    connect(m_addButton, &QPushButton::clicked, this, &MainTabbarView::added);
    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setInterval(kFadeDelayMs);
    m_fadeTimer->setSingleShot(true);
    connect(m_fadeTimer, &QTimer::timeout, this, [this] { setOpacity(kFadedOpacity); });
}

MainTabbarView::~MainTabbarView() = default;

void MainTabbarView::setFadeDelayMs(int ms) { m_fadeTimer->setInterval(ms); }

bool MainTabbarView::isFadeTimerActive() const { return m_fadeTimer->isActive(); }

// An id that is filed and not closing is a caller's mistake: it is logged and the existing tab
// stays as it is, title and flags included.
void MainTabbarView::insertTab(short id, const QString& title, unsigned int flags) {
    if (MainTabView* old = m_tabs.value(id)) {
        if (!m_closing.contains(id)) {
            qLogAssertImpl(false, QStringLiteral("MainTabbarView::insertTab already contains id"));
            return;
        }
        // Reopened while its close animation runs: the old tab goes at once.
        old->stopAnimation();
        removeTabImpl(id);
    }
    instertTabImpl(id, title, flags);
}

void MainTabbarView::instertTabImpl(short id, const QString& title, unsigned int flags) {
    MainTabView* view = createTabView(id, title, flags);
    m_tabs.insert(id, view);
    m_tabArea->addWidget(view);
    view->startShowAnimation();
    adjustWidth();
    applyAddButtonRule();
}

MainTabView* MainTabbarView::createTabView(short id, const QString& title, unsigned int flags) {
    auto* view = new MainTabView((flags & kFlagMainBoard) ? MainTabView::Small : MainTabView::Normal, this);
    // A negative value, the default of -1, leaves the animation's own duration in place.
    if (m_tabAnimationMs >= 0) view->animation()->setDuration(m_tabAnimationMs);
    view->setText(title);
    // Either flag takes the close button away, but only the first makes the tab small: flags 0x2
    // give a normal tab that cannot be closed, flags 0 a normal one that can.
    view->setClosable((flags & (kFlagMainBoard | kFlagMainCourseware)) == 0);
    view->setOperable(m_operable);
    view->button()->installEventFilter(this);
    connect(view, &MainTabView::closed, this, [this, id] { emit tabClosed(id); });
    connect(view, &MainTabView::clicked, this, [this, id] {
        setCurrentTab(id);
        emit tabClicked(id);
    });
    connect(view, &MainTabView::hideAnimationFinished, this, [this, view] {
        // Replaced meanwhile by a reopened tab of the same id: that one stays.
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
            if (it.value() == view) {
                removeTabImpl(it.key());
                return;
            }
        }
    });
    return view;
}

// Only starts the close. Until the animation ends the tab stays in m_tabs, so it still counts
// towards kMaxTabs and the bar's width. A second call for the same id records it once.
void MainTabbarView::removeTab(short id) {
    MainTabView* view = m_tabs.value(id);
    if (!view) return;
    view->startCloseAnimation();
    if (!m_closing.contains(id)) m_closing.append(id);
}

void MainTabbarView::removeTabImpl(short id) {
    MainTabView* view = m_tabs.take(id);
    // The id may open again later; the duplicate guard must then hold for it.
    m_closing.removeAll(id);
    if (view) {
        m_tabArea->removeWidget(view);
        view->hide();
        // Deferred, because this can run inside the view's own hideAnimationFinished() signal,
        // where deleting the sender at once would pull it away under its caller.
        view->deleteLater();
    }
    adjustWidth();
    applyAddButtonRule();
}

void MainTabbarView::removeAllTabs() {
    m_current = 0;
    for (MainTabView* view : qAsConst(m_tabs)) m_tabArea->removeWidget(view);
    qDeleteAll(m_tabs);
    m_tabs.clear();
    m_closing.clear();
    adjustWidth();
    applyAddButtonRule();
}

// Acts like a press on the tab's close button: the view's closed() comes out as tabClosed(id). The
// tab itself stays until someone calls removeTab().
void MainTabbarView::closeTab(short id) {
    if (MainTabView* view = m_tabs.value(id)) emit view->closed();
}

void MainTabbarView::setCurrentTab(short id) {
    if (id == m_current) {
        // The tab under the id may be a new one (the room's record replaced the courseware): marked too.
        if (MainTabView* now = m_tabs.value(id)) now->setSelected(true);
        return;
    }
    // Removing a tab leaves m_current as it was, so the former id may have no tab any more and the
    // lookup can give null.
    if (MainTabView* old = m_tabs.value(m_current)) old->setSelected(false);
    m_current = id;
    if (MainTabView* now = m_tabs.value(id)) now->setSelected(true);
}

void MainTabbarView::setOperable(bool operable) {
    // Kept for createTabView(), so that tabs added later start in the same state.
    m_operable = operable;
    m_addButton->setVisible(operable && m_tabs.size() < kMaxTabs);
    for (MainTabView* view : qAsConst(m_tabs)) view->setOperable(operable);
    setAttribute(Qt::WA_TransparentForMouseEvents, !operable);
}

// The hash has no order, so the layout is walked and each view is looked up backwards to find its
// id.
QList<short> MainTabbarView::tabIds() const {
    QList<short> ids;
    for (int i = 0; i < m_tabArea->count(); ++i) {
        auto* view = qobject_cast<MainTabView*>(m_tabArea->itemAt(i)->widget());
        for (auto it = m_tabs.cbegin(); view && it != m_tabs.cend(); ++it) {
            if (it.value() == view) ids.append(it.key());
        }
    }
    return ids;
}

QString MainTabbarView::tabTitle(short id) const {
    MainTabView* view = m_tabs.value(id);
    return view ? view->title() : QString();
}

// The width is fixed, so it has to be recomputed on every change of the tabs. With none it is 6 +
// 32 = 38; two tabs of 100 give 38 + 110 + 110 = 258.
void MainTabbarView::adjustWidth() {
    int width = kTabAreaLeft + kAddColumn;
    for (MainTabView* view : qAsConst(m_tabs)) width += view->tabSize().width() + kTabSpacing;
    setFixedWidth(width);
}

void MainTabbarView::applyAddButtonRule() {
    m_addButton->setVisible(m_operable && !m_tabs.isEmpty() && m_tabs.size() < kMaxTabs);
}

// Full opacity drops the effect instead of setting it to 1.0, so the presence of an effect tells
// unlockOpacity() that the bar is faded. Any other value starts again from 1.0, since the
// animation has no start value and takes the one the new effect holds.
void MainTabbarView::setOpacity(double opacity) {
    if (qFuzzyCompare(opacity, 1.0)) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1.0);
    setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setDuration(kFadeMs);
    animation->setEndValue(opacity);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// A running timer is not restarted, so repeated calls do not push the fade back.
void MainTabbarView::startFadeTimer() {
    if (!m_opacityLocked && !m_fadeTimer->isActive()) m_fadeTimer->start();
}

// Stops a fade that is still waiting; an effect already in place stays until setOpacity(1.0) or
// the pointer lifts it.
void MainTabbarView::lockOpacity() {
    m_opacityLocked = true;
    m_fadeTimer->stop();
}

void MainTabbarView::unlockOpacity() {
    m_opacityLocked = false;
    if (!graphicsEffect()) startFadeTimer();
}

// Watches the add button and the tabs' title buttons, which would otherwise take the press unseen
// by the bar. The event is passed on, so the buttons still work.
bool MainTabbarView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) emit clicked();
    return QFrame::eventFilter(watched, event);
}

void MainTabbarView::enterEvent(QEvent* event) {
    setGraphicsEffect(nullptr);
    m_fadeTimer->stop();
    QFrame::enterEvent(event);
}

void MainTabbarView::leaveEvent(QEvent* event) {
    startFadeTimer();
    QFrame::leaveEvent(event);
}

void MainTabbarView::showEvent(QShowEvent* event) {
    startFadeTimer();
    QFrame::showEvent(event);
}

}  // namespace Lyn
