#pragma once

// Pairs boards of one process in the room's place: the graph records a board's event handler sent
// through the facade reach the others as the room delivers them (segments widened with the writer's
// uid), through their own event handlers, with the process-wide local view size switched to each
// receiver's in turn.
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <functional>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingData.h"

namespace BoardTest {

class BoardRelay : public QObject {
public:
    // Every board's local view size is its own widget size.
    void link(Lyn::BoardView* from, const QList<Lyn::BoardView*>& to);

    static void useLocalSize(Lyn::BoardView* view);
    // Hands on what the linked boards sent without a signal of their scenes (undo and redo of strokes).
    void flush();

    // The media entries one board's event handler writes and deletes reach another board's event handler
    // as live room entries; the creator is the room's sender as the receiver knows it.
    void linkMedia(Lyn::BoardView* from, Lyn::BoardView* to, quint32 creatorOnReceiver);

    // The same for the picture entries.
    void linkPictures(Lyn::BoardView* from, Lyn::BoardView* to, quint32 creatorOnReceiver);

    int segmentsRelayed = 0;
    int erasesRelayed = 0;
    // Per media record: "<type>:<key>:<object id>" with types 5 audio, 6 video, 7 player.
    QStringList mediaRelayed;
    // Per picture record: "<object id>" when written, "removed:<object id>" when deleted.
    QStringList picturesRelayed;

private:
    QList<std::function<void()>> m_forwards;
    // The facade's graph records already handed on.
    size_t m_seen = 0;
    // The facade's calls already looked at for media entries.
    size_t m_seenEntries = 0;
    // ... and for picture entries.
    size_t m_seenPictureEntries = 0;
};

}  // namespace BoardTest
