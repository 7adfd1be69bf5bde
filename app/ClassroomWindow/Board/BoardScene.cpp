/*
 * Builds the layers of a board and routes local input, remote drawing and new items to them.
 * setAction picks the tool; a left press chooses a handler for that tool, moves and the release go
 * to the same handler, and the release drops it. Items created here get their object id before
 * elementAdded announces them. onViewportChanged and addSqueezableObject share
 * m_unsqueezedObjects, the record of objects kept unsqueezed around the viewport. Pending uploads
 * are matched with their result through an id in a hash that all scenes share.
 */
#include "ClassroomWindow/Board/BoardScene.h"

#include <QGraphicsItem>
#include <QGraphicsSceneHelpEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMap>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Bounding/BoardBoundingBox.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/TrimMouseEvent.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Indicator/BoardSelectionIndicator.h"
#include "ClassroomWindow/Board/Indicator/BoardWritingIndicator.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardWritingCanvas.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextItem.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Board/Shape/BoardShapeFactory.h"
#include "ClassroomWindow/Board/Standard/BoardToolBar.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Indicator/BoardMouseIndicator.h"
#include "ClassroomWindow/Board/Indicator/BoardPenIndicator.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Layer/BoardIndicatorLayer.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAudioMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureObject.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/IBoardUploadNotifier.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Board/Shape/BoardShapeObject.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"

