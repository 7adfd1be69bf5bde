#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class QVBoxLayout;

namespace Lyn {

class HandupItem;
class HandupItemAnimationsSequence;

// The hand-up panel, as far as its rows' animations go: rows are queued for their fade-ins and
// collapses, collapses wait while the pointer is over the panel. The list's content and placement come
// with the hand-up list itself.
class HandupView : public QFrame {
    Q_OBJECT
public:
    explicit HandupView(QWidget* parent = nullptr);

    void addItem(HandupItem* item);
    void removeAllItems();
    HandupItemAnimationsSequence* sequence() const { return m_sequence; }
    QList<QPointer<HandupItem>> items() const { return m_items; }

protected:
    void enterEvent(QEvent* event) override;

private:
    void onApplyAnimation(HandupItem* item);

    HandupItemAnimationsSequence* m_sequence = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QList<QPointer<HandupItem>> m_items;
};

}  // namespace Lyn
