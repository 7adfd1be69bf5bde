// One classroom client with one real scrolling board, in a process of its own (the session facade is one
// per process): the session bridge over the real libParlo, the board's event handler and the board
// registry, and the classroom window's routing as the test shim does it. Driven by line commands on stdin;
// positions are in the room's standard units (19200 x 10800 on the first page), turned into this
// client's own pixels, so clients of different window sizes can be compared.
//
// Commands: init <dir> | size <w> <h> | board <id> <ready 0|1> | ready | enter <uid> <room> <conn param> |
// draw <x> <y> <x> <y>... | erase <unique id> | pointer show|hide|<x> <y> | text <x> <y> <words> |
// shape <kind> <x1> <y1> <x2> <y2> | sticker <kind> <x> <y> | move <object id> <x> <y> | delete <object id> |
// undo | redo | save <file> | load <file> <send 0|1> | leave | rejoin | dump | quit
// Output: READY, OK <cmd> <detail> (save and load: the board data file call's result), connect <result>, dump lines "stroke <unique id> <colour> <segments>",
// "item <object id> <kind> <x> <y> <z> <creator>", "pointer <shown 0|1> <x> <y>", "dump end", BYE.
#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/BoardScene.h"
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
#include "ClassroomWindowShim.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "PLogin/PLoginManager.h"

using Lyn::ZoneFrameWrapper;

