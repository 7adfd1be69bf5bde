#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

#include "ClassroomWindow/Canvas/Gadgets/GadgetsId.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsPosition.h"
#include "Common/Qml/QmlWidget.h"

namespace Lyn {

// Base of the gadget windows: a QML view on the classroom canvas whose root is the common frame
// "Gadgets/GadgetView.qml". It gives every gadget its show, close (the teacher's) and hide (everybody
// else's) animations, the shake, dragging inside the canvas, the owner and observer modes, the first
// placement and the rule that tells a click from a drag. A window deletes itself after its close or
// hide animation.
class GadgetsView : public QmlWidget {
    Q_OBJECT
public:
    // A release this close (|dx| + |dy| in pixels) to where the drag began is still a click.
    static constexpr int kClickSlopPx = 10;
    // First placement of the top-left gadgets: an owner's window leaves room for the canvas's tab bar.
    static constexpr int kTopLeftMarginX = 15;
    static constexpr int kTopLeftOwnerY = 35;
    static constexpr int kTopLeftOtherY = 15;

    GadgetsView(GadgetsId id, GadgetsPosition position, const QString& qmlPath, QWidget* parent);
    ~GadgetsView() override;

    // The QML root's animations; show() also shows the widget, close() ends in its deletion.
    void show();
    void close();
    void shake();

    GadgetsId getId() const { return m_id; }
    GadgetsPosition getPosition() const { return m_position; }
    bool isOwner() const;
    bool isObserver() const;
    void setOwner(bool owner);
    // An observer's window takes no input in QML; it can still be dragged.
    void setObserver(bool observer);
    // Whether the last release ended a click rather than a drag of the window.
    bool isValidClicking() const;
    QPoint dragBeginPosition() const { return m_dragBegin; }
    QPoint dragFinishPosition() const { return m_dragFinish; }

public slots:
    void onAboutToShow();
    void onAboutToClose();
    void onAboutToDestroy();
    void onDragging(int dx, int dy);
    void onDragBegun(int x, int y);
    void onDragFinished(int x, int y);

signals:
    // The show animation has started.
    void shown();
    // The close button was clicked (the window stays until close()).
    void closed();

protected:
    // Connects signal (a normalised signature such as "clicked()") of the QML object named objectName
    // (RootObject: the root) to the method slot of receiver; false when either is missing.
    bool connectQmlSignal(const QString& objectName, const char* signal, QObject* receiver, const char* slot);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeFirst();

    bool m_firstShow = true;
    std::unique_ptr<QPoint> m_observerDragOffset;  // while an observer drags the window
    QPoint m_dragBegin;
    QPoint m_dragFinish;
    GadgetsId m_id;
    GadgetsPosition m_position;
};

}  // namespace Lyn
