/*
 * Checks what the application object does to events and styles before widgets see them, and what
 * its QML modules expose. The tests run against the live qApp, which has to be a
 * Lyn::CustomQApplication created before they start. Events go in through QApplication::sendEvent,
 * and results are read from its return value, from signal spies, from a recording widget or from
 * captured log lines. Menus block while they are open, so a timer started beforehand inspects and
 * closes them. The suite set-up loads the Chinese texts that the menu test compares with.
 */
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"
#include "Common/CustomProxyStyle.h"
#include "Common/CustomQApplication.h"
#include "Common/Log/RuvLog.h"

namespace {

// Gives null when the process runs under a plain QApplication, so the tests that dereference it
// assert on it first.
Lyn::CustomQApplication* application() { return qobject_cast<Lyn::CustomQApplication*>(qApp); }

// A global because the log handler is a plain function with no place for state of its own. It
// keeps growing until a test clears it.
std::vector<std::string> g_logLines;
// A null line is stored as an empty string, because building a std::string from null is undefined.
// It still counts as a line.
void captureLogLine(int, const char* line) { g_logLines.emplace_back(line ? line : ""); }

// Draws the focus frame of one style into a fixed image, so that two styles, or a style and a
// blank image, can be compared pixel by pixel.
QImage paintFocusRect(const QStyle* style) {
    QImage image(40, 40, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; without the fill the comparison with a blank image
    // would be down to chance.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionFocusRect option;
    option.rect = QRect(5, 5, 30, 30);
    // Styles such as Fusion draw the frame only when focus came from the keyboard. Without the
    // second flag the base style could leave the image blank too, and the test would prove
    // nothing.
    option.state = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    option.backgroundColor = Qt::white;
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
    // Painting ends before the image leaves the function, as a paint device must not go away under
    // an active painter.
    painter.end();
    return image;
}

// What a popup menu showed while it was open (it is closed as soon as it is seen).
struct ShownMenu {
    // Counts the timer ticks that found an open popup. A value of 1 means that one menu opened and
    // that its first sighting closed it; 0 means no menu was seen.
    int count = 0;
    QString objectName;
    QStringList texts;
    Qt::WindowFlags flags;
    bool translucent = false;
};

// Sends a right click to the edit and returns what popped up. sendEvent does not return while a
// menu runs its own event loop, and that loop is what lets the timer fire. When no menu opens,
// sendEvent returns without the timer having fired and the result keeps its defaults.
ShownMenu sendContextMenu(QLineEdit* edit) {
    ShownMenu shown;
    QTimer watcher;
    watcher.setInterval(5);
    // The lambda writes to shown by reference. shown is declared before the timer, so it outlives
    // the connection.
    QObject::connect(&watcher, &QTimer::timeout, [&shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        ++shown.count;
        shown.objectName = menu->objectName();
        shown.flags = menu->windowFlags();
        shown.translucent = menu->testAttribute(Qt::WA_TranslucentBackground);
        for (QAction* action : menu->actions()) {
            shown.texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
        }
        // Closing comes last: it ends the menu's event loop, after which the menu's creator is
        // free to destroy it.
        menu->close();
    });
    watcher.start();
    // The event carries the same point twice, relative to the edit and on the screen, and the two
    // have to agree.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(edit, &event);
    return shown;
}

class CustomQApplicationTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Locale is a singleton, so the loaded texts
    // serve the tests that follow.
    static void SetUpTestSuite() { Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt")); }
};

}  // namespace

TEST_F(CustomQApplicationTest, InstallsQuickTooltipStyleWithoutFocusRectangles) {
    ASSERT_NE(application(), nullptr);
    auto* style = dynamic_cast<Lyn::CustomProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 50);
    EXPECT_EQ(style->styleHint(QStyle::SH_ToolTip_FallAsleepDelay), 50);
    // A hint that should pass through the proxy untouched, compared with the base style so that no
    // platform's number is fixed here.
    EXPECT_EQ(style->styleHint(QStyle::SH_Menu_SubMenuPopupDelay),
              style->baseStyle()->styleHint(QStyle::SH_Menu_SubMenuPopupDelay));

