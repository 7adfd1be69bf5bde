#pragma once

#include <QWidget>

namespace Lyn {

// The contest panel over the canvas. So far the signals the canvas stacks the tab bar by; the contest
// issue gives it its progress and team views.
class PKMainWidget : public QWidget {
    Q_OBJECT
public:
    explicit PKMainWidget(QWidget* parent);

signals:
    void clicked();
    void signalOnToggleOut();
    void signalOnToggleIn();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace Lyn
