#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QSharedPointer>
#include <QSize>

class QEvent;
class QMouseEvent;
class QTableView;
class QWidget;

namespace Lyn {

// The cloud file service's reply to a file operation; only carried through here, never read.
struct FSCommonResponse;

// Turns a left press and move on a table's viewport into dragging a row onto another row, from plain
// mouse events (no Qt drag and drop): a floating frame follows the mouse once it has moved far enough
// and a release over a different index reports the drop. Derived classes decide which rows may move,
// what the frame shows and what a drop does. The owner installs the delegate as event filter on the
// view's viewport.
class TableDragDelegate : public QObject {
    Q_OBJECT
public:
    // A press becomes a drag once the mouse has moved more than this in either axis.
    static constexpr int kDragThresholdPx = 5;

    explicit TableDragDelegate(QTableView* view);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QModelIndex pressedIndex() const { return m_pressedIndex; }
    QPoint pressPoint() const { return m_pressPoint; }
    QWidget* displayFrame() const { return m_displayFrame; }

signals:
    void dragDone(QSharedPointer<Lyn::FSCommonResponse> response);
    void dragFailed();

public slots:
    void procMouseEntered(QModelIndex index);

protected:
    virtual void createDisplayFrame() = 0;
    virtual void setDisplayFrame() = 0;
    virtual void updateDisplayFrame(const QModelIndex& index) = 0;
    virtual bool isValidMove(const QPoint& pos) const;
    virtual QSize iconSize() const = 0;
    virtual void onMouseRelease(QModelIndex target) = 0;
    virtual bool canMove(const QModelIndex& index) const = 0;

    void procMousePressEvent(QMouseEvent* event);
    void procMouseMoveEvent(QMouseEvent* event);
    void procMouseReleaseEvent(QMouseEvent* event);

    QModelIndex m_pressedIndex;
    // Created by the derived class in createDisplayFrame and owned by it (or by its parent widget).
    QWidget* m_displayFrame = nullptr;
    QTableView* m_view = nullptr;
    QPoint m_pressPoint;

private:
    // Compared with, never used: the view's viewport may already be gone while the view is destroyed.
    const QObject* m_viewport = nullptr;
};

}  // namespace Lyn
