#pragma once

#include <QLabel>

namespace Lyn {

// A label that plays its animated picture only while it is visible. The movie stays its owner's.
class MovieLabel : public QLabel {
public:
    explicit MovieLabel(QWidget* parent = nullptr);

    void setAutoStartDisabled() { m_autoStart = false; }
    void startMovie();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool m_autoStart = true;
};

}  // namespace Lyn
