#include "ClassroomWindow/Board/BoardScene.h"

#include <QGraphicsItem>
#include <QMap>
#include <QPainterPath>
#include <algorithm>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Indicator/BoardMouseIndicator.h"
#include "ClassroomWindow/Board/Indicator/BoardPenIndicator.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Layer/BoardIndicatorLayer.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/IBoardUploadNotifier.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Board/Shape/BoardShapeObject.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

QHash<int, IBoardUploadNotifier*> BoardScene::m_pendingUploadNotifierObjectHash;
int BoardScene::m_pendingUploadNotifierIdSeed = 0;

namespace {

QString debugText(const QObject* object) {
    QString text;
    QDebug(&text) << object;
    return text;
}

}  // namespace

BoardScene::BoardScene(QObject* parent) : QGraphicsScene(parent) {
    qRegisterMetaType<Lyn::BoardWritingData>();
    qRegisterMetaType<Lyn::BoardStandardObject*>();
    // The view gives the real rectangle; until then an explicit one keeps the scene from growing with
    // its items. The board does its own culling (squeezing), so Qt's item index would only cost.
    setSceneRect(0, 0, -1, -1);
    setItemIndexMethod(QGraphicsScene::NoIndex);

    m_objectLayer = new BoardObjectLayer(this);
    m_objectLayer->setZValue(kObjectLayerZ);
    m_writingLayer = new BoardWritingLayer(this);
    m_writingLayer->setZValue(kWritingLayerZ);
    m_boundingLayer = new BoardBoundingLayer(this);
    m_boundingLayer->setZValue(kBoundingLayerZ);
    m_indicatorLayer = new BoardIndicatorLayer(this);
    m_indicatorLayer->setZValue(kIndicatorLayerZ);
    m_multimediaLayer = new BoardMultimediaLayer(this);
    m_multimediaLayer->setZValue(kMultimediaLayerZ);

    m_layers = {m_objectLayer, m_writingLayer, m_indicatorLayer, m_multimediaLayer, m_boundingLayer};
    m_fittedLayers = {m_objectLayer, m_writingLayer, m_multimediaLayer, m_boundingLayer};

    m_penIndicator = new BoardPenIndicator(m_indicatorLayer);
    m_penIndicator->setPos(0, 0);
    m_penIndicator->hide();
    m_mouseIndicator = new BoardMouseIndicator(m_boundingLayer);
    m_mouseIndicator->setPos(0, 0);
    m_mouseIndicator->hide();

    connect(this, &QGraphicsScene::sceneRectChanged, this, &BoardScene::fit);
    if (BoardView* view = getView()) connect(view, &BoardView::yOffsetChanged, this, &BoardScene::onViewportChanged);
    connect(m_writingLayer, &BoardWritingLayer::erased, this, &BoardScene::writingErased);
    connect(m_writingLayer, &BoardWritingLayer::writed, this, &BoardScene::writingWrited);
    connect(m_writingLayer, &BoardWritingLayer::sigWriteFinished, this, &BoardScene::sigWriteFinished);
}

BoardScene::~BoardScene() {
    for (int id : qAsConst(m_ownNotifierIds)) m_pendingUploadNotifierObjectHash.remove(id);
    m_ownNotifierIds.clear();
}

BoardView* BoardScene::getView() const { return qobject_cast<BoardView*>(parent()); }

void BoardScene::setAction(BoardAction action) {
    clean();
    RUV_LOG_INFO(QStringLiteral("m_action=%1").arg(RuvDebugString(static_cast<int>(m_action))) + QStringLiteral(",") +
                 QStringLiteral("action=%1").arg(RuvDebugString(static_cast<int>(action))) + QStringLiteral(",") +
                 QStringLiteral("m_writingLayer=%1").arg(debugText(m_writingLayer)));
    if (action != m_action) {
        if (action == ActionPointer) {
            emit pointerShow();
        } else if (m_action == ActionPointer) {
            emit pointerHide();
        }
        if (m_writingLayer) {
            if (action == ActionWriting) m_writingLayer->prepare();
            if (m_action == ActionWriting) m_writingLayer->unprepare();
        }
    }
    if (action == ActionNone) m_currentHandler = nullptr;
    m_action = action;
}

