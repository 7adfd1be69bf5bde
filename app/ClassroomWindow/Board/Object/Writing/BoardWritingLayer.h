#pragma once

#include <QHash>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <memory>

#include "ClassroomWindow/Board/IBoardMouseEventHandler.h"
#include "ClassroomWindow/Board/IBoardPenEventHandler.h"
#include "ClassroomWindow/Board/Layer/BoardLayer.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingData.h"

class QTimer;

namespace Lyn {

class BoardAbstractWritingUnit;
class BoardWritingCanvas;
class Recognizer;

// The layer of every freehand stroke, local and remote. Pen samples grow a plain stroke segment by
// segment; a mouse stroke is drawn live on the canvas and built once on release. Every drawn segment,
// finished stroke and removed stroke is announced for the room; remote segments come back through
// addData and remote erases through removeUnit. A stroke held still is replaced by the shape it
// resembles.
class BoardWritingLayer : public BoardLayer, public IBoardPenEventHandler, public IBoardMouseEventHandler {
    Q_OBJECT

public:
    explicit BoardWritingLayer(BoardScene* scene);
    ~BoardWritingLayer() override;

    void fit() override;
    void setAllOperable(bool operable) override;
    void setPenOperable(bool operable) override;
    bool removeUnit(quint64 uniqueId, bool quiet, bool isGroup) override;

    void handlePenEvent(const PenEvent* event) override;
    void handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    // The writing tool was chosen, or left.
    void prepare();
    void unprepare();
    bool isPrepared() const { return m_prepared; }

    // The eraser at a scene point: every editable stroke crossing the 25 x 25 square to its lower right.
    void erase(const QPointF& scenePos);
    // A peer's segment (scene coordinates).
    void addData(const BoardWritingData& data);

    BoardAbstractWritingUnit* getActiveUnit() const;
    QPainterPath getActivePath() const;
    BoardWritingCanvas* getCanvas() const { return m_canvas; }
    BoardAbstractWritingUnit* getUnit(quint64 uniqueId) const { return m_units.value(uniqueId, nullptr); }
    int getUnitCount() const { return m_units.size(); }
    QList<BoardAbstractWritingUnit*> getUnits() const { return m_units.values(); }
    bool isRemoved(quint64 uniqueId) const { return m_removedIds.contains(uniqueId); }

    void createRecognizer();
    void destroyRecognizer();
    bool hasRecognizer() const { return m_recognizer != nullptr; }
    QTimer* getRecognizeTimer() const { return m_recognizeTimer.get(); }
    // Tests hold the stroke still for less than the real interval.
    static void setRecognizeIntervalOverride(int ms) { m_recognizeIntervalOverride = ms; }

    void outputWritingImage();

signals:
    void erased(qint64 uniqueId, bool isGroup);
    void writed(const Lyn::BoardWritingData& data);
    void sigWriteFinished(qint64 uniqueId, bool isGroup);

public slots:
    void createCanvas();
    void createRecognizedObject();
    void buildSmoothWritingUnit(const QPainterPath& path);
    void buildSmoothWritingUnit2(const QList<QPointF>& points);
    void doRestRequested(quint64 uniqueId, quint32 unitId, quint32 creatorId, QList<QList<QLineF>> objList,
                         bool need_selected);

private:
    struct RestRequest {
        quint64 uniqueId;
        quint32 unitId;
        quint32 creatorId;
        QList<QList<QLineF>> objList;
        bool needSelected;
    };

    void addUnit(BoardAbstractWritingUnit* unit);
    void restartRecognizeTimer();
    void stopRecognizeTimer();
    void runRestRequest(const RestRequest& request);
    void replayDeferredRests();

    QSet<quint64> m_removedIds;
    std::unique_ptr<QTimer> m_recognizeTimer;
    std::unique_ptr<Recognizer> m_recognizer;
    BoardWritingCanvas* m_canvas = nullptr;
    BoardAbstractWritingUnit* m_penUnit = nullptr;
    BoardAbstractWritingUnit* m_mouseUnit = nullptr;
    QHash<quint64, BoardAbstractWritingUnit*> m_units;
    bool m_restoring = false;
    bool m_prepared = false;
    // Moves of strokes asked for while a pen stroke runs: written again at pen-up.
    QList<RestRequest> m_deferredRests;

    static int m_recognizeIntervalOverride;
};

}  // namespace Lyn