    // Size and format match those in paintFocusRect, since QImage equality takes both into
    // account.
    QImage blank(40, 40, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    // The base style does draw a keyboard focus frame, so an unchanged image means it was suppressed.
    EXPECT_NE(paintFocusRect(style->baseStyle()), blank);
    EXPECT_EQ(paintFocusRect(style), blank);

    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_FadeTooltip));
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateTooltip));
}

TEST_F(CustomQApplicationTest, TabletProximityEventsSetTheFlagAndAreConsumed) {
    ASSERT_NE(application(), nullptr);
    g_logLines.clear();
    Ruv::setLogHandler(captureLogLine);
    EXPECT_FALSE(application()->isTabletEntered());

    QEvent enter(QEvent::TabletEnterProximity);
    // The return value is the receiver's answer, so true means that the application handled the
    // event.
    EXPECT_TRUE(QApplication::sendEvent(qApp, &enter));
    EXPECT_TRUE(application()->isTabletEntered());
    QEvent leave(QEvent::TabletLeaveProximity);
    EXPECT_TRUE(QApplication::sendEvent(qApp, &leave));
    EXPECT_FALSE(application()->isTabletEntered());
    // Removed before the ASSERT below, which leaves the test on failure and would otherwise keep
    // the handler installed for later tests.
    Ruv::setLogHandler(nullptr);

    // Exactly one line per event. This has to be an ASSERT, as the next lines index both entries.
    // The space after the value in the searched text makes sure the whole word was matched.
    ASSERT_EQ(g_logLines.size(), 2u);
    EXPECT_NE(g_logLines[0].find("m_isTabletEntered=true "), std::string::npos) << g_logLines[0];
    EXPECT_NE(g_logLines[1].find("m_isTabletEntered=false "), std::string::npos) << g_logLines[1];
}

