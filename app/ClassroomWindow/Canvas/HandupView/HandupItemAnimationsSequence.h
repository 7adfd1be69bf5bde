#pragma once

#include <QList>
#include <QObject>
#include <QSet>

namespace Lyn {

class HandupItem;
class HandupView;

// Makes the rows of one hand-up panel animate one at a time, in the order they asked; while locked
// (the pointer is over the panel) collapses are held back and only fade-ins play.
class HandupItemAnimationsSequence : public QObject {
    Q_OBJECT
public:
    explicit HandupItemAnimationsSequence(HandupView* view);

    void enqueue(HandupItem* item);
    bool isShouldDirectPlay(const HandupItem* item) const;
    void lockAllHideAnimation() { m_locked = true; }
    void clear();
    bool isLocked() const { return m_locked; }
    QList<HandupItem*> queue() const { return m_queue; }

public slots:
    void onItemPlayFinished(HandupItem* item);

private:
    void removeItem(HandupItem* item);
    void playNext();
    void playNextShowAnimation();

    QList<HandupItem*> m_queue;
    QSet<HandupItem*> m_members;
    bool m_locked = false;
};

}  // namespace Lyn
