#pragma once

#include <QLabel>

namespace Lyn {

// A label that emits clicked() on a left-button release.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace Lyn
