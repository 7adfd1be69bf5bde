/*
 * Stacks two buttons of the same size in one place and keeps one of them visible; a click emits
 * the choice and then swaps them.
 */
#include "Common/Camera/VideoHideBtn.h"

#include <QPushButton>

#include "Base/Locale.h"

namespace Lyn {

namespace {
constexpr int kSide = 24;
}

VideoHideBtn::VideoHideBtn(QWidget* parent) : QFrame(parent) {
    setFixedSize(kSide, kSide);
    m_hide = new QPushButton(this);
    m_hide->setObjectName(QStringLiteral("VideoHideBtn"));
    m_hide->setFixedSize(kSide, kSide);
    m_hide->setToolTip(Locale::Text("IDS_HIDE_HEAD"));
    m_show = new QPushButton(this);
    m_show->setObjectName(QStringLiteral("VideoShowBtn"));
    m_show->setFixedSize(kSide, kSide);
    m_show->setToolTip(Locale::Text("IDS_DISPLAY_HEAD"));
    // Made later, this button would lie on top of the other, so it starts hidden: the heads count
    // as shown at first.
    m_show->hide();
    connect(m_hide, &QPushButton::clicked, this, [this] {
        emit signal_hideClicked(true);
        m_hide->hide();
        m_show->show();
    });
    connect(m_show, &QPushButton::clicked, this, [this] {
        emit signal_hideClicked(false);
        m_show->hide();
        m_hide->show();
    });
}

}  // namespace Lyn
