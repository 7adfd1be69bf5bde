/*
 * Builds a one-label frame, centres it in its parent and hides it again from a one-shot timer. The
 * time runs from construction, not from show(). Toasts made by the two static functions also
 * delete themselves at the timeout, so callers must not keep the returned pointer beyond it.
 */
#include "Common/ui/ToastWidget.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "Common/Log/RuvLog.h"

namespace Lyn {

ToastWidget::ToastWidget(QWidget* parent, const QString& text, int displayMs, bool deleteWhenDone)
    : QFrame(parent), m_displayMs(displayMs), m_deleteWhenDone(deleteWhenDone) {
    setObjectName(QStringLiteral("ToastWidget"));
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("ToastWidgetLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(m_label);
    // Has to come before the centring below, which reads width() and height().
    updateFixedSize();
    // One timeout per show: a kept toast that its owner shows again is not hidden by a stale tick.
    m_displayTimer = new QTimer(this);
    m_displayTimer->setSingleShot(true);
    m_displayTimer->setInterval(displayMs);
    connect(m_displayTimer, &QTimer::timeout, this, &ToastWidget::OnDisplayTimer);
    m_displayTimer->start();
    if (!parent) {
        RUV_LOG_WARNING(QStringLiteral("ToastWidget without parent"));
        return;
    }
    const int dx = parent->width() - width();
    const int dy = parent->height() - height();
    // Never negative: a toast wider than its parent starts at the left edge. With a 400 wide
    // parent and a 120 wide toast, dx is 280 and x is 140; a dx of -1 divides to 0.
    const int x = dx < -1 ? 0 : dx / 2;
    const int y = dy < -1 ? 0 : dy / 2;
    move(x, y);
}

ToastWidget::~ToastWidget() {
    if (m_displayTimer->isActive()) m_displayTimer->stop();
}

void ToastWidget::updateFixedSize() { setFixedSize(m_label->sizeHint().width() + kExtraWidth, kHeight); }

void ToastWidget::SetText(const QString& text) {
    m_label->setText(text);
    updateFixedSize();
}

void ToastWidget::OnDisplayTimer() {
    hide();
    if (m_deleteWhenDone) {
        setParent(nullptr);
        // Deferred because this slot runs inside the timeout signal of a timer that the toast
        // itself owns.
        deleteLater();
    }
}

ToastWidget* ToastWidget::Display(QWidget* parent, const QString& text, int displayMs) {
    if (!parent) {
        RUV_LOG_WARNING(QStringLiteral("ToastWidget::Display without parent"));
        return nullptr;
    }
    auto* toast = new ToastWidget(parent, text, displayMs, true);
    toast->show();
    return toast;
}

ToastWidget* ToastWidget::Display2(QWidget* parent, const QString& text, int top, int displayMs) {
    if (!parent) {
        RUV_LOG_WARNING(QStringLiteral("ToastWidget::Display2 without parent"));
        return nullptr;
    }
    auto* toast = new ToastWidget(parent, text, displayMs, true);
    // Keeps the centred x from the constructor and replaces only y, before the first show.
    toast->move(toast->x(), top);
    toast->show();
    return toast;
}

}  // namespace Lyn
