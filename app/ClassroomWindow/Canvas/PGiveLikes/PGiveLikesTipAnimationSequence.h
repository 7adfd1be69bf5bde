#pragma once

#include <QList>
#include <QObject>
#include <QSet>

class PGiveLikesTipWidget;

// The likes column's animation queue: one toast animation at a time, in the order they were asked
// for. A toast leaves the queue when its animation has played or when it is destroyed.
class PGiveLikesTipAnimationSequence : public QObject {
    Q_OBJECT
public:
    explicit PGiveLikesTipAnimationSequence(QObject* parent = nullptr);

    void enqueue(PGiveLikesTipWidget* tip);
    void playNext();
    void removeItem(PGiveLikesTipWidget* tip);
    void clear();

    QList<PGiveLikesTipWidget*> queued() const { return m_queue; }

public slots:
    void onItemPlayFinished(PGiveLikesTipWidget* tip);

private:
    QList<PGiveLikesTipWidget*> m_queue;  // arrival order; the head's animation is the one playing
    QSet<PGiveLikesTipWidget*> m_queued;
};
