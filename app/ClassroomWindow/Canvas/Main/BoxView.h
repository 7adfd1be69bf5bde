#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include "Common/Qml/QmlWidget.h"

namespace Lyn {

// A QML panel that pops up beside a button of the main drawing toolbar while the pointer rests on the
// button or on the panel, and goes 250 ms after the pointer has left both. It lies in the class window
// above the canvas. The toolbar reads the choices from the kinds' signals; the box changes no board state.
class BoxView : public QmlWidget {
    Q_OBJECT
public:
    static constexpr int kHideDelayMs = 250;
    // Gap between the button and the box's arrow.
    static constexpr int kButtonGap = 12;

    // qmlName is relative to the QML resource root; button may be null (a box without a button).
    BoxView(const QString& qmlName, QWidget* button, QWidget* parent);

    void setBoard(int board);
    void setVertical(bool vertical);
    void setMinimal(bool minimal);
    void setSaveDataEnable(bool enable);
    // Back to the default selection of every group; emits no choice.
    void reset();
    QWidget* getButton() const { return m_button; }
    bool isVertical() const { return m_vertical; }

    void initTimer();
    void initEvents();
    // The hide delay (tests shorten it).
    void setHideDelay(int ms) { m_hideTimer.setInterval(ms); }
    // Whether the pointer has left and the box is waiting out the hide delay.
    bool isHidePending() const { return m_hideTimer.isActive(); }

protected:
    void showEvent(QShowEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void tabletEvent(QTabletEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    // A QML root property by name; nothing without a root object.
    void writeRoot(const char* property, const QVariant& value);
    // Connects a signal of the QML root object to a signal or slot of this box; nothing without a root.
    void connectRoot(const char* qmlSignal, const char* member);

private:
    void place();

    bool m_vertical = false;
    QTimer m_hideTimer;
    QPointer<QWidget> m_button;
};

}  // namespace Lyn
