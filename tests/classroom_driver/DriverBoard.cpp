/*
 * Works on the board currently shown: creates, moves and erases what is on it, saves and loads it,
 * and prints its contents as JSON. Command arguments in standard units pass through scenePoint()
 * to scene positions, and dump() takes positions back through standardOf(), so both directions use
 * the same units. New objects are built by place() and handed to announce(), which numbers them,
 * adds them to the scene and signals their creation. Handlers fetch the board when they run and
 * answer with a failure value when there is none.
 */
#include "DriverBoard.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Indicator/BoardMouseIndicator.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/Shape/BoardRectangleShapeObject.h"
#include "ClassroomWindow/Board/Sticker/BoardStickerObject.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "DriverScript.h"

namespace ClassroomDriver {

namespace {

Lyn::BoardView* shownBoard() { return ClassroomDriverWindow::board(); }

// A board that is not a plain board counts as height 0, so standardOf() then adds nothing for the
// page.
int pageHeightOf(const Lyn::BoardView* board) {
    const auto* plain = qobject_cast<const Lyn::PlainBoardView*>(board);
    return plain ? plain->getPageHeight() : 0;
}

// Goes from standard units to this window's pixels, then lets the board turn that offset into a
// scene position. The offset's page is left as BoardOffset sets it; y is not split into pages
// here. The board must not be null.
QPointF scenePoint(const Lyn::BoardView* board, double x, double y) {
    Lyn::BoardOffset offset;
    offset.offset = QPointF(Lyn::TransformXFromStandardReal(x), Lyn::TransformYFromStandardReal(y));
    return board->convertOffsetToPosition(offset);
}

// To the nearest 10 units: whole pixels of different screens round apart.
QPoint standardOf(const Lyn::BoardView* board, const QPointF& scene) {
    // The board answers with a page and an offset within it, which are joined into one running y.
    // With a page height of 600 pixels, page 1 and offset 30 give 630 pixels before the change to
    // standard units.
    const Lyn::BoardOffset offset = board->convertPositionToOffset(scene, -1);
    const double x = Lyn::TransformXToStandardReal(offset.offset.x());
    const double y = Lyn::TransformYToStandardReal(offset.offset.y() + offset.page * pageHeightOf(board));
    // 1234 becomes 1230 and 1235 becomes 1240, so compare dumped positions with multiples of 10.
    return QPoint(qRound(x / 10.0) * 10, qRound(y / 10.0) * 10);
}

// The shape test is against the base class, so different shape classes are reported alike.
// Anything that matches none of the three is named by its class, which keeps an unexpected item
// visible in the dump.
QString kindOf(const Lyn::BoardStandardObject* item) {
    if (qobject_cast<const Lyn::BoardTextObject*>(item)) return QStringLiteral("text");
    if (qobject_cast<const Lyn::BoardShapeObject*>(item)) return QStringLiteral("shape");
    if (qobject_cast<const Lyn::BoardStickerObject*>(item)) return QStringLiteral("sticker");
    return QString::fromLatin1(item->metaObject()->className());
}

// As the board's own tools finish an item: it gets the next own id, the room gives it its z, then it is sent.
int announce(Lyn::BoardView* board, Lyn::BoardStandardObject* item) {
    // The order matters: id and creator are set before the item enters the scene, and created()
    // comes last, so whoever listens to it sees a complete item with its final id.
    item->setObjectId(Lyn::BoardGlobalData::getInstance()->newObjectId());
    item->setCreatorId(static_cast<quint32>(Lyn::BoardGlobalData::getInstance()->getUserId()));
    board->getScene()->addElement(item);
    emit item->created();
    return item->getObjectId();
}

// Gives the new object's id, or -1 for an unknown kind or too few words, in which case nothing is
// created. Numbers that cannot be read count as 0.
int place(Lyn::BoardView* board, const QStringList& a) {
    auto num = [&a](int i) { return a.value(i).toDouble(); };
    Lyn::BoardObjectLayer* layer = board->getScene()->getObjectLayer();
    const QString kind = a.value(0);
    if (kind == QLatin1String("text") && a.size() >= 4) {
        auto* text = new Lyn::BoardTextObject(false, layer);
        // The words from the fourth on are joined again with single spaces: "text 100 200 good
        // morning" places "good morning".
        text->setText(a.mid(3).join(QLatin1Char(' ')));
        // Objects keep their positions in their own scaled coordinates, so the scene point is
        // converted by the object itself before it is set.
        text->setPosition(text->transformToScaled(scenePoint(board, num(1), num(2))));
        return announce(board, text);
    }
    if (kind == QLatin1String("shape") && a.size() >= 6) {
        auto* shape = new Lyn::BoardRectangleShapeObject(layer);
        shape->setType(a.value(1).toInt());
        shape->setBorderProperties(4, 1, Lyn::castToColor(static_cast<Lyn::BoardColor>(2)));
        // The two points are opposite corners in the order given. The first is also the one that
        // bmove aims with and bdump reports.
        shape->setPoints({shape->transformToScaled(scenePoint(board, num(2), num(3))),
                          shape->transformToScaled(scenePoint(board, num(4), num(5)))});
        return announce(board, shape);
    }
    if (kind == QLatin1String("sticker") && a.size() >= 4) {
        auto* sticker = new Lyn::BoardStickerObject(static_cast<Lyn::BoardStickerObject::StickerType>(a.value(1).toInt()),
                                                    Lyn::castToColor(static_cast<Lyn::BoardColor>(3)), layer);
        // The size is given in standard units like the positions, so it follows the window's size
        // as they do.
        sticker->setSize(QSizeF(Lyn::TransformXFromStandardReal(1000), Lyn::TransformYFromStandardReal(1000)));
        sticker->setPosition(sticker->transformToScaled(scenePoint(board, num(2), num(3))));
        return announce(board, sticker);
    }
    return -1;
}

bool move(Lyn::BoardView* board, const QStringList& a) {
    // The id is narrowed to 16 bits for the lookup. An unknown id gives null, and the command then
    // answers -1.
    Lyn::BoardStandardObject* item = board->getEventHandler()->getObject(static_cast<quint16>(a.value(0).toUInt()));
    if (!item) return false;
    const QPointF to = scenePoint(board, a.value(1).toDouble(), a.value(2).toDouble());
    if (auto* shape = qobject_cast<Lyn::BoardShapeObject*>(item)) {
        const QVector<QPointF> points = shape->getPoints();
        // A shape is moved by shifting its points by one common distance. Points (10, 10) and (50,
        // 40) with the target (30, 20) give a delta of (20, 10) and end at (30, 20) and (70, 50),
        // so size and form stay.
        const QPointF delta = shape->transformToScaled(to) - points.value(0);
        QVector<QPointF> moved;
        for (const QPointF& p : points) moved << p + delta;
        shape->setPoints(moved);
    } else {
        item->setPosition(item->transformToScaled(to));
    }
    // Emitted after the new geometry is set, so listeners read the moved position and not the old
    // one.
    emit item->modified();
    return true;
}

QJsonObject dump(Lyn::BoardView* board) {
    QJsonArray strokes;
    QList<Lyn::BoardAbstractWritingUnit*> units = board->getScene()->getWritingLayer()->getUnits();
    // Sorted by unique id so that two dumps can be compared line by line, whatever order the layer
    // holds its units in.
    std::sort(units.begin(), units.end(), [](const auto* x, const auto* y) { return x->getUniqueId() < y->getUniqueId(); });
    for (const Lyn::BoardAbstractWritingUnit* unit : qAsConst(units)) {
        // The id is written as a string because it can take 64 bits, while JSON numbers are held
        // as doubles and lose exactness above 2^53. The same text can be given to berase.
        strokes.append(QJsonObject{{"id", QString::number(unit->getUniqueId())},
                                   {"colour", static_cast<int>(Lyn::castFromColor(unit->getPenColor()))},
                                   {"segments", unit->getSegments().size()}});
    }
    QList<Lyn::BoardStandardObject*> shown;
    for (QGraphicsItem* item : board->getScene()->items()) {
        // Plain graphics items have no graphics object and give null here, so the scene's helper
        // items fall out; hidden objects are dropped by the test that follows.
        auto* standard = qobject_cast<Lyn::BoardStandardObject*>(item->toGraphicsObject());
        if (standard && standard->scene() && standard->isVisible()) shown << standard;
    }
    std::sort(shown.begin(), shown.end(), [](const auto* x, const auto* y) { return x->getObjectId() < y->getObjectId(); });
    QJsonArray items;
    for (Lyn::BoardStandardObject* item : qAsConst(shown)) {
        QPointF at = item->transformFromScaled(item->getPosition());
        // For a shape the first point is reported instead of its position, which matches what
        // bmove sets, so a moved shape can be checked against its target.
        if (auto* shape = qobject_cast<Lyn::BoardShapeObject*>(item)) {
            const QVector<QPointF> points = shape->getPoints();
            if (!points.isEmpty()) at = item->transformFromScaled(points.first());
        }
        const QPoint standard = standardOf(board, at);
        items.append(QJsonObject{{"id", item->getObjectId()},
                                 {"kind", kindOf(item)},
                                 {"x", standard.x()},
                                 {"y", standard.y()},
                                 {"z", item->getZ()},
                                 {"creator", static_cast<qint64>(item->getCreatorId())}});
    }
    // The place is reported even while the pointer is hidden, so read "shown" before using x and
    // y.
    Lyn::BoardMouseIndicator* pointer = board->getScene()->getMouseIndicator();
    // The indicator's picture has the pointed place 16 pixels into it.
    const QPoint pointed =
        standardOf(board, board->getScene()->getBoundingLayer()->transformFromScaled(pointer->pos()) + QPointF(16, 16));
    return QJsonObject{{"id", board->getId()},
                       {"ready", board->isReady()},
                       {"strokes", strokes},
                       {"items", items},
                       {"pointer", QJsonObject{{"shown", pointer->isVisible()}, {"x", pointed.x()}, {"y", pointed.y()}}}};
}

}  // namespace

void addBoardCommands(DriverScript& script) {
    script.add(QStringLiteral("bpointer"), [](const QStringList& a) {
        Lyn::BoardView* board = shownBoard();
        if (!board) return out(QStringLiteral("OK bpointer -1"));
        if (a.value(0) == QLatin1String("show")) {
            Lyn::BoardViewManager::getInstance()->setAction(Lyn::ActionPointer);
        } else if (a.value(0) == QLatin1String("hide")) {
            Lyn::BoardViewManager::getInstance()->setAction(Lyn::ActionSelect);
        } else {
            // Any first word other than show or hide is read as x. The signal is emitted on the
            // scene directly, without a mouse event and without changing the current tool.
            emit board->getScene()->pointerMove(scenePoint(board, a.value(0).toDouble(), a.value(1).toDouble()));
        }
        out(QStringLiteral("OK bpointer 0"));
    });
    script.add(QStringLiteral("berase"), [](const QStringList& a) {
        Lyn::BoardView* board = shownBoard();
        const bool done =
            board && board->getScene()->getWritingLayer()->removeUnit(a.value(0).toULongLong(), false, false);
        out(QStringLiteral("OK berase %1").arg(done ? 0 : -1));
    });
    script.add(QStringLiteral("bplace"), [](const QStringList& a) {
        Lyn::BoardView* board = shownBoard();
        out(QStringLiteral("OK bplace %1").arg(board ? place(board, a) : -1));
    });
    script.add(QStringLiteral("bmove"), [](const QStringList& a) {
        Lyn::BoardView* board = shownBoard();
        out(QStringLiteral("OK bmove %1").arg(board && move(board, a) ? 0 : -1));
    });
    script.add(QStringLiteral("bsave"), [](const QStringList& a) {
        Lyn::BoardView* board = shownBoard();
        // The board's own result is passed on unchanged; -1 is also what a missing board gives.
        out(QStringLiteral("OK bsave %1").arg(board ? board->doSaveDataToFile(a.value(0)) : -1));
    });
    script.add(QStringLiteral("bload"), [](const QStringList& a) {
        Lyn::BoardView* board = shownBoard();
        // Only the exact word "1" asks for sending; a missing second argument means the data is
        // loaded without it.
        const bool send = a.value(1) == QLatin1String("1");
        out(QStringLiteral("OK bload %1").arg(board ? board->doLoadDataFromFile(a.value(0), send) : -1));
    });
    script.add(QStringLiteral("bpending"), [](const QStringList& a) {
        // What the room sent meanwhile has been taken in.
        QCoreApplication::processEvents();
        const Lyn::BoardViewManager* manager = Lyn::BoardViewManager::getInstance();
        const auto id = static_cast<short>(a.value(0).toInt());
        out(QStringLiteral("OK bpending %1 %2")
                .arg(manager->pendingSegmentCount(id))
                .arg(manager->pendingEraseCount(id)));
    });
    script.add(QStringLiteral("bdump"), [](const QStringList&) {
        // What the room sent meanwhile has been applied.
        QCoreApplication::processEvents();
        // Looked up after the events have been processed, since one of them may have changed which
        // board is shown.
        Lyn::BoardView* board = shownBoard();
        const QJsonObject board_state = board ? dump(board) : QJsonObject();
        out(QStringLiteral("BOARD ") + QString::fromUtf8(QJsonDocument(board_state).toJson(QJsonDocument::Compact)));
    });
}

}  // namespace ClassroomDriver
