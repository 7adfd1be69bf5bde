/*
 * Shows a member's praise count at the top right and forwards a praise to PUserManager by uid;
 * praise() itself leaves both counters alone.
 */
#include "Common/Camera/PeerPraiseView.h"

#include <QLabel>

#include "model/user/PUserManager.h"

namespace Lyn {

PeerPraiseView::PeerPraiseView(unsigned int uid, QWidget* parent) : QWidget(parent), m_uid(uid) {
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("PeerPraiseCountLabel"));
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_countLabel->hide();
}

void PeerPraiseView::praise() { PUserManager::getInstance()->praiseUser(m_uid); }

void PeerPraiseView::setPraised() { ++m_praised; }

QString PeerPraiseView::countText() const { return QStringLiteral("\u00d7%1").arg(m_count); }

void PeerPraiseView::setPraiseCount(int count) {
    m_count = count;
    if (!m_countLabel) return;
    m_countLabel->setText(countText());
    // A count of zero hides the label.
    m_countLabel->setVisible(count > 0);
}

void PeerPraiseView::resizeEvent(QResizeEvent* event) {
    // Right-aligned text ends 6 pixels from the edge: a 160-pixel view gives a label 154 wide.
    if (m_countLabel) m_countLabel->setGeometry(0, 4, width() - 6, 16);
    QWidget::resizeEvent(event);
}

}  // namespace Lyn