namespace {

// Flushes after the line, because stdout into a pipe is block-buffered and a test waiting for the
// answer would otherwise not see it.
void out(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A scrolling board whose readiness the script decides, as a paged board's is decided by its pages.
class DriverBoardView : public Lyn::PlainBoardView {
public:
    bool isReady() const override { return m_ready; }
    // Emits the signal on a call with true, even when the board was ready before; false changes
    // the flag silently. The parameter hides the signal's name, hence this->ready().
    void setReady(bool ready) {
        m_ready = ready;
        if (ready) emit this->ready();
    }

private:
    bool m_ready = true;
};

// The state the commands share. It lives on main's stack, and view is empty until "board" has run,
// so commands that use the board need that one first.
struct Client {
    std::unique_ptr<DriverBoardView> view;
    BoardTest::ClassroomWindowShim shim;
    Parlo::ConnectRoomInfo room;
    int width = 1920;
    int height = 1080;
};

// Set by main before the reader thread starts and cleared after it is joined; the helpers below
// use it without a null check.
Client* g = nullptr;

// Takes room units to this client's pixels, then to the scene. The result depends on the view size
// makeBoard has set, so it must not be kept across a new board.
QPointF scenePoint(double x, double y) {
    Lyn::BoardOffset offset;
    offset.offset = QPointF(Lyn::TransformXFromStandardReal(x), Lyn::TransformYFromStandardReal(y));
    return g->view->convertOffsetToPosition(offset);
}

// The way back from scenePoint. The page number is folded into y while still in pixels: an offset
// of 50 on page 1 with 1080-pixel pages becomes 1130 before it is turned into units.
QPoint standardOf(const QPointF& scene) {
    const Lyn::BoardOffset offset = g->view->convertPositionToOffset(scene, -1);
    return QPoint(qRound(Lyn::TransformXToStandardReal(offset.offset.x())),
                  qRound(Lyn::TransformYToStandardReal(offset.offset.y() + offset.page * g->view->getPageHeight())));
}

// Sends to the viewport, where a graphics view takes its mouse input. Qt's convention is kept: a
// move names no changed button but holds the left one, a release names the left one and holds
// none. sendEvent returns after delivery, so the event can live on the stack.
void mouse(QEvent::Type type, const QPointF& point) {
    QWidget* viewport = g->view->viewport();
    const QPointF local = g->view->mapFromScene(point);
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, local, viewport->mapToGlobal(local.toPoint()), changed, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Replaces the board. The old view goes before the local size changes, and the new one is built
// under the new size. Readiness, window size and id are in place before the shim gets the board,
// so it does not meet a half-prepared one.
void makeBoard(short id, bool ready) {
    g->view.reset();
    Lyn::SetLocalViewSize(g->width, g->height);
    g->view = std::make_unique<DriverBoardView>();
    g->view->setReady(ready);
    g->view->resize(g->width, g->height);
    g->view->show();
    if (!QTest::qWaitForWindowExposed(g->view.get())) out(QStringLiteral("board not exposed"));
    QCoreApplication::processEvents();
    g->view->setId(id);
    g->shim.addBoard(g->view.get());
}

// The id is cut to 16 bits: "65537" looks up 1, and text that is no number looks up 0. Callers
// test the result for null and answer -1.
Lyn::BoardStandardObject* object(const QString& id) {
    return g->view->getEventHandler()->getObject(static_cast<quint16>(id.toUInt()));
}

// Shared end of text, shape and sticker. Id and creator are set and the item is in the scene
// before created() goes out, because its listeners work with the item as it stands then. The
// printed id is what "move" and "delete" take.
void announce(Lyn::BoardStandardObject* item) {
    item->setObjectId(Lyn::BoardGlobalData::getInstance()->newObjectId());
    item->setCreatorId(static_cast<quint32>(Lyn::BoardGlobalData::getInstance()->getUserId()));
    g->view->getScene()->addElement(item);
    // As the user's own tools do when the item is done: the room gives it its z, then it is sent.
    emit item->created();
    out(QStringLiteral("OK placed %1").arg(item->getObjectId()));
}

// qobject_cast also matches subclasses, so the rectangle object made by "shape" prints as "shape".
// Another kind falls back to its class name and still shows up in the dump.
QString kindOf(const Lyn::BoardStandardObject* item) {
    if (qobject_cast<const Lyn::BoardTextObject*>(item)) return QStringLiteral("text");
    if (qobject_cast<const Lyn::BoardShapeObject*>(item)) return QStringLiteral("shape");
    if (qobject_cast<const Lyn::BoardStickerObject*>(item)) return QStringLiteral("sticker");
    return QString::fromLatin1(item->metaObject()->className());
}

// Prints the board in a form that can be compared as text between clients: strokes and items
// sorted, then the pointer, then the end mark.
void dump() {
    QStringList lines;
    Lyn::BoardWritingLayer* writing = g->view->getScene()->getWritingLayer();
    for (Lyn::BoardAbstractWritingUnit* unit : writing->getUnits()) {
        lines << QStringLiteral("stroke %1 %2 %3")
                     .arg(unit->getUniqueId())
                     .arg(static_cast<int>(Lyn::castFromColor(unit->getPenColor())))
                     .arg(unit->getSegments().size());
    }
    // Plain graphics items give a null from toGraphicsObject, which qobject_cast passes on, so
    // they drop out here. Hidden objects are left out as well.
    const QList<Lyn::BoardStandardObject*> items = [] {
        QList<Lyn::BoardStandardObject*> all;
        for (QGraphicsItem* item : g->view->getScene()->items()) {
            auto* standard = qobject_cast<Lyn::BoardStandardObject*>(item->toGraphicsObject());
            if (standard && standard->scene() && standard->isVisible()) all << standard;
        }
        return all;
    }();
    for (Lyn::BoardStandardObject* item : items) {
        QPointF at = item->transformFromScaled(item->getPosition());
        // A shape is reported by its first point, the same one "move" puts at the requested
        // position, so the two can be compared directly.
        if (auto* shape = qobject_cast<Lyn::BoardShapeObject*>(item)) {
            const QVector<QPointF> points = shape->getPoints();
            if (!points.isEmpty()) at = item->transformFromScaled(points.first());
        }
        const QPoint standard = standardOf(at);
        // Positions to the nearest 10 units: whole pixels of different screens round apart.
        lines << QStringLiteral("item %1 %2 %3 %4 %5 %6")
                     .arg(item->getObjectId())
                     .arg(kindOf(item))
                     .arg(qRound(standard.x() / 10.0) * 10)
                     .arg(qRound(standard.y() / 10.0) * 10)
                     .arg(item->getZ())
                     .arg(item->getCreatorId());
    }
    // Scene order may differ between clients, so the lines are sorted. The order is by text, not
    // by number: "item 10" comes before "item 9".
    lines.sort();
    for (const QString& line : qAsConst(lines)) out(line);
    Lyn::BoardMouseIndicator* pointer = g->view->getScene()->getMouseIndicator();
    // The layer's scaling is undone before the shift is added, so the shift is 16 scene units at
    // whatever scale the layer has.
    const QPointF at = g->view->getScene()->getBoundingLayer()->transformFromScaled(pointer->pos()) + QPointF(16, 16);
    const QPoint standard = standardOf(at);
    // Same rounding as for the items: 4996 and 5004 both print as 5000.
    out(QStringLiteral("pointer %1 %2 %3")
            .arg(pointer->isVisible() ? 1 : 0)
            .arg(qRound(standard.x() / 10.0) * 10)
            .arg(qRound(standard.y() / 10.0) * 10));
    out(QStringLiteral("dump end"));
}

// Runs one command on the GUI thread. Splitting drops empty parts, so a blank line gets no answer
// and repeated spaces inside a text shrink to one.
void handle(const QString& line) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    const QString cmd = words[0];
    // A missing word reads as an empty string and so as 0; it is not an error.
    auto num = [&](int i) { return words.value(i).toDouble(); };
    if (cmd == QLatin1String("init")) {
        out(QStringLiteral("OK init %1").arg(bridge->Init(words.value(1)) ? 0 : -1));
    } else if (cmd == QLatin1String("size")) {
        // Stored for the next "board"; a board already shown keeps its size.
        g->width = words.value(1).toInt();
        g->height = words.value(2).toInt();
        out(QStringLiteral("OK size 0"));
    } else if (cmd == QLatin1String("board")) {
        // Anything but "0", a missing word included, makes the board ready.
        makeBoard(static_cast<short>(words.value(1).toInt()), words.value(2) != QLatin1String("0"));
        out(QStringLiteral("OK board %1").arg(g->view->getId()));
    } else if (cmd == QLatin1String("ready")) {
        g->view->setReady(true);
        out(QStringLiteral("OK ready 0"));
    } else if (cmd == QLatin1String("enter") || cmd == QLatin1String("rejoin")) {
        // "rejoin" skips this block and enters with the room data of the last "enter". The login
        // info gets the same uid as the room, so both name one member.
        if (cmd == QLatin1String("enter")) {
            g->room.uid = words.value(1).toUInt();
            g->room.room_id = words.value(2).toUInt();
            g->room.nick_name = QStringLiteral("n%1").arg(g->room.uid).toStdString();
            g->room.conn_param = words.value(3).toStdString();
            g->room.course_id = "course-36";
            g->room.connect_flag = 1;
            PLoginManager::getInstance()->updateLoginInfo(
                QStringLiteral(R"({"uid":%1,"token":"t"})").arg(g->room.uid).toUtf8());
        }
        Parlo::IZoneFrame* frame = bridge->GetZoneFrameInterface();
        // The -1 stands for a bridge without a frame. Otherwise this is just the call's own return
        // value; the outcome of joining comes later as a "connect" line.
        out(QStringLiteral("OK %1 %2").arg(cmd).arg(frame ? frame->enter_room(g->room) : -1));
    } else if (cmd == QLatin1String("leave")) {
        if (Parlo::IZoneFrame* frame = bridge->GetZoneFrameInterface()) frame->leave_room();
        out(QStringLiteral("OK leave 0"));
    } else if (cmd == QLatin1String("draw")) {
        // The pen must be active before the press arrives, or the events would not write. The
        // board goes back to selecting afterwards.
        g->view->setAction(Lyn::ActionWriting);
        QList<QPointF> points;
        // An odd number at the end is dropped: "draw 100 100 200 200 300" has 6 words, so i takes
        // 1 and 3 and gives two points. With fewer than two points no mouse event is sent.
        for (int i = 1; i + 1 < words.size(); i += 2) points << scenePoint(num(i), num(i + 1));
        if (points.size() >= 2) {
            mouse(QEvent::MouseButtonPress, points.first());
            for (int i = 1; i < points.size(); ++i) mouse(QEvent::MouseMove, points.at(i));
            mouse(QEvent::MouseButtonRelease, points.last());
        }
        g->view->setAction(Lyn::ActionSelect);
        // Answers with the number of strokes on the board, so a test can see whether this one was
        // added.
        out(QStringLiteral("OK draw %1").arg(g->view->getScene()->getWritingLayer()->getUnitCount()));
    } else if (cmd == QLatin1String("erase")) {
        const bool done = g->view->getScene()->getWritingLayer()->removeUnit(words.value(1).toULongLong(), false, false);
        out(QStringLiteral("OK erase %1").arg(done ? 0 : -1));
    } else if (cmd == QLatin1String("pointer")) {
        Lyn::BoardScene* scene = g->view->getScene();
        if (words.value(1) == QLatin1String("show")) {
            g->view->setAction(Lyn::ActionPointer);
        } else if (words.value(1) == QLatin1String("hide")) {
            g->view->setAction(Lyn::ActionSelect);
        } else {
            // A position is emitted straight from the scene, with no mouse event; "show" and
            // "hide" work through the board's action instead.
            emit scene->pointerMove(scenePoint(num(1), num(2)));
        }
        out(QStringLiteral("OK pointer 0"));
    } else if (cmd == QLatin1String("text")) {
        auto* text = new Lyn::BoardTextObject(false, g->view->getScene()->getObjectLayer());
        text->setText(words.mid(3).join(QLatin1Char(' ')));
        // Objects hold scaled positions, so the scene point is converted on the way in, as dump
        // converts it on the way out.
        text->setPosition(text->transformToScaled(scenePoint(num(1), num(2))));
        announce(text);
    } else if (cmd == QLatin1String("shape")) {
        auto* shape = new Lyn::BoardRectangleShapeObject(g->view->getScene()->getObjectLayer());
        // The kind sets the type on the same rectangle class; no other shape class is created
        // here.
        shape->setType(words.value(1).toInt());
        shape->setBorderProperties(4, 1, Lyn::castToColor(static_cast<Lyn::BoardColor>(2)));
        shape->setPoints({shape->transformToScaled(scenePoint(num(2), num(3))),
                          shape->transformToScaled(scenePoint(num(4), num(5)))});
        announce(shape);
    } else if (cmd == QLatin1String("sticker")) {
        auto* sticker = new Lyn::BoardStickerObject(static_cast<Lyn::BoardStickerObject::StickerType>(words.value(1).toInt()),
                                                    Lyn::castToColor(static_cast<Lyn::BoardColor>(3)),
                                                    g->view->getScene()->getObjectLayer());
        // The size is given in room units like the positions, so the sticker takes the same share
        // of the page on clients of different window sizes.
        sticker->setSize(QSizeF(Lyn::TransformXFromStandardReal(1000), Lyn::TransformYFromStandardReal(1000)));
        sticker->setPosition(sticker->transformToScaled(scenePoint(num(2), num(3))));
        announce(sticker);
    } else if (cmd == QLatin1String("move")) {
        Lyn::BoardStandardObject* item = object(words.value(1));
        if (item) {
            if (auto* shape = qobject_cast<Lyn::BoardShapeObject*>(item)) {
                const QVector<QPointF> points = shape->getPoints();
                // A shape moves by the distance from its first point to the target. With points
                // (10,10) and (30,20) and target (15,12), delta is (5,2) and the result (15,12)
                // and (35,22). A shape without points stays empty.
                const QPointF delta = shape->transformToScaled(scenePoint(num(2), num(3))) - points.value(0);
                QVector<QPointF> moved;
                for (const QPointF& p : points) moved << p + delta;
                shape->setPoints(moved);
            } else {
                item->setPosition(item->transformToScaled(scenePoint(num(2), num(3))));
            }
            // Emitted once the new position is in place, so listeners read the moved item.
            emit item->modified();
        }
        out(QStringLiteral("OK move %1").arg(item ? 0 : -1));
    } else if (cmd == QLatin1String("delete")) {
        Lyn::BoardStandardObject* item = object(words.value(1));
        if (item) item->processRemoving();
        out(QStringLiteral("OK delete %1").arg(item ? 0 : -1));
    } else if (cmd == QLatin1String("undo") || cmd == QLatin1String("redo")) {
        g->view->doUndoRequested(cmd == QLatin1String("undo"));
        // The stack index tells whether a step was really taken: it stays the same when there was
        // nothing to undo or redo.
        out(QStringLiteral("OK %1 %2").arg(cmd).arg(g->view->getEventHandler()->getUndoStack()->index()));
    } else if (cmd == QLatin1String("save")) {
        out(QStringLiteral("OK save %1").arg(g->view->doSaveDataToFile(words.value(1))));
    } else if (cmd == QLatin1String("load")) {
        const bool send = words.value(2) == QLatin1String("1");
        out(QStringLiteral("OK load %1").arg(g->view->doLoadDataFromFile(words.value(1), send)));
    } else if (cmd == QLatin1String("dump")) {
        // What the room sent meanwhile has been applied.
        QCoreApplication::processEvents();
        dump();
    } else if (cmd == QLatin1String("quit")) {
        // Teardown order matters: the board goes while shim and bridge still exist, then the shim,
        // and the bridge last. BYE is printed after that, so a test that reads it knows the
        // session is closed.
        g->view.reset();
        g->shim.reset();
        bridge->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        out(QStringLiteral("BYE"));
        QCoreApplication::quit();
    } else {
        // Unknown commands are answered too, so a mistyped script line does not leave the test
        // waiting.
        out(QStringLiteral("OK %1 unknown").arg(cmd));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform plugin when constructed, so this has to come first. It
    // replaces a value set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    QApplication app(argc, argv);
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    // Declared after app and so destroyed before it: a widget must not outlive the QApplication.
    Client client;
    g = &client;
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    client.shim.connectBridge(bridge);
    // With app as the context object the lambda runs on the GUI thread, even if the bridge emits
    // from another one. The same holds for the connections below.
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_connect_notify, &app, [](uint result) {
        out(QStringLiteral("connect %1").arg(result));
        if (result != 0) return;
        // The room's id block for this member's new objects.
        ZoneFrameWrapper::GetInstance()->RequestBoardObjectIdBlock();
    });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_atomic_id_notify, &app, [](uint type, uint base, uint) {
        out(QStringLiteral("atomic %1 %2").arg(type).arg(base));
    });
    // A multimap's size counts values, not keys: three entries under one key print 3. The kvsync
    // line below counts keys.
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_graph_sync_data, &app,
                     [](const QMultiMap<qint32, QByteArray>& data) { out(QStringLiteral("graphsync %1").arg(data.size())); });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_kv_sync_notify, &app,
                     [](const QMap<unsigned, QByteArray>& data) { out(QStringLiteral("kvsync %1").arg(data.size())); });
    // getline blocks, so it has a thread of its own. That thread touches no board or bridge; it
    // posts a copy of the line to the GUI thread, where queued calls run in the order they were
    // posted.
    std::thread reader([&app] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromStdString(line);
            QMetaObject::invokeMethod(&app, [text] { handle(text); }, Qt::QueuedConnection);
            // Stops reading here, so that the end of input does not post a second quit.
            if (line == "quit") return;
        }
        // Input that ends without "quit", as when the test process dies, shuts the client down the
        // same way.
        QMetaObject::invokeMethod(&app, [] { handle(QStringLiteral("quit")); }, Qt::QueuedConnection);
    });
    out(QStringLiteral("READY"));
    const int rc = app.exec();
    // Must come before reader is destroyed, since destroying a joinable std::thread ends the
    // process.
    reader.join();
    g = nullptr;
    return rc;
}
