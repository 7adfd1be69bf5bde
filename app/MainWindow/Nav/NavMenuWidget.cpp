#include "MainWindow/Nav/NavMenuWidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"

namespace Lyn {

NavMenuWidget::NavMenuWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("NavMenuWidget"));
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* inner = new QFrame(this);
    inner->setObjectName(QStringLiteral("NavMenuWidget_internal"));
    inner->setFixedSize(110, 114);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(inner, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    auto makeButton = [inner, column](const char* key) {
        auto* button = new QPushButton(Locale::Text(key), inner);
        button->setObjectName(QStringLiteral("NavMenuWidget_btn"));
        button->setFixedSize(96, 30);
        button->setCursor(Qt::PointingHandCursor);
        button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        column->addWidget(button, 0, Qt::AlignHCenter);
        return button;
    };
    m_clearCacheBtn = makeButton("IDS_CLEAR_CACHE");
    m_aboutBtn = makeButton("IDS_ABOUT_US");
    m_quitBtn = makeButton("IDS_QUIT_ACCOUNT");
    column->addStretch();
}

void NavMenuWidget::setClearCacheBtnEnabled(bool enabled) { m_clearCacheBtn->setEnabled(enabled); }

void NavMenuWidget::closeEvent(QCloseEvent* event) {
    emit sigCloseMenu();
    QFrame::closeEvent(event);
}

}  // namespace Lyn
