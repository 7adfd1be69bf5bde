/*
 * Holds one label whose object name acts as the style sheet selector for its picture.
 */
#include "Common/Camera/PeerIconView.h"

#include <QLabel>
#include <QStyle>

namespace Lyn {

PeerIconView::PeerIconView(const QSize& size, QWidget* parent) : QWidget(parent) {
    m_label = new QLabel(this);
    setFixedSize(size);
    m_label->setFixedSize(size);
}

void PeerIconView::setName(const QString& name) {
    if (m_label) m_label->setObjectName(name);
}

void PeerIconView::updateName(const QString& name) {
    if (!m_label) return;
    m_label->setObjectName(name);
    // Style sheet rules are matched when a widget is polished, so a new name alone would keep the
    // old picture.
    style()->unpolish(m_label);
    style()->polish(m_label);
    update();
}

QString PeerIconView::name() const { return m_label ? m_label->objectName() : QString(); }

}  // namespace Lyn
