#pragma once

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QPointer>

#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipAnimationSequence.h"

class QScrollArea;
class QVBoxLayout;
class PGiveLikesTipWidget;

// The column of likes toasts above the classroom's bottom bar: newest on top, growing upwards from its
// anchor, one toast animation at a time. It closes itself when its last toast has gone; the canvas
// shows it again with the next like. GUI thread only.
class PGiveLikesView : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSpacing = 10;
    // The column's right edge lies this far right of the anchor, its bottom edge kAnchorGap above it.
    static constexpr int kAnchorRightOverhang = 30;
    static constexpr int kAnchorGap = 10;

    explicit PGiveLikesView(QWidget* parent);
    ~PGiveLikesView() override;

    void addGiveLikeTipWidget(uint uid);
    void adjustPos(QPoint anchor);

    QList<PGiveLikesTipWidget*> tips() const { return m_tips; }
    QPoint anchor() const { return m_anchor; }
    PGiveLikesTipAnimationSequence* sequence() const { return m_sequence; }
    // Tests shorten the toasts' display time; the program keeps the toasts' own.
    void setTipDisplayMs(int ms) { m_tipDisplayMs = ms; }

public slots:
    void onItemApplyAnimation(PGiveLikesTipWidget* item);
    void clearAll();

private:
    void createGiveLikesTip(uint uid);
    void onTipDestroyed(PGiveLikesTipWidget* tip);
    void ResizeOnItemAdded();
    void placeAtAnchor();

    QScrollArea* m_scrollArea = nullptr;
    QFrame* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<PGiveLikesTipWidget*> m_tips;  // in the order added; shown newest first
    QPointer<PGiveLikesTipAnimationSequence> m_sequence;
    QPoint m_anchor;
    int m_tipDisplayMs = -1;  // the toasts' own time
};