void BoardScene::setAllOperable(bool operable) {
    for (BoardLayer* layer : qAsConst(m_layers)) layer->setAllOperable(operable);
}

void BoardScene::setPenOperable(bool operable) {
    for (BoardLayer* layer : qAsConst(m_layers)) layer->setPenOperable(operable);
}

void BoardScene::fit() {
    for (BoardLayer* layer : qAsConst(m_fittedLayers)) layer->fit();
}

void BoardScene::clean() {
    clearFocus();
    clearSelection();
    if (focusItem()) setFocusItem(nullptr, Qt::OtherFocusReason);
}

void BoardScene::activate() {
    if (m_multimediaLayer) m_multimediaLayer->activate();
}

void BoardScene::DoReplayPause(bool pause) {
    if (!m_multimediaLayer) {
        RUV_LOG_INFO(QStringLiteral("break on this line"));
        return;
    }
    m_multimediaLayer->DoReplayPause(pause);
}

void BoardScene::SetSpeed(float speed) {
    if (!m_multimediaLayer) {
        RUV_LOG_INFO(QStringLiteral("break on this line"));
        return;
    }
    m_multimediaLayer->SetSpeed(speed);
}

QRectF BoardScene::getSelectionBoundingRect() const {
    QRectF bounds(0, 0, 0, 0);
    bool first = true;
    for (QGraphicsItem* item : selectedItems()) {
        const QRectF placed(item->pos(), item->boundingRect().size());
        bounds = first ? placed : bounds.united(placed);
        first = false;
    }
    return bounds;
}

void BoardScene::squeeze() {
    if (!m_squeezable) return;
    clean();
    for (BoardLayer* layer : qAsConst(m_layers)) layer->squeeze();
    for (const QPointer<BoardLayerObject>& object : qAsConst(m_unsqueezedObjects)) {
        if (object) object->squeeze();
    }
}

void BoardScene::unsqueeze() {
    for (BoardLayer* layer : qAsConst(m_layers)) layer->unsqueeze();
    for (const QPointer<BoardLayerObject>& object : qAsConst(m_unsqueezedObjects)) {
        if (object) object->unsqueeze();
    }
}