namespace Lyn {

// Static, so the ids are unique across scenes and one scene can answer or clear entries of
// another. Each scene notes the ids it handed out in m_ownNotifierIds, so that its destructor can
// take them out again.
QHash<int, IBoardUploadNotifier*> BoardScene::m_pendingUploadNotifierObjectHash;
int BoardScene::m_pendingUploadNotifierIdSeed = 0;

namespace {

QString debugText(const QObject* object) {
    QString text;
    QDebug(&text) << object;
    return text;
}

// Integer rectangles of the scene hold coordinates up to this size; a far-off stroke's may not.
constexpr qreal kMaxIntegerCoordinate = 1 << 30;

// Checks the position along with the rectangle because addSqueezableObject may move the rounded
// rectangle there. A NaN coordinate fails the comparison and so counts as not fitting.
bool fitsIntegers(const QRectF& rect, const QPointF& pos) {
    const auto fits = [](qreal v) { return std::abs(v) <= kMaxIntegerCoordinate; };
    return fits(rect.left()) && fits(rect.right()) && fits(rect.top()) && fits(rect.bottom()) && fits(pos.x()) &&
           fits(pos.y());
}

}  // namespace

BoardScene::BoardScene(QObject* parent) : QGraphicsScene(parent) {
    qRegisterMetaType<Lyn::BoardWritingData>();
    // Registered by name and type so that values of these types can travel through queued
    // connections.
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
    // The indicator layer is missing here on purpose of order: fit() passes it by, while
    // operability and squeezing go through m_layers and do reach it.
    m_fittedLayers = {m_objectLayer, m_writingLayer, m_multimediaLayer, m_boundingLayer};

    m_penIndicator = new BoardPenIndicator(m_indicatorLayer);
    m_penIndicator->setPos(0, 0);
    m_penIndicator->hide();
    m_mouseIndicator = new BoardMouseIndicator(m_boundingLayer);
    m_mouseIndicator->setPos(0, 0);
    m_mouseIndicator->hide();

    // Connected after the layers exist, so the placeholder rectangle set above never reaches
    // fit(); each later change of the scene rectangle does.
    connect(this, &QGraphicsScene::sceneRectChanged, this, &BoardScene::fit);
    // The parent must already be a BoardView at this moment. With another parent or none, the
    // viewport is not followed and onViewportChanged has to be called by someone else.
    if (BoardView* view = getView()) connect(view, &BoardView::yOffsetChanged, this, &BoardScene::onViewportChanged);
    connect(m_writingLayer, &BoardWritingLayer::erased, this, &BoardScene::writingErased);
    connect(m_writingLayer, &BoardWritingLayer::writed, this, &BoardScene::writingWrited);
    connect(m_writingLayer, &BoardWritingLayer::sigWriteFinished, this, &BoardScene::sigWriteFinished);
}

// Entries left in the shared hash would point at items that go away with this scene, and a late
// upload result would then be delivered to a dead object. Ids that were already answered are no
// longer in the hash, and removing them does nothing.
BoardScene::~BoardScene() {
    for (int id : qAsConst(m_ownNotifierIds)) m_pendingUploadNotifierObjectHash.remove(id);
    m_ownNotifierIds.clear();
}

BoardView* BoardScene::getView() const { return qobject_cast<BoardView*>(parent()); }

// Focus and selection are dropped even when the tool stays the same; signals and layer preparation
// happen only on a real change. m_action is assigned last, so slots connected directly to the
// pointer signals still see the old tool. Example: going from ActionWriting (13) to ActionPointer
// (3) emits pointerShow and unprepares the writing layer, with no call to prepare.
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
    // Only ActionNone drops the current handler here. A switch between two other tools keeps it
    // until the next release or until a press replaces it.
    if (action == ActionNone) setCurrentHandler(nullptr);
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
    // A scene that has no input focus can still remember an item to focus later, so the focus item
    // is cleared on its own as well.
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

// Places each item's bounding size at its pos(), leaving out any offset of the bounding
// rectangle's own origin, and unites the results. Positions are those in the item's parent.
// Example: 30 x 40 at (10, 20) and 20 x 10 at (100, 50) give (10, 20) with size 110 x 40. With
// nothing selected the result is an empty rectangle at the origin.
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

// Selection and focus go first, then the layers, then the objects recorded as unsqueezed. The
// record itself is kept, so unsqueeze() can bring back the same objects; entries whose object has
// died are skipped. Does nothing while m_squeezable is off.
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

// Compares the squeezable objects now touching the viewport with those recorded last time:
// newcomers are unsqueezed, those that left are squeezed, and those in both are not touched.
// Example: with A and B recorded and B and C in view, C is unsqueezed, A is squeezed and the
// record becomes B and C.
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
        // The key is a bare address, which a new object may reuse after the old one was deleted. A
        // null QPointer under that key tells the two apart, so the new object is still unsqueezed.
        const auto known = m_unsqueezedObjects.constFind(it.key());
        if (known == m_unsqueezedObjects.constEnd() || known.value().isNull()) it.key()->unsqueeze();
    }
    // With squeezing off, objects that left the view stay as they are, but they still drop out of
    // the record below.
    if (m_squeezable) {
        for (auto it = m_unsqueezedObjects.constBegin(); it != m_unsqueezedObjects.constEnd(); ++it) {
            if (it.value() && !inView.contains(it.key())) it.value()->squeeze();
        }
    }
    m_unsqueezedObjects = inView;
}

// Decides for one object whether it starts out drawn, so a new item needs no viewport change to
// appear. An object already recorded and alive is left alone.
void BoardScene::addSqueezableObject(BoardLayerObject* object) {
    if (!object || !object->isSqueezable()) return;
    const auto known = m_unsqueezedObjects.constFind(object);
    if (known != m_unsqueezedObjects.constEnd() && !known.value().isNull()) return;
    // A stroke reaching far off the board (a peer may send one) has no integer rectangle: it stays drawn.
    if (!fitsIntegers(object->rect(), object->pos())) {
        object->unsqueeze();
        m_unsqueezedObjects.insert(object, QPointer<BoardLayerObject>(object));
        return;
    }
    QRect bounds = object->rect().toRect();
    // A rectangle starting at the origin is taken as local and moved to the object's position; one
    // starting elsewhere is used as it stands. Example: (0, 0, 50, 20) at position (300, 400)
    // becomes (300, 400, 50, 20). The test follows rounding, so a corner at 0.4 counts as 0.
    if (bounds.topLeft() == QPoint(0, 0)) bounds.moveTo(object->pos().toPoint());
    QRectF viewport;
    if (BoardView* view = getView()) viewport = object->transformToScaled(QRectF(view->getViewportRect()));
    // Without a layer, as without a view, the viewport is empty and intersects nothing, so an
    // object with a valid rectangle stays squeezed until onViewportChanged finds it.
    if (!object->getLayer()) viewport = QRectF(0, 0, 0, 0);
    // An empty rectangle is not valid after rounding and cannot be tested against the viewport, so
    // such an object falls through and is unsqueezed.
    if (bounds.isValid() && !QRectF(bounds).intersects(viewport)) return;
    object->unsqueeze();
    m_unsqueezedObjects.insert(object, QPointer<BoardLayerObject>(object));
}

