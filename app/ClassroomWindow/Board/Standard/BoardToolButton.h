#pragma once

#include <QString>
#include <functional>

namespace Lyn {

// One button of an item's tool bar; the skin picks its pictures by the object name.
struct BoardToolButton {
    QString objectName;
    QString toolTip;
    std::function<void()> action;
};

}  // namespace Lyn
