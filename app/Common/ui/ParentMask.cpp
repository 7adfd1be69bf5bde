#include "Common/ui/ParentMask.h"

#include <QEvent>
#include <QFrame>
#include <QLayout>

namespace Lyn {

ParentMask::ParentMask(QWidget* parent) {
    // Without a parent there is nothing to darken, and a parentless frame would be a black window.
    if (!parent) return;
    m_frame = new QFrame(parent);
    m_frame->setObjectName(QString::fromLatin1(kObjectName));
    m_frame->setGeometry(coverRect(parent));
    m_frame->hide();
    parent->installEventFilter(this);
}

ParentMask::~ParentMask() { delete m_frame.data(); }

QRect ParentMask::coverRect(const QWidget* parent) {
    if (!parent) return QRect();
    if (const QLayout* layout = parent->layout()) {
        const QMargins m = layout->contentsMargins();
        return QRect(QPoint(m.left(), m.top()),
                     QPoint(parent->width() - 1 - m.right(), parent->height() - 1 - m.bottom()));
    }
    return parent->rect();
}

void ParentMask::setVisible(bool visible) {
    if (!m_frame) return;
    // A mask taken out of its parent has nothing to darken: shown, it would be a dark window of its own.
    m_frame->setVisible(visible && m_frame->parentWidget() != nullptr);
}

void ParentMask::setRect(const QRect& rect) {
    m_followParent = false;
    if (m_frame) m_frame->setGeometry(rect);
}

void ParentMask::moveToParent(QWidget* parent) {
    if (!m_frame) return;
    if (QWidget* old = m_frame->parentWidget()) old->removeEventFilter(this);
    const bool shown = m_frame->isVisible();
    m_frame->setParent(parent);
    if (parent) {
        parent->installEventFilter(this);
        m_frame->resize(parent->size());
        // Re-parenting hides a widget; a mask that was showing goes on darkening its new parent.
        m_frame->setVisible(shown);
    } else {
        m_frame->hide();
    }
}

bool ParentMask::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && m_followParent && m_frame && watched == m_frame->parentWidget()) {
        m_frame->setGeometry(coverRect(m_frame->parentWidget()));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace Lyn