void BoardScene::addElement(BoardStandardObject* object) { emit elementAdded(object); }

// A slot connected directly to elementAdded runs before created is emitted, so it can connect to
// the shape and still hear that signal.
void BoardScene::addShapeElement(BoardShapeObject* object) {
    emit elementAdded(object);
    if (object) emit object->created();
}

// Returns kPictureRefused for a local file that cannot be decoded, and 0 when there is no object
// id or the picture comes from the cloud. Otherwise it returns the upload id, which starts at 1
// and so never looks like 0, for a later updateLocalPicture. A path is local unless it begins with
// lower-case http.
int BoardScene::addPicture(const QString& path) {
    const bool local = !path.startsWith(QLatin1String("http"));
    // Placed, a picture that shows nothing would still be uploaded and announced: every board would hold an
    // invisible item.
    if (local && !BoardPictureImage::canDecode(path)) {
        RUV_LOG_WARNING(QStringLiteral("local picture too large or unreadable, not placed") + QStringLiteral(":") +
                        QStringLiteral("size=%1").arg(RuvDebugString(QImageReader(path).size())) +
                        QStringLiteral(",") +
                        QStringLiteral("path=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(path))));
        return kPictureRefused;
    }
    BoardGlobalData* global = BoardGlobalData::getInstance();
    const quint16 id = global->newObjectId();
    // newObjectId gives 0 when no id can be had. The check comes before the item is created, so
    // there is nothing to undo.
    if (id == 0) {
        RUV_LOG_INFO(QStringLiteral("no object id for a picture") + QStringLiteral(":") +
                     QStringLiteral("path=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(path))));
        return 0;
    }
    auto* picture = new BoardPictureObject(m_objectLayer);
    picture->setObjectId(id);
    picture->setCreatorId(static_cast<quint32>(global->getUserId()));
    if (BoardView* view = getView()) picture->setPos(view->getViewportOffset());
    clean();
    emit elementAdded(picture);
    picture->show();
    if (!local) {
        // Its key goes with it, so every board that took the announcement drops the empty item too.
        connect(picture, &BoardPictureObject::refused, this, [this, picture] {
            deleteLayerObject(picture);
            emit pictureRefused();
        });
        // Started only after refused is connected, so a refusal raised during this very call is
        // heard too.
        picture->loadCloudPicture(path);
        return 0;
    }
    picture->loadLocalPicture(path);
    return addUploadNotifier(picture);
}

// Kinds other than audio and video are ignored. Path, name and both ids are set before
// elementAdded, so its listeners read a filled item; created follows last, once the item is
// selected.
void BoardScene::addMultimedia(BoardMultimedia kind, const QString& path, const QString& name) {
    if (kind != BoardMultimediaAudio && kind != BoardMultimediaVideo) return;
    BoardGlobalData* global = BoardGlobalData::getInstance();
    const quint16 id = global->newObjectId();
    if (id == 0) {
        RUV_LOG_INFO(QStringLiteral("no object id for a media item") + QStringLiteral(":") +
                     QStringLiteral("path=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(path))));
        return;
    }
    BoardMediaObject* media = nullptr;
    if (kind == BoardMultimediaVideo) {
        media = new BoardVideoMediaObject(m_multimediaLayer);
    } else {
        media = new BoardAudioMediaObject(m_multimediaLayer);
    }
    clean();
    media->show();
    media->center();
    media->setPath(path);
    media->setName(name);
    media->setAddedHere(true);
    media->setObjectId(id);
    media->setCreatorId(static_cast<quint32>(global->getUserId()));
    emit elementAdded(media);
    media->setSelected(true);
    emit media->created();
}

void BoardScene::removeElement(BoardStandardObject* object) {
    if (object) object->remove();
}

// The writing layer receives each pen event, the pen indicator only those that report the pen in
// use.
void BoardScene::handlePenEvent(const PenEvent* event) {
    if (!event) return;
    if (m_writingLayer) m_writingLayer->handlePenEvent(event);
    if (m_penIndicator && event->isUsing()) m_penIndicator->handlePenEvent(event);
}


// The id is stored in the notifier as well, which is how deleteLayerObject finds the entry to
// remove. Counting up before use makes the first id 1. A null notifier still uses up an id and
// gets an entry, which updateLocalPicture later skips.
int BoardScene::registerUploadNotifier(IBoardUploadNotifier* notifier) {
    const int id = ++m_pendingUploadNotifierIdSeed;
    if (notifier) notifier->m_notifierId = id;
    m_pendingUploadNotifierObjectHash.insert(id, notifier);
    m_ownNotifierIds.insert(id);
    return id;
}

int BoardScene::addUploadNotifier(IBoardUploadNotifier* notifier) { return registerUploadNotifier(notifier); }

void BoardScene::updateLocalPicture(int id, const QString& path) {
    // take removes the entry before the notifier is called, so an id is answered once at most. An
    // unknown or already answered id yields null and nothing happens.
    IBoardUploadNotifier* notifier = m_pendingUploadNotifierObjectHash.take(id);
    if (notifier) notifier->updateLocalPicture(path);
}

void BoardScene::removeUploadNotifier(int id) {
    m_pendingUploadNotifierObjectHash.remove(id);
    m_ownNotifierIds.remove(id);
}

// Removes the entry only if it still belongs to this notifier. After resetUploadNotifiers the
// numbering starts over, so the same id may by now stand for another item's upload.
void BoardScene::withdrawUploadNotifier(int id, IBoardUploadNotifier* notifier) {
    const auto entry = m_pendingUploadNotifierObjectHash.constFind(id);
    if (entry != m_pendingUploadNotifierObjectHash.constEnd() && entry.value() == notifier) {
        m_pendingUploadNotifierObjectHash.remove(id);
    }
}

// Clears the pending uploads of all scenes, not just this one, and the next id handed out is 1
// again.
void BoardScene::resetUploadNotifiers() {
    m_pendingUploadNotifierObjectHash.clear();
    m_pendingUploadNotifierIdSeed = 0;
}

void BoardScene::prepareUploadingSnapshot(const QString& icon) {
    // Works only as a slot of a video item: the item is found through sender(), which is null on a
    // plain call, and then nothing is registered.
    QObject* from = sender();
    auto* notifier = qobject_cast<BoardVideoMediaObject*>(from);
    if (!notifier) return;
    const int id = registerUploadNotifier(notifier);
    if (BoardView* view = getView()) emit view->snapshotToBeUploaded(id, icon);
}

// Sorts the objects first and acts afterwards, so the order does not depend on the set's arbitrary
// one: plain layer objects, media, placed items, then strokes. Within the last three groups the
// maps run in rising key order, so text boxes with ids 7 and 3 are handled as 3, then 7.
void BoardScene::deleteBoardLayerObject(const QSet<BoardLayerObject*>& objects,
                                        const std::function<void(BoardLayerObject*)>& action) {
    if (!action) return;
    QList<BoardLayerObject*> plain;
    QMap<quint16, BoardLayerObject*> media;
    QMap<quint16, BoardLayerObject*> standard;
    QMap<quint64, BoardLayerObject*> strokes;
    for (BoardLayerObject* object : objects) {
        if (!object) continue;
        if (auto* unit = qobject_cast<BoardAbstractWritingUnit*>(object)) {
            // Strokes are keyed by their unique id, and here too only one object per key is kept.
            strokes.insert(unit->getUniqueId(), object);
            continue;
        }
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
    for (BoardLayerObject* object : qAsConst(strokes)) action(object);
}

// processRemoving must leave the object alive on return, since it is examined again right after.
// The pending upload is then taken out of the shared hash, so its result no longer looks for the
// removed item; -1 means that none was registered.
void BoardScene::deleteLayerObject(BoardLayerObject* object) {
    if (!object) return;
    object->processRemoving();
    if (auto* notifier = dynamic_cast<IBoardUploadNotifier*>(object)) {
        if (notifier->m_notifierId != -1) removeUploadNotifier(notifier->m_notifierId);
    }
}

}  // namespace Lyn

// ---- Input and remote drawing -------------------------------------------------------------------

namespace Lyn {

namespace {

bool isMediaObject(const QGraphicsItem* item) {
    const QGraphicsObject* object = item ? const_cast<QGraphicsItem*>(item)->toGraphicsObject() : nullptr;
    return qobject_cast<const BoardMediaObject*>(object) != nullptr;
}

bool touchesMedia(const QList<QGraphicsItem*>& items) {
    for (const QGraphicsItem* item : items) {
        // Looks one level up as well, so a press on a direct child of a media item counts as a
        // press on the media.
        if (isMediaObject(item) || isMediaObject(item->parentItem())) return true;
    }
    return false;
}

BoardStandardObject* standardOf(QGraphicsItem* item) {
    return item ? qobject_cast<BoardStandardObject*>(item->toGraphicsObject()) : nullptr;
}

QString eventText(const QEvent* event) {
    QString text;
    QDebug(&text) << event;
    return text;
}

}  // namespace

// Keeps the handler twice, as the interface for calls and as a QObject to tell whether it still
// exists. A handler that is not a QObject leaves the second one null and is dropped by the next
// currentHandler().
void BoardScene::setCurrentHandler(IBoardMouseEventHandler* handler) {
    m_currentHandler = handler;
    m_currentHandlerObject = dynamic_cast<QObject*>(handler);
}

// Read the handler through this method rather than from the member: it forgets a handler whose
// object is gone before anyone can call it.
IBoardMouseEventHandler* BoardScene::currentHandler() {
    if (m_currentHandler && !m_currentHandlerObject) m_currentHandler = nullptr;
    return m_currentHandler;
}

// Asks each item under the point again with contains() in its own coordinates, since sheets and
// layers also turn up in the list without being a hit. A child counts when its parent standard
// object contains the point, and a tool bar counts without a further test.
bool BoardScene::isHit(const QPointF& scenePoint) const {
    for (QGraphicsItem* item : items(scenePoint, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        if (BoardStandardObject* standard = standardOf(item)) {
            if (standard->contains(standard->mapFromScene(scenePoint))) return true;
        }
        if (auto* unit = qobject_cast<BoardAbstractWritingUnit*>(item->toGraphicsObject())) {
            if (unit->contains(unit->mapFromScene(scenePoint))) return true;
        }
        if (BoardStandardObject* parent = standardOf(item->parentItem())) {
            if (parent->contains(parent->mapFromScene(scenePoint))) return true;
        }
        if (dynamic_cast<BoardToolBar*>(item)) return true;
        if (auto* box = qobject_cast<BoardBoundingBox*>(item->toGraphicsObject())) {
            if (box->contains(box->mapFromScene(scenePoint))) return true;
        }
    }
    return false;
}

void BoardScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (!event) return;
    // In the select tool the items get the press first, so Qt has already updated the selection
    // when the code below checks for a press on empty board.
    if (m_action == ActionSelect) QGraphicsScene::mousePressEvent(event);
    // Media take their own presses; the standard handling reaches them once in every tool.
    if (touchesMedia(items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder))) {
        if (m_action != ActionSelect) QGraphicsScene::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    switch (m_action) {
        case ActionSelect:
            // Only a press that hits nothing starts a selection handler; on an item, the standard
            // handling above has already done the work.
            if (!isHit(event->scenePos()) && m_boundingLayer) {
                setCurrentHandler(m_boundingLayer->createAdjustSelection());
            }
            break;
        case ActionErase:
            if (m_boundingLayer) setCurrentHandler(m_boundingLayer->createRemoveSelection());
            break;
        case ActionText:
            handleTextPress(event);
            if (event->isAccepted() && !currentHandler()) return;
            break;
        case ActionShape: {
            BoardShapeObject* shape = nullptr;
            if (m_objectLayer) {
                const quint16 id = BoardGlobalData::getInstance()->newObjectId();
                if (id == 0) {
                    // Without an id block every new shape would share the room key of id 0.
                    RUV_LOG_INFO(QStringLiteral("no object id for a new shape"));
                } else {
                    shape = BoardShapeFactory::createShape(m_objectLayer);
                    if (shape) {
                        shape->setObjectId(id);
                        shape->setCreatorId(static_cast<quint32>(BoardGlobalData::getInstance()->getUserId()));
                        emit elementAdded(shape);
                    }
                }
            }
            // The shape stays null without a layer, without an id or when the factory makes none.
            // That clears the handler, and the press and the moves after it draw nothing.
            setCurrentHandler(shape);
            break;
        }
        case ActionWriting:
            setCurrentHandler(m_writingLayer);
            break;
        default:
            break;
    }
    if (IBoardMouseEventHandler* handler = currentHandler()) handler->handleMousePressEvent(event);
}

// A press on an existing text box goes to that box and leaves the event accepted. On empty board
// it either ends a running edit or creates a new box, and the event is left unaccepted in both
// cases.
void BoardScene::handleTextPress(QGraphicsSceneMouseEvent* event) {
    clearSelection();
    BoardTextObject* text = nullptr;
    if (m_objectLayer) {
        m_objectLayer->clearHover();
        text = m_objectLayer->getTextItem(event->scenePos());
    }
    if (!text) {
        clearSelection();
        if (m_objectLayer) m_objectLayer->clearHover();
        auto* editing = dynamic_cast<BoardTextItem*>(focusItem());
        if (editing && editing->isEditing()) {
            // A press while a box is being edited only ends the editing.
            setFocusItem(nullptr, Qt::OtherFocusReason);
            event->setAccepted(false);
            return;
        }
        event->setAccepted(false);
        if (!m_objectLayer) return;
        const quint16 id = BoardGlobalData::getInstance()->newObjectId();
        if (id == 0) {
            RUV_LOG_INFO(QStringLiteral("no object id for a new text box"));
            return;
        }
        auto* box = new BoardTextObject(true, m_objectLayer);
        box->setObjectId(id);
        box->setCreatorId(static_cast<quint32>(BoardGlobalData::getInstance()->getUserId()));
        emit elementAdded(box);
        // The new box gets the press directly and is not made the current handler, so later moves
        // reach it only through the scene's own handling.
        box->handleMousePressEvent(event);
        event->setAccepted(false);
        return;
    }
    // Only the text box may take this press: whatever selectable lies over it steps aside meanwhile.
    QList<QGraphicsItem*> blocked;
    for (QGraphicsItem* item : items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        BoardStandardObject* standard = standardOf(item);
        // Only items that are selectable now are recorded, so restoring the flag afterwards cannot
        // make another item selectable. By default a selectable item accepts a left press, which
        // would keep it from the text box below.
        if (!standard || standard == text || !(item->flags() & QGraphicsItem::ItemIsSelectable)) continue;
        item->setFlag(QGraphicsItem::ItemIsSelectable, false);
        blocked.append(item);
        RUV_LOG_INFO(QStringLiteral("TEST_WB") + QStringLiteral(":") +
                     QStringLiteral("standardObject->metaObject()->className()=%1")
                         .arg(QString::fromLatin1(standard->metaObject()->className())));
    }
    QGraphicsScene::mousePressEvent(event);
    for (QGraphicsItem* item : qAsConst(blocked)) item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    event->accept();
}

void BoardScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!event) return;
    QGraphicsScene::mouseMoveEvent(event);
    if (m_action == ActionPointer) emit pointerMove(event->scenePos());
    // The handler comes after the standard handling and gets the event that trimMouseEvent
    // returns, while pointerMove above carries the untrimmed scene position.
    if (IBoardMouseEventHandler* handler = currentHandler()) handler->handleMouseMoveEvent(trimMouseEvent(event));
}

// The handler finishes before the selection is read, so items it has just selected are included.
// modified goes out for each selected standard object, whether or not it has moved.
void BoardScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!event) return;
    QGraphicsScene::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (IBoardMouseEventHandler* handler = currentHandler()) handler->handleMouseReleaseEvent(event);
    setCurrentHandler(nullptr);
    QMap<quint64, QPointer<BoardAbstractWritingUnit>> strokes;
    for (QGraphicsItem* item : selectedItems()) {
        QGraphicsObject* object = item->toGraphicsObject();
        if (auto* standard = qobject_cast<BoardStandardObject*>(object)) {
            emit standard->modified();
        } else if (auto* unit = qobject_cast<BoardAbstractWritingUnit*>(object)) {
            strokes.insert(unit->getUniqueId(), QPointer<BoardAbstractWritingUnit>(unit));
        }
    }
    // A moved stroke is written again at its new place (erase, segments, finish).
    for (const QPointer<BoardAbstractWritingUnit>& unit : qAsConst(strokes)) {
        if (unit) unit->doUpdatePos();
    }
}

void BoardScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    if (!event) return;
    if (m_action != ActionText && m_action != ActionSelect) return;
    RUV_LOG_INFO(QStringLiteral("TEST_WB") + QStringLiteral(":") + QStringLiteral("event=%1").arg(eventText(event)));
    QGraphicsScene::mouseDoubleClickEvent(event);
}

void BoardScene::keyPressEvent(QKeyEvent* event) {
    if (!event) return;
    auto* editing = dynamic_cast<BoardTextItem*>(focusItem());
    // Control must be the only modifier, so Ctrl+Shift+Z does not match. While a text box is being
    // edited, both keys are left to it. The signal carries true for Ctrl+Z and false for Ctrl+Y.
    if (!(editing && editing->isEditing()) && event->modifiers() == Qt::ControlModifier) {
        if (event->key() == Qt::Key_Y) emit sigUndoRequested(false);
        if (event->key() == Qt::Key_Z) emit sigUndoRequested(true);
    }
    QGraphicsScene::keyPressEvent(event);
}

void BoardScene::keyReleaseEvent(QKeyEvent* event) {
    if (!event) return;
    switch (event->key()) {
        case Qt::Key_Escape: {
            // Outside the shape tool the release of Escape ends here and is not passed on to the
            // items.
            if (m_action != ActionShape) return;
            // Drops the shape that is still being drawn. The deletion is deferred and the handler
            // is cleared at once, so further moves no longer reach it.
            if (currentHandler() && m_currentHandlerObject) m_currentHandlerObject->deleteLater();
            setCurrentHandler(nullptr);
            break;
        }
        case Qt::Key_Delete:
        case Qt::Key_Backspace: {
            // The selection is copied before anything is removed, as removing items changes it.
            // deleteBoardLayerObject then sets the order and deleteLayerObject does the removal.
            QSet<BoardLayerObject*> selected;
            for (QGraphicsItem* item : selectedItems()) {
                if (auto* object = qobject_cast<BoardLayerObject*>(item->toGraphicsObject())) selected.insert(object);
            }
            deleteBoardLayerObject(selected, [this](BoardLayerObject* object) { deleteLayerObject(object); });
            break;
        }
        default:
            break;
    }
    QGraphicsScene::keyReleaseEvent(event);
}

void BoardScene::wheelEvent(QGraphicsSceneWheelEvent* event) {
    // Not for the items: the view scrolls.
    if (event) event->ignore();
}

void BoardScene::helpEvent(QGraphicsSceneHelpEvent* event) {
    if (!event) return;
    for (QGraphicsItem* item : items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        QGraphicsObject* object = item->toGraphicsObject();
        // The writing canvas is a sheet over the whole view: the items beneath it keep their tips.
        if (qobject_cast<BoardLayer*>(object) || qobject_cast<BoardBoundingBox*>(object) ||
            qobject_cast<BoardWritingCanvas*>(object)) {
            continue;
        }
        const QString tip = item->toolTip();
        // The first item that is not a sheet and has no tip ends the search, so tips of items
        // beneath it are not shown.
        if (tip.isEmpty()) return;
        QToolTip::showText(event->screenPos(), tip, event->widget());
    }
}

// Turns a remote stroke segment into local positions: standard coordinates become an offset within
// the event's page, and the view turns that into a position for its current size. Both ends lie on
// the same page. A hover event draws no stroke and can only move the writer's indicator.
void BoardScene::handleWritingWriteEvent(const GraphWritingWriteEvent* event, bool showIndicator) {
    BoardView* view = getView();
    if (!event || !view) return;
    BoardOffset from;
    from.page = event->page;
    from.offset = QPointF(TransformXFromStandardReal(event->x1), TransformYFromStandardReal(event->y1));
    BoardOffset to;
    to.page = event->page;
    to.offset = QPointF(TransformXFromStandardReal(event->x2), TransformYFromStandardReal(event->y2));
    const QPointF p1 = view->convertOffsetToPosition(from);
    const QPointF p2 = view->convertOffsetToPosition(to);
    if (!(event->flags & BoardWritingData::FlagHover) && m_writingLayer) {
        BoardWritingData data;
        data.flags = event->flags;
        // The width comes in one of two encodings, and FlagPenWidth tells which; reading it with
        // the wrong conversion would give a stroke of another thickness.
        data.width = (event->flags & BoardWritingData::FlagPenWidth) ? penDataWidthToReal(event->width)
                                                                      : castFromStandard(event->width);
        data.color = castToColor(static_cast<BoardColor>(event->color));
        data.unitId = static_cast<quint32>(event->unitId);
        data.userId = event->uid;
        data.point1 = p1;
        data.point2 = p2;
        m_writingLayer->addData(data);
    }
    if (!showIndicator) return;
    const int uid = static_cast<int>(event->uid);
    // Each user id has one indicator, created with the first segment that asks for it and reused
    // afterwards. It is placed at the segment's end point.
    BoardWritingIndicator* indicator = m_writingIndicators.value(uid, nullptr);
    if (!indicator) {
        if (!m_indicatorLayer) return;
        indicator = new BoardWritingIndicator(uid, m_indicatorLayer);
        m_writingIndicators.insert(uid, indicator);
    }
    indicator->refresh(static_cast<BoardColor>(event->color), p2);
}

// Returns false without an event or a writing layer, otherwise what removeUnit reports for the
// stroke with this unique id.
bool BoardScene::handleWritingEraseEvent(const GraphWritingEraseEvent* event, bool silent) {
    if (!event || !m_writingLayer) return false;
    return m_writingLayer->removeUnit(static_cast<quint64>(event->uniqueId), silent, false);
}

void BoardScene::showPointer() {
    if (m_mouseIndicator && !m_mouseIndicator->isVisible()) m_mouseIndicator->show();
}

void BoardScene::hidePointer() {
    if (m_mouseIndicator && m_mouseIndicator->isVisible()) m_mouseIndicator->hide();
}

void BoardScene::movePointer(const QPointF& point) {
    if (!m_mouseIndicator || !m_boundingLayer) return;
    // The pointer picture is 32 x 32: centred on the point.
    m_mouseIndicator->setPos(m_boundingLayer->transformToScaled(point - QPointF(16, 16)));
}

}  // namespace Lyn
