/*
 * Shows and hides a QML panel as the pointer moves between a toolbar button and the panel. The box
 * filters the button's events: entering shows it, leaving starts m_hideTimer, and entering the box
 * itself stops that timer again, so the pointer can cross the gap between the two. Settings are
 * written into properties of the QML root by writeRoot, while connectRoot brings the root's
 * signals back. Without a root object both do nothing.
 */
#include "ClassroomWindow/Canvas/Main/BoxView.h"

#include <QEvent>
#include <QQmlProperty>
#include <QQuickItem>
#include <QShowEvent>
#include <QTabletEvent>
#include <QVariant>

#include "Common/Log/RuvLog.h"
#include "model/course/PCourse.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {
int currentBoardSetting() {
    const QSharedPointer<PCourse> course = PCourseManager::getInstance()->getCurrentCourse();
    return course ? course->getInfo().board : 0;
}
}  // namespace

BoxView::BoxView(const QString& qmlName, QWidget* button, QWidget* parent)
    : QmlWidget(qmlName, parent), m_button(button) {
    if (!rootObject()) RUV_LOG_WARNING(QStringLiteral("box view without its look: %1").arg(qmlName));
    setAttribute(Qt::WA_TabletTracking);
    initTimer();
    initEvents();
    // eventFilter looks for this mark, so clearing the property on the button stops the pop-up
    // while the filter stays installed.
    if (m_button) m_button->setProperty("box", true);
    setBoard(currentBoardSetting());
}

void BoxView::initTimer() {
    m_hideTimer.setInterval(kHideDelayMs);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide, Qt::UniqueConnection);
}

void BoxView::initEvents() {
    if (!m_button) return;
    // Installing twice would filter every event twice; Qt moves a repeated filter to the front instead.
    m_button->installEventFilter(this);
}

void BoxView::writeRoot(const char* property, const QVariant& value) {
    if (QQuickItem* root = rootObject()) QQmlProperty::write(root, QString::fromLatin1(property), value);
}

void BoxView::connectRoot(const char* qmlSignal, const char* member) {
    QQuickItem* root = rootObject();
    if (!root) return;
    if (!connect(root, qmlSignal, this, member)) {
        // SIGNAL() puts a code digit before the signature; + 1 leaves it out of the message.
        RUV_LOG_WARNING(QStringLiteral("box view %1 has no signal %2").arg(source().fileName(), QLatin1String(qmlSignal + 1)));
    }
}

void BoxView::setBoard(int board) { writeRoot("$boardColor", board); }

// A box already on screen stays where it is; the new side counts from the next show, when place
// runs.
void BoxView::setVertical(bool vertical) {
    m_vertical = vertical;
    writeRoot("$vertical", vertical);
}

void BoxView::setMinimal(bool minimal) { writeRoot("$minimal", minimal); }

void BoxView::setSaveDataEnable(bool enable) { writeRoot("$saveDataEnable", enable); }

void BoxView::reset() {
    if (QQuickItem* root = rootObject()) QMetaObject::invokeMethod(root, "reset");
}

void BoxView::showEvent(QShowEvent* e) {
    raise();
    QmlWidget::showEvent(e);
    place();
}

// Goes through global coordinates, as button and box need not share a parent. With a 44 by 44
// button at (800, 300) in the holder and a box of 200 by 300, the box goes to x = 800 - 200 - 12 =
// 588, y = 300 + 22 - 150 = 172; when vertical, to x = 800 + 22 - 100 = 722, y = 300 + 44 + 12 =
// 356.
void BoxView::place() {
    QWidget* holder = parentWidget();
    if (!m_button || !holder) return;
    const QPoint pos = holder->mapFromGlobal(m_button->mapToGlobal(QPoint(0, 0)));
    if (!m_vertical) {
        move(pos.x() - width() - kButtonGap, pos.y() + m_button->height() / 2 - height() / 2);
    } else {
        move(pos.x() + m_button->width() / 2 - width() / 2, pos.y() + m_button->height() + kButtonGap);
    }
}

void BoxView::enterEvent(QEvent* e) {
    m_hideTimer.stop();
    QmlWidget::enterEvent(e);
}

void BoxView::leaveEvent(QEvent* e) {
    m_hideTimer.start();
    QmlWidget::leaveEvent(e);
}

void BoxView::tabletEvent(QTabletEvent* e) {
    // Left unhandled, the pen's events come back as mouse events, which the QML items understand.
    e->ignore();
}

bool BoxView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_button && m_button->property("box").toBool()) {
        if (e->type() == QEvent::Enter) {
            show();
            m_hideTimer.stop();
        } else if (e->type() == QEvent::Leave) {
            m_hideTimer.stop();
            m_hideTimer.start();
        }
    }
    return QmlWidget::eventFilter(watched, e);
}

}  // namespace Lyn
