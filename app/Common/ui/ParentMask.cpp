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
    if (m_frame) m_frame->setVisible(visible);
}

void ParentMask::setRect(const QRect& rect) {
    m_followParent = false;
    if (m_frame) m_frame->setGeometry(rect);
}

void ParentMask::moveToParent(QWidget* parent) {
    if (!m_frame) return;
    if (QWidget* old = m_frame->parentWidget()) old->removeEventFilter(this);
    m_frame->setParent(parent);
    if (parent) {
        parent->installEventFilter(this);
        m_frame->resize(parent->size());
    }
}

bool ParentMask::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && m_followParent && m_frame && watched == m_frame->parentWidget()) {
        m_frame->setGeometry(coverRect(m_frame->parentWidget()));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace Lyn
