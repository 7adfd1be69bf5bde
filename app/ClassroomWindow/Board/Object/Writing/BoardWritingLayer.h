#pragma once

#include <QHash>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <memory>
#include <vector>

#include "ClassroomWindow/Board/IBoardMouseEventHandler.h"
#include "ClassroomWindow/Board/IBoardPenEventHandler.h"
#include "ClassroomWindow/Board/Layer/BoardLayer.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingData.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingSheet.h"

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
//
// The layer draws its strokes itself, from a sheet of device-pixel images (BoardWritingSheet): the
// strokes are items without contents of their own, and a repaint copies what it shows of them instead
// of drawing each one. A stroke tells the layer when its look changes; the layer marks its old and new
// place on the sheet once per turn of the event loop and asks the view to repaint there.
class BoardWritingLayer : public BoardLayer, public IBoardPenEventHandler, public IBoardMouseEventHandler {
    Q_OBJECT

public:
    explicit BoardWritingLayer(BoardScene* scene);
    ~BoardWritingLayer() override;

    void fit() override;
    // Releases the sheets (squeezeSheets).
    void squeeze() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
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

    // From the strokes: one changed its look (outline, pen, place, selection, opacity, visibility), or
    // left the layer (its pixels were within the area, layer units).
    void strokeChanged(BoardAbstractWritingUnit* unit);
    void strokeLeft(BoardAbstractWritingUnit* unit, const QRectF& area);
    // Lives as long as the layer can be told of its strokes: strokes going away after the layer's own
    // end (the layer deletes its children last) find it expired.
    std::weak_ptr<BoardWritingSheet> sheetToken() const { return m_sheet; }
    const BoardWritingSheet& getSheet() const { return *m_sheet; }
    // Drops the sheet's images (their memory goes): the next repaint draws every shown stroke again.
    void resetSheet();
    // The board went out of sight (squeezed or hidden): the sheet's images and the canvas's sheet go, to
    // be made again by the next repaint and the next stroke.
    void squeezeSheets();
    // A moved stroke is being written again (through the mouse path).
    bool isRestoring() const { return m_restoring; }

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
    // Marks the changed strokes' places on the sheet and asks the view to repaint them.
    void flushStrokes();
    // Draws every shown stroke meeting a target's area on its painter, in stacking order.
    void drawStrokes(std::vector<BoardWritingSheet::Target>& targets, QWidget* widget, bool onSheet);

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

    std::shared_ptr<BoardWritingSheet> m_sheet;
    // Strokes whose look changed since the last flush, each once.
    QVector<BoardAbstractWritingUnit*> m_changedStrokes;
    bool m_flushQueued = false;
    // Where strokes reached beyond the layer's own rectangle (layer units): the layer paints there too.
    QRectF m_strokeExtent;

    static int m_recognizeIntervalOverride;
};

}  // namespace Lyn
