#include "MainWindow/Nav/NavNamedButton.h"

namespace Lyn {

NavNamedButton::NavNamedButton(NavType type, QWidget* parent) : QPushButton(parent), m_type(type) {
    setObjectName(objectNameOf(type));
    setFixedSize(kWidth, kHeight);
    setCheckable(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] { emit clicked(this); });
}

QString NavNamedButton::objectNameOf(NavType type) {
    switch (type) {
        case NavSchedule: return QStringLiteral("NavWidget_schedule");
        case NavHistory: return QStringLiteral("NavWidget_history");
        case NavICloud: return QStringLiteral("NavWidget_icloud");
        case NavDev: return QStringLiteral("NavWidget_dev");
        case NavMenu: return QStringLiteral("NavWidget_menu");
    }
    return QString();
}

}  // namespace Lyn
