#pragma once

#include <QPushButton>

namespace Lyn {

// A push button of the classroom's main tool bar. A faded button is drawn half transparent and lets the
// pointer through to what lies below; it is faded exactly while it has a graphics effect.
class MainToolbarButton : public QPushButton {
    Q_OBJECT
public:
    explicit MainToolbarButton(QWidget* parent);

    void setFaded(bool faded);
    bool isFaded() const;
};

}  // namespace Lyn
