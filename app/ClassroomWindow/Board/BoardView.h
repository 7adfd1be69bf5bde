#pragma once

#include <QColor>
#include <QGraphicsView>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "ClassroomWindow/Board/BoardAction.h"
#include "ClassroomWindow/Board/BoardOffset.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Handler/BoardSyncType.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"

namespace Lyn {

class BoardEventHandler;
class BoardSyncEvent;
class PenEvent;

// The view of one board: owns the board's scene and event handler, registers the board under its
// id, turns the tool into a cursor, turns tablet input into mouse input and offsets pen samples by
// the scroll. Everything outside reaches a board through it. The scrolling, paged and PDF boards
// define how scene points and (page, offset) positions convert.
class BoardView : public QGraphicsView {
    Q_OBJECT

public:
    BoardView(bool mousePassThrough, const QColor& color, QWidget* parent = nullptr);
    ~BoardView() override;

    static void setOpenGLRendering(bool on) { m_openGLRendering = on; }

    void setId(short id);
    short getId() const { return m_id; }

    virtual void setAllOperable(bool operable);
    virtual void setPenOperable(bool operable);
    virtual bool isReady() const;
    virtual QPointF convertOffsetToPosition(const BoardOffset& offset) const = 0;
    virtual BoardOffset convertPositionToOffset(const QPointF& position, int page) const = 0;
    void SetSlideOperable(bool operable);

    BoardScene* getScene() const { return m_scene; }
    BoardEventHandler* getEventHandler() const { return m_eventHandler; }
    void setSqueezable(bool squeezable);
    void squeeze();
    void unsqueeze();
    void DoReplayPause(bool pause);
    void SetSpeed(float speed);
    BoardAction getAction() const;
    void setAction(BoardAction action);
    int addPicture(const QString& pathOrUrl);
    void addMultimedia(BoardMultimedia kind, const QString& path, const QString& name);
    void updateLocalPicture(int id, const QString& path);
    void handlePenEvent(const PenEvent* event);

    void handleGraphEvent(const GraphEvent* event);
    void handleBoardSyncEvent(BoardSyncType type, unsigned key, const BoardSyncEvent* event);
    void handleWritingWriteEvent(const GraphWritingWriteEvent* event);
    void handleWritingWriteEvent(const QList<GraphWritingWriteEvent>& events);
    void doUndoRequested(bool undo);
    bool canUndo() const;
    bool canRedo() const;
    int doSaveDataToFile(const QString& path);
    int doLoadDataFromFile(const QString& path, bool flag);

    // A ratio of about 0 or below is no page shape: the board takes 16:9.
    void setPageDetail(int count, double ratio);
    int getPageCount() const { return m_pageCount; }
    double getPageRatio() const { return m_pageRatio; }
    void adjustSize(const QSize& size);

    QPoint getViewportOffset() const;
    QSize getViewportSize() const;
    QRect getViewportRect() const;
    int getHorizontalScrollBarPosition() const;
    int getVerticalScrollBarPosition() const;
    void setHorizontalScrollBarPosition(int position);
    void setVerticalScrollBarPosition(int position);
    void setScrollBarEnabled(bool enabled);

    // The board's background colour from the course's board setting, mapped by the skin.
    static QColor getBackgroundColor();

signals:
    void ready();
    void yOffsetChanged(int offset);
    void snapshotToBeUploaded(int id, const QString& icon);
    void sigCanRedoChanged(bool canRedo);
    void sigCanUndoChanged(bool canUndo);

public slots:
    void activate();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Out of sight, the board keeps no sheet of device pixels: they are made again when needed.
    void hideEvent(QHideEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

    void setCursorFromAction(BoardAction action);
    bool isAllOperable() const { return m_allOperable; }
    bool isPenOperable() const { return m_penOperable; }
    bool isSlideOperable() const { return m_slideOperable; }

private:
    void updateScrollBarsEnabled();

    qint16 m_id = 0;
    int m_pageCount = 0;
    double m_pageRatio = 0;
    bool m_allOperable = true;
    bool m_penOperable = true;
    bool m_slideOperable = false;
    const bool m_mousePassThrough;
    QPoint m_lastTabletPos;
    BoardScene* m_scene = nullptr;
    BoardEventHandler* m_eventHandler = nullptr;

    static bool m_openGLRendering;
};

}  // namespace Lyn