TEST_F(CustomQApplicationTest, LineEditsGetTheReducedLocalisedMenu) {
    const QStringList editable = {QStringLiteral("剪切"), QStringLiteral("复制"), QStringLiteral("粘贴"),
                                  QStringLiteral("全部选择")};
    struct Case {
        Qt::ContextMenuPolicy policy;
        bool readOnly;
        QStringList texts;
    };
    // Four policies with an editable field expect the same four entries, so the policy must not
    // matter. The read-only case drops cut and paste, leaving two. The whole list is compared, so
    // a separator, recorded as "---", would fail the test.
    const Case cases[] = {
        {Qt::DefaultContextMenu, false, editable},
        {Qt::CustomContextMenu, false, editable},
        {Qt::PreventContextMenu, false, editable},
        {Qt::ActionsContextMenu, false, editable},
        {Qt::DefaultContextMenu, true, {QStringLiteral("复制"), QStringLiteral("全部选择")}},
    };
    for (const Case& c : cases) {
        QLineEdit edit(QStringLiteral("some text"));
        edit.setContextMenuPolicy(c.policy);
        edit.setReadOnly(c.readOnly);
        edit.show();
        // Under Qt::CustomContextMenu the edit would emit this signal if the event reached it.
        // That case gives the zero count below its meaning.
        QSignalSpy custom(&edit, &QWidget::customContextMenuRequested);
        const ShownMenu shown = sendContextMenu(&edit);
        EXPECT_EQ(shown.count, 1) << c.policy;
        EXPECT_EQ(shown.texts, c.texts) << c.policy << " " << shown.texts.join('|').toStdString();
        EXPECT_EQ(shown.objectName, QStringLiteral("CustomLineEdit_menu"));
        EXPECT_TRUE(shown.flags.testFlag(Qt::Popup));
        EXPECT_TRUE(shown.flags.testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(shown.translucent);
        EXPECT_EQ(custom.count(), 0) << "the line edit never sees the event";
    }
}

// Covers the two states in which the application must not step in. The edit then leaves the event
// unhandled and Qt offers it to the parent, whose custom policy turns it into a signal that can be
// counted.
TEST_F(CustomQApplicationTest, DisabledOrNoMenuLineEditsKeepNormalDelivery) {
    for (const bool disabled : {true, false}) {
        QWidget parent;
        parent.setContextMenuPolicy(Qt::CustomContextMenu);
        auto* layout = new QVBoxLayout(&parent);
        auto* edit = new QLineEdit(QStringLiteral("text"));
        // The layout makes the edit a child of parent, which deletes it at the end of the round.
        layout->addWidget(edit);
        if (disabled) {
            edit->setEnabled(false);
        } else {
            edit->setContextMenuPolicy(Qt::NoContextMenu);
        }
        parent.show();
        QSignalSpy parentMenu(&parent, &QWidget::customContextMenuRequested);
        const ShownMenu shown = sendContextMenu(edit);
        EXPECT_EQ(shown.count, 0) << disabled;
        // The line edit passed the event on to its parent, as Qt delivers it.
        EXPECT_EQ(parentMenu.count(), 1) << disabled;
    }
}

namespace {

// Notes the type of each event that arrives at the widget's entry point, then handles it normally.
// Events stopped earlier by the application leave no trace.
class EventRecorder : public QWidget {
public:
    QList<QEvent::Type> seen;

protected:
    bool event(QEvent* e) override {
        seen << e->type();
        return QWidget::event(e);
    }
};

}  // namespace

TEST_F(CustomQApplicationTest, GesturesReachNobody) {
    // Never shown, so no show or paint events mix into the list, which is compared exactly.
    EventRecorder widget;
    for (const QEvent::Type type : {QEvent::NativeGesture, QEvent::Gesture}) {
        // A bare QEvent carries no gesture data, so the type alone has to be enough for the
        // application to decide.
        QEvent event(type);
        EXPECT_TRUE(QApplication::sendEvent(&widget, &event));
    }
    // The control: it proves that the recorder works and that ordinary events still get through.
    QEvent other(QEvent::User);
    QApplication::sendEvent(&widget, &other);
    EXPECT_EQ(widget.seen, QList<QEvent::Type>{QEvent::User});
}

// The classroom's QML imports "Classroom" 1.0 and "Lyn.TimerGadget" 1.0 to read enumerations of the two
// registered views; a component that uses both must load and see their values.
TEST_F(CustomQApplicationTest, ClassroomQmlModulesGiveTheirEnumerations) {
    // Nothing is registered here, so both modules must already be in QML's process-wide type
    // registry. The engine is declared first and so outlives the objects made from it.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQml 2.15\n"
                                        "import Classroom 1.0\n"
                                        "import Lyn.TimerGadget 1.0\n"
                                        "QtObject {\n"
                                        "  property var kinds: [ChatDisplayView.MyChatMessage, ChatDisplayView.PeerChatMessage,"
                                        " ChatDisplayView.SystemChatMessage]\n"
                                        "  property var identities: [ChatDisplayView.StudentIdentity,"
                                        " ChatDisplayView.TeacherIdentity, ChatDisplayView.AssistantIdentity]\n"
                                        "  property var states: [TimerGadget.Default, TimerGadget.Running, TimerGadget.Finished]\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:///ClassroomModulesTest.qml")));
    // create() hands ownership to the caller and returns null on failure, with the reason in
    // errorString().
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    // The numbers are compared because a missing enumerator would read as undefined in QML and the
    // component would still load.
    EXPECT_EQ(object->property("kinds").toList(), (QVariantList{1, 2, 3}));
    EXPECT_EQ(object->property("identities").toList(), (QVariantList{1, 2, 3}));
    EXPECT_EQ(object->property("states").toList(), (QVariantList{0, 1, 2}));
    // The chat list can be made without a parent, as the QML engine makes it; a timer window only by the
    // gadget manager, never from QML.
    Lyn::ChatDisplayView chat;
    EXPECT_EQ(chat.parentWidget(), nullptr);
    QQmlComponent timer(&engine);
    timer.setData(QByteArrayLiteral("import QtQml 2.15\nimport Lyn.TimerGadget 1.0\nTimerGadget {}\n"),
                  QUrl(QStringLiteral("qrc:///ClassroomTimerTest.qml")));
    std::unique_ptr<QObject> made(timer.create());
    // Creation must fail, and with the registered reason. Checking the message rules out an
    // unrelated failure, such as a missing import.
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(timer.errorString().contains(QStringLiteral("TimerGadget gives its states only")))
        << timer.errorString().toStdString();
}
