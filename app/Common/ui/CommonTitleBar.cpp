#include "Common/ui/CommonTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Lyn {

CommonTitleBar::CommonTitleBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("CommonTitleBar"));
    setFixedHeight(kHeight);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("CommonTitleBarLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
}

void CommonTitleBar::SetTitle(const QString& title) {
    m_titleLabel->setText(title);
    m_titleLabel->adjustSize();
}

void CommonTitleBar::SetTitleObjectName(const QString& name) { m_titleLabel->setObjectName(name); }

void CommonTitleBar::resizeEvent(QResizeEvent*) {
    m_titleLabel->move(width() / 2 - m_titleLabel->width() / 2, height() / 2 - m_titleLabel->height() / 2);
}

}  // namespace Lyn