void BoardScene::onViewportChanged() {
    BoardView* view = getView();
    if (!view) return;
    const QRectF viewport(view->getViewportRect());
    QHash<BoardLayerObject*, QPointer<BoardLayerObject>> inView;
    for (QGraphicsItem* item : items(viewport, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        auto* object = qobject_cast<BoardLayerObject*>(item->toGraphicsObject());
        if (object && object->isSqueezable()) inView.insert(object, QPointer<BoardLayerObject>(object));
    }
    for (auto it = inView.constBegin(); it != inView.constEnd(); ++it) {
        const auto known = m_unsqueezedObjects.constFind(it.key());
        if (known == m_unsqueezedObjects.constEnd() || known.value().isNull()) it.key()->unsqueeze();
    }
    if (m_squeezable) {
        for (auto it = m_unsqueezedObjects.constBegin(); it != m_unsqueezedObjects.constEnd(); ++it) {
            if (it.value() && !inView.contains(it.key())) it.value()->squeeze();
        }
    }
    m_unsqueezedObjects = inView;
}

void BoardScene::addSqueezableObject(BoardLayerObject* object) {
    if (!object || !object->isSqueezable()) return;
    const auto known = m_unsqueezedObjects.constFind(object);
    if (known != m_unsqueezedObjects.constEnd() && !known.value().isNull()) return;
    QRect bounds = object->rect().toRect();
    if (bounds.topLeft() == QPoint(0, 0)) bounds.moveTo(object->pos().toPoint());
    QRectF viewport;
    if (BoardView* view = getView()) viewport = object->transformToScaled(QRectF(view->getViewportRect()));
    if (!object->getLayer()) viewport = QRectF(0, 0, 0, 0);
    if (bounds.isValid() && !QRectF(bounds).intersects(viewport)) return;
    object->unsqueeze();
    m_unsqueezedObjects.insert(object, QPointer<BoardLayerObject>(object));
}

void BoardScene::addElement(BoardStandardObject* object) { emit elementAdded(object); }

void BoardScene::addShapeElement(BoardShapeObject* object) {
    emit elementAdded(object);
    if (object) emit object->created();
}

int BoardScene::addPicture(const QString& path) {
    // Picture items arrive with their own issue of the board; until then nothing is placed.
    RUV_LOG_INFO(QStringLiteral("pictures are not placed on boards yet") + QStringLiteral(":") +
                 QStringLiteral("path=%1").arg(RuvDebugString(path)));
    return 0;
}

void BoardScene::addMultimedia(BoardMultimedia kind, const QString& path, const QString& name) {
    if (kind != BoardMultimediaAudio && kind != BoardMultimediaVideo) return;
    RUV_LOG_INFO(QStringLiteral("media are not placed on boards yet") + QStringLiteral(":") +
                 QStringLiteral("path=%1").arg(RuvDebugString(path)) + QStringLiteral(",") +
                 QStringLiteral("name=%1").arg(RuvDebugString(name)));
}

void BoardScene::removeElement(BoardStandardObject* object) {
    if (object) object->remove();
}

void BoardScene::handlePenEvent(const PenEvent* event) {
    if (!event) return;
    if (m_writingLayer) m_writingLayer->handlePenEvent(event);
    if (m_penIndicator && event->isUsing()) m_penIndicator->handlePenEvent(event);
}

void BoardScene::handleWritingWriteEvent(const GraphWritingWriteEvent*, bool) {
    RUV_LOG_INFO(QStringLiteral("remote strokes are not drawn yet"));
}

int BoardScene::registerUploadNotifier(IBoardUploadNotifier* notifier) {
    const int id = ++m_pendingUploadNotifierIdSeed;
    if (notifier) notifier->m_notifierId = id;
    m_pendingUploadNotifierObjectHash.insert(id, notifier);
    m_ownNotifierIds.insert(id);
    return id;
}

int BoardScene::addUploadNotifier(IBoardUploadNotifier* notifier) { return registerUploadNotifier(notifier); }

void BoardScene::updateLocalPicture(int id, const QString& path) {
    IBoardUploadNotifier* notifier = m_pendingUploadNotifierObjectHash.take(id);
    if (notifier) notifier->updateLocalPicture(path);
}

void BoardScene::removeUploadNotifier(int id) {
    m_pendingUploadNotifierObjectHash.remove(id);
    m_ownNotifierIds.remove(id);
}

void BoardScene::resetUploadNotifiers() {
    m_pendingUploadNotifierObjectHash.clear();
    m_pendingUploadNotifierIdSeed = 0;
}

void BoardScene::prepareUploadingSnapshot(const QString& icon) {
    QObject* from = sender();
    if (!from || !from->inherits("Lyn::BoardVideoMediaObject")) return;
    auto* notifier = dynamic_cast<IBoardUploadNotifier*>(from);
    if (!notifier) return;
    const int id = registerUploadNotifier(notifier);
    if (BoardView* view = getView()) emit view->snapshotToBeUploaded(id, icon);
}

void BoardScene::deleteBoardLayerObject(const QSet<BoardLayerObject*>& objects,
                                        const std::function<void(BoardLayerObject*)>& action) {
    if (!action) return;
    QList<BoardLayerObject*> plain;
    QMap<quint16, BoardLayerObject*> media;
    QMap<quint16, BoardLayerObject*> standard;
    for (BoardLayerObject* object : objects) {
        if (!object) continue;
        auto* item = qobject_cast<BoardStandardObject*>(object);
        if (!item) {
            plain.append(object);
            continue;
        }
        const bool placed = item->inherits("Lyn::BoardTextObject") || item->inherits("Lyn::BoardShapeObject") ||
                            item->inherits("Lyn::BoardPictureObject") || item->inherits("Lyn::BoardStickerObject");
        // One item per key: the one met later in the set wins.
        (placed ? standard : media).insert(item->getObjectId(), object);
    }
    for (BoardLayerObject* object : qAsConst(plain)) action(object);
    for (BoardLayerObject* object : qAsConst(media)) action(object);
    for (BoardLayerObject* object : qAsConst(standard)) action(object);
}

void BoardScene::deleteLayerObject(BoardLayerObject* object) {
    if (!object) return;
    object->processRemoving();
    if (auto* notifier = dynamic_cast<IBoardUploadNotifier*>(object)) {
        if (notifier->m_notifierId != -1) removeUploadNotifier(notifier->m_notifierId);
    }
}

}  // namespace Lyn
