/*
 * Sends synthetic Qt mouse, hover and key events to the class window's toolbar, toolbar boxes and
 * bottom bar, and gathers their state as JSON. Command handlers look up the canvas and its bars
 * when they run, so no pointer to a window is kept between commands. What a handler finds or fails
 * to find goes into a single reply line through out(). The state callback rebuilds its objects
 * from the live widgets on each call, using the same lookup helpers as the commands.
 */
#include "DriverBars.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Main/BoxView.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "DriverChat.h"
#include "DriverScript.h"
#include "TestWait.h"

namespace ClassroomDriver {

namespace {

using SkyvaneTest::waitUntil;

// Null while there is no class window, so callers test the result before they ask it for a bar.
Lyn::CanvasView* canvas() {
    Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
    return w ? w->canvasView() : nullptr;
}

// The search covers nested children too. Buttons without an "id" property are left out here,
// because toInt() on a missing property would give 0 and pass for a real id.
QList<QPushButton*> toolButtons(const Lyn::MainToolbarView* bar) {
    QList<QPushButton*> buttons;
    for (QPushButton* b : bar->findChildren<QPushButton*>()) {
        if (b->property("id").isValid()) buttons.append(b);
    }
    return buttons;
}

// The current tool is the one tool button the bar disables.
int currentTool(const Lyn::MainToolbarView* bar) {
    if (!bar) return -1;
    for (const QPushButton* b : toolButtons(bar)) {
        const int id = b->property("id").toInt();
        // The id range keeps other disabled buttons from being taken for a tool. Visibility is
        // asked relative to the bar, so a tool still counts while the window itself is hidden.
        if (id >= Lyn::MainToolbarView::ToolNoneButton && id <= Lyn::MainToolbarView::ToolLaserButton && !b->isEnabled() &&
            b->isVisibleTo(bar))
            return id;
    }
    return -1;
}

// Depth-first search that includes the starting item; with duplicate names the first one met wins.
// A null start gives null, so a box whose QML has no root object needs no extra test.
QQuickItem* findItem(QQuickItem* from, const QString& name) {
    if (!from) return nullptr;
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

// Compares the exact class name of the meta-object: "PenBoxView" matches only a box whose class
// reports "Lyn::PenBoxView". Gives null when there is no toolbar or no such box.
Lyn::BoxView* boxOf(const QString& kind) {
    Lyn::CanvasView* c = canvas();
    if (!c || !c->toolbarView()) return nullptr;
    const QString className = QStringLiteral("Lyn::") + kind;
    for (Lyn::BoxView* box : c->toolbarView()->boxes()) {
        if (box && QLatin1String(box->metaObject()->className()) == className) return box;
    }
    return nullptr;
}

// The point is in the target's own coordinates. The events go straight to that widget, without a
// search for what lies under the pointer, and queued events are processed after the press so that
// its effects are in place before the release.
void click(QWidget* target, const QPoint& at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        QApplication::processEvents();
    }
}

void chooseInBox(const QStringList& a) {
    Lyn::BoxView* box = boxOf(a.value(0));
    // A hidden box is opened the way hovering does it, with an Enter event to its button. A box
    // that is already up is left alone.
    if (box && !box->isVisible() && box->getButton()) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(box->getButton(), &enter);
        waitUntil([box] { return box->isVisible(); });
    }
    // Visibility is tested again after the wait, so a box that did not appear is answered with 0
    // and not clicked.
    if (!box || !box->isVisible()) return out(QStringLiteral("OK box 0"));
    QQuickItem* item = findItem(box->rootObject(), a.value(1));
    if (!item) return out(QStringLiteral("OK box -1"));
    // Aims at the item's centre: for an item of 40 x 20 that is (20, 10) in the item, then mapped
    // to the scene, whose coordinates serve as the box widget's own.
    click(box, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    out(QStringLiteral("OK box 1"));
}

QPushButton* bottomButton(int id) {
    Lyn::CanvasView* c = canvas();
    return c && c->bottombarView() ? c->bottombarView()->button(id) : nullptr;
}

QJsonObject toolbarState() {
    Lyn::CanvasView* c = canvas();
    const Lyn::MainToolbarView* bar = c ? c->toolbarView() : nullptr;
    if (!bar) return {};
    QJsonArray shown;
    for (const QPushButton* b : toolButtons(bar)) {
        if (b->isVisibleTo(bar)) shown.append(b->property("id").toInt());
    }
    QJsonArray boxes;
    for (const Lyn::BoxView* box : bar->boxes()) {
        // Cuts the namespace off, so "Lyn::PenBoxView" is reported as "PenBoxView", the same word
        // the box command takes.
        if (box && box->isVisible()) boxes.append(QString::fromLatin1(box->metaObject()->className()).section(QStringLiteral("::"), -1));
    }
    return QJsonObject{{"visible", bar->isVisible()}, {"current", currentTool(bar)}, {"buttons", shown}, {"boxes", boxes}};
}

QJsonObject bottombarState() {
    Lyn::CanvasView* c = canvas();
    const Lyn::MainBottombarView* bar = c ? c->bottombarView() : nullptr;
    if (!bar) return {};
    QJsonArray buttons;
    // Hidden or missing buttons are skipped, so the array can be shorter than three; readers
    // should go by "id" and not by index.
    for (int id = 1; id <= 3; ++id) {
        const QPushButton* b = bottomButton(id);
        if (!b || !b->isVisibleTo(bar)) continue;
        buttons.append(QJsonObject{{"id", id}, {"checked", b->isChecked()}, {"enabled", b->isEnabled()}});
    }
    // A hidden badge is reported as an empty text, the same as no badge, so an old count left in a
    // hidden label does not show up.
    const QLabel* badge = bar->countLabel();
    return QJsonObject{{"visible", bar->isVisible()},
                       {"buttons", buttons},
                       {"badge", badge && badge->isVisibleTo(bar) ? badge->text() : QString()}};
}

// Width and colour of every stroke on the shown board, in the order of the state's "board" strokes.
QJsonArray strokeStyles() {
    // Stays an empty array without a board, a scene or a writing layer. The colour is written as
    // #rrggbb, which carries no alpha.
    QJsonArray styles;
    Lyn::BoardView* view = ClassroomDriverWindow::board();
    const Lyn::BoardScene* scene = view ? view->getScene() : nullptr;
    if (!scene || !scene->getWritingLayer()) return styles;
    for (const Lyn::BoardAbstractWritingUnit* unit : scene->getWritingLayer()->getUnits()) {
        styles.append(QJsonObject{{"uid", static_cast<qint64>(unit->getUserId())},
                                  {"id", static_cast<qint64>(unit->getUnitId())},
                                  {"width", unit->getPenWidth()},
                                  {"color", unit->getPenColor().name()}});
    }
    return styles;
}

}  // namespace

void addBarAndChatCommands(DriverScript& script, ClassroomDriverWindow& window) {
    script.add(QStringLiteral("key"), [](const QStringList& a) {
        Lyn::ClassroomWindow* w = ClassroomDriverWindow::window();
        const QKeySequence keys(a.value(0));
        // An empty or unreadable sequence sends nothing, and keys[0] below relies on that test.
        // The reply is still printed, with the tool that is current.
        if (w && !keys.isEmpty()) {
            // A window the user types into is the active one; shortcuts of the window answer only then.
            QApplication::setActiveWindow(w);
            // The first chord holds key and modifiers in one int. Ctrl+P is 0x04000050, which the
            // mask splits into key 0x50 and modifier 0x04000000. Further chords of a sequence are
            // not sent.
            const int combined = keys[0];
            QTest::keyClick(w, static_cast<Qt::Key>(combined & ~Qt::KeyboardModifierMask),
                            static_cast<Qt::KeyboardModifiers>(combined & Qt::KeyboardModifierMask));
            // A button's shortcut shows the press first and clicks a moment later, when it lets go.
            waitUntil([] {
                // The window is looked up again on each check because the shortcut may have closed
                // it. With no window the list is empty, none_of is true and the wait ends.
                Lyn::ClassroomWindow* shown = ClassroomDriverWindow::window();
                const QList<QAbstractButton*> buttons =
                    shown ? shown->findChildren<QAbstractButton*>() : QList<QAbstractButton*>();
                return std::none_of(buttons.begin(), buttons.end(),
                                    [](const QAbstractButton* b) { return b->isDown(); });
            });
        }
        Lyn::CanvasView* c = canvas();
        out(QStringLiteral("OK key %1 %2").arg(a.value(0)).arg(currentTool(c ? c->toolbarView() : nullptr)));
    });
    script.add(QStringLiteral("box"), [](const QStringList& a) { chooseInBox(a); });
    script.add(QStringLiteral("bbpress"), [](const QStringList& a) {
        QPushButton* b = bottomButton(a.value(0).toInt());
        const bool shown = b && b->isVisibleTo(ClassroomDriverWindow::window());
        if (shown) click(b, b->rect().center());
        out(QStringLiteral("OK bbpress %1").arg(shown ? 1 : 0));
    });
    script.add(QStringLiteral("handuplock"), [](const QStringList& a) {
        Lyn::CanvasView* c = canvas();
        // The reply repeats the argument as it was typed, while the bar gets its toInt() value,
        // which is 0 for text that is not a number.
        if (c && c->bottombarView()) c->bottombarView()->setHandupLockMs(a.value(0).toInt());
        out(QStringLiteral("OK handuplock %1").arg(c && c->bottombarView() ? a.value(0) : QStringLiteral("-1")));
    });
    // The driver window is the connection's context object, so the connection ends with it and no
    // event is printed after it is gone.
    QObject::connect(Lyn::ZoneFrameWrapper::GetInstance(), &Lyn::ZoneFrameWrapper::signal_on_user_handup, &window,
                     [](uint uid) { out(QStringLiteral("handup %1").arg(uid)); });
    // Pen width and colour come from the global board data, so "pen" is present even without a
    // board, when "strokeStyles" is empty.
    window.addState([](QJsonObject& s) {
        s.insert(QStringLiteral("toolbar"), toolbarState());
        s.insert(QStringLiteral("bottombar"), bottombarState());
        const Lyn::BoardGlobalData* pen = Lyn::BoardGlobalData::getInstance();
        s.insert(QStringLiteral("pen"),
                 QJsonObject{{"width", pen->getWritingWidth()}, {"color", pen->getWritingColor().name()}});
        s.insert(QStringLiteral("strokeStyles"), strokeStyles());
    });
    addChatCommands(script, window);
}

}  // namespace ClassroomDriver
