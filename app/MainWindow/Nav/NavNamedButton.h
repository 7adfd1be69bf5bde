#pragma once

#include <QPushButton>

namespace Lyn {

// The pages and the menu of the navigation bar; a page's value is its index in the content area.
enum NavType : int {
    NavSchedule = 0,
    NavHistory = 1,
    NavICloud = 2,
    NavDev = 3,
    NavMenu = 4,
};

// One button of the navigation bar; its pictures come from the style sheet by object name.
class NavNamedButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int kWidth = 130;
    static constexpr int kHeight = 30;

    NavNamedButton(NavType type, QWidget* parent);

    NavType type() const { return m_type; }
    static QString objectNameOf(NavType type);

signals:
    void clicked(Lyn::NavNamedButton* self);

private:
    NavType m_type;
};

}  // namespace Lyn
