/*
 * Loads small QML files into the QML widget and checks property access by object name, logged
 * messages, tooltips, and how a child widget differs from a top-level one. Messages are observed
 * by taking over Qt's global message handler for the life of a capture object, which therefore has
 * to exist before the view whose loading it should see. Pointer events are counted in two places,
 * in a derived widget and in an event filter on the Quick window, to show that each is passed on
 * once.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QToolTip>

#include <gtest/gtest.h>

#include "Common/Qml/QmlWidget.h"
#include "TestWait.h"

namespace {

// Collects the info-level Qt messages written while it lives.
class QtInfoCapture {
public:
    // Qt takes a plain function as handler, so the messages sit in a static list shared by all
    // captures; one capture should live at a time, as a new one clears the list.
    QtInfoCapture() {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&QtInfoCapture::handle);
    }
    ~QtInfoCapture() { qInstallMessageHandler(m_previous); }
    // filter() accepts the text anywhere in a message, not just at its start.
    QStringList matching(const QString& prefix) const { return s_messages.filter(prefix); }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Messages of other types are dropped, and nothing is passed on to the previous handler
        // while this one is installed.
        if (type == QtInfoMsg) s_messages << message;
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

// Counts the pointer's enter and leave as a derived panel sees them.
class CountingWidget : public Lyn::QmlWidget {
public:
    using Lyn::QmlWidget::QmlWidget;
    int enters = 0;
    int leaves = 0;

protected:
    void enterEvent(QEvent* e) override {
        ++enters;
        // The base handler must still be called, since it is what passes the event on to the Quick
        // scene.
        Lyn::QmlWidget::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        ++leaves;
        Lyn::QmlWidget::leaveEvent(e);
    }
};

class EventCounter : public QObject {
public:
    int enters = 0;
    int leaves = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Enter) ++enters;
        if (e->type() == QEvent::Leave) ++leaves;
        // Returning false lets the window handle the event as usual; the filter just counts.
        return false;
    }
};

// The tip's class is private to Qt, so it is found by class name. Visibility is checked too,
// because a hidden label may still be in the list.
QWidget* visibleTipLabel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
    }
    return nullptr;
}

}  // namespace

TEST(QmlViewTest, LoadsFromResourcesAndReachesItemsByObjectName) {
    // Created before the view, because the loading message is written while the view is being
    // constructed.
    QtInfoCapture log;
    Lyn::QmlWidget view(QStringLiteral("Test/Basic.qml"));
    ASSERT_NE(view.rootObject(), nullptr);
    // A relative name is resolved against the Qml folder in the resources.
    EXPECT_EQ(view.source(), QUrl(QStringLiteral("qrc:///Qml/Test/Basic.qml")));
    const QStringList loading = log.matching(QStringLiteral("[Qml] Loading 'Basic.qml': "));
    ASSERT_EQ(loading.size(), 1);
    EXPECT_TRUE(loading[0].endsWith(QStringLiteral("ms")));
    EXPECT_TRUE(log.matching(QStringLiteral("[Qml] Warning")).isEmpty());

    EXPECT_EQ(view.qmlProperty(Lyn::QmlWidget::RootObject, QStringLiteral("softwareRendering")).toBool(),
              QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL));

    // The default object name is the root item, even with a descendant called "RootObject".
    view.setQmlProperty(QStringLiteral("title"), QStringLiteral("changed"));
    EXPECT_EQ(view.qmlProperty(QStringLiteral("RootObject"), QStringLiteral("title")).toString(),
              QStringLiteral("changed"));
    // findChild looks at descendants and not at the root itself, so this is the child that shares
    // the reserved name; its title must be untouched by the write above.
    auto* child = view.rootObject()->findChild<QObject*>(QStringLiteral("RootObject"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->property("title").toString(), QStringLiteral("child"));

    // Other names are found at any depth; unknown ones do nothing.
    EXPECT_EQ(view.qmlProperty(QStringLiteral("label"), QStringLiteral("text")).toString(), QStringLiteral("hello"));
    view.setQmlProperty(QStringLiteral("text"), QStringLiteral("bye"), QStringLiteral("label"));
    EXPECT_EQ(view.qmlProperty(QStringLiteral("label"), QStringLiteral("text")).toString(), QStringLiteral("bye"));
    EXPECT_FALSE(view.qmlProperty(QStringLiteral("nobody"), QStringLiteral("text")).isValid());
    view.setQmlProperty(QStringLiteral("text"), QStringLiteral("x"), QStringLiteral("nobody"));
    view.invokeQmlMethod(QStringLiteral("record"), {}, QStringLiteral("nobody"));

    view.invokeQmlMethod(QStringLiteral("record"), {QStringLiteral("a"), 2});
    // One call is counted, so the earlier call to an unknown name did not fall back to the root
    // item.
    EXPECT_EQ(view.qmlProperty(Lyn::QmlWidget::RootObject, QStringLiteral("calls")).toInt(), 1);
    EXPECT_EQ(view.qmlProperty(Lyn::QmlWidget::RootObject, QStringLiteral("lastArguments")).toString(),
              QStringLiteral("a|2"));
}

TEST(QmlViewTest, EngineWarningsAndLoadErrorsAreLoggedPerMessage) {
    {
        QtInfoCapture log;
        Lyn::QmlWidget view(QStringLiteral("Test/Warning.qml"));
        ASSERT_NE(view.rootObject(), nullptr);
        const QStringList warnings = log.matching(QStringLiteral("[Qml] Warning 'Warning.qml': "));
        // On failure every captured [Qml] message is printed, to show what came instead of the one
        // expected warning.
        ASSERT_EQ(warnings.size(), 1) << log.matching(QStringLiteral("[Qml]")).join('\n').toStdString();
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("missingObject"))) << warnings[0].toStdString();
    }
    {
        QtInfoCapture log;
        Lyn::QmlWidget view(QStringLiteral("Test/Broken.qml"));
        EXPECT_EQ(view.rootObject(), nullptr);
        EXPECT_EQ(log.matching(QStringLiteral("[Qml] Loading 'Broken.qml': ")).size(), 1);
        const QStringList warnings = log.matching(QStringLiteral("[Qml] Warning 'Broken.qml': "));
        EXPECT_GE(warnings.size(), 1);
        // One message is logged for each error the view reports, not one for the whole load.
        EXPECT_EQ(warnings.size(), view.errors().size());
        EXPECT_FALSE(view.qmlProperty(Lyn::QmlWidget::RootObject, QStringLiteral("width")).isValid());
        // With no root item, writing and invoking must simply return; these two calls pass by not
        // crashing.
        view.setQmlProperty(QStringLiteral("width"), 5);
        view.invokeQmlMethod(QStringLiteral("anything"));
    }
}

TEST(QmlViewTest, TooltipButtonsShowAtTheirTopRightCornerAndHide) {
    Lyn::QmlWidget view(QStringLiteral("Test/Basic.qml"));
    view.move(100, 100);
    // The view is shown at a known position so that item coordinates can be turned into screen
    // positions.
    view.show();
    ASSERT_NE(view.rootObject(), nullptr);
    const QList<QQuickItem*> buttons = view.rootObject()->findChildren<QQuickItem*>(QStringLiteral("_tooltip_"));
    ASSERT_EQ(buttons.size(), 2);

    for (QQuickItem* button : buttons) {
        const QString text = button->property("tooltip").toString();
        // Called by name, as the button is a QML object; the result is false if it has no such
        // method.
        ASSERT_TRUE(QMetaObject::invokeMethod(button, "tooltipAboutToShow"));
        EXPECT_TRUE(QToolTip::isVisible()) << text.toStdString();
        EXPECT_EQ(QToolTip::text(), text);
        // The corner goes from item to scene coordinates, which are the widget's own, and then to
        // the screen. For a button 30 wide the starting point is (30, 0).
        const QPoint corner =
            view.mapToGlobal(button->mapToScene(QPointF(button->width(), 0)).toPoint());
        QWidget* label = visibleTipLabel();
        ASSERT_NE(label, nullptr);
        // Qt places the tip just below and right of the point it is given.
        const QPoint offset = label->pos() - corner;
        EXPECT_TRUE(offset.x() >= 0 && offset.x() <= 32 && offset.y() >= 0 && offset.y() <= 32)
            << text.toStdString() << " " << offset.x() << "," << offset.y();
    }
    ASSERT_TRUE(QMetaObject::invokeMethod(buttons.first(), "tooltipAboutToHide"));
    // Qt hides a tip after a short delay, so the test polls instead of checking at once.
    EXPECT_TRUE(SkyvaneTest::waitUntil([] { return !QToolTip::isVisible(); }));
}

TEST(QmlViewTest, ChildWidgetIsTransparentAndFollowsItsRootItem) {
    QWidget parent;
    // Declared after its parent, so it is destroyed first and detaches itself; otherwise the
    // parent would try to delete an object on the stack.
    Lyn::QmlWidget child(QStringLiteral("Test/Basic.qml"), &parent);
    ASSERT_NE(child.rootObject(), nullptr);
    EXPECT_EQ(child.size(), QSize(200, 120));
    EXPECT_EQ(child.quickWindow()->color().alpha(), 0);
    EXPECT_TRUE(child.testAttribute(Qt::WA_AlwaysStackOnTop));
    EXPECT_EQ(child.resizeMode(), QQuickWidget::SizeViewToRootObject);

    Lyn::QmlWidget topLevel(QStringLiteral("Test/Basic.qml"));
    EXPECT_EQ(topLevel.quickWindow()->color().alpha(), 255);
    EXPECT_FALSE(topLevel.testAttribute(Qt::WA_AlwaysStackOnTop));
    // Compared with a fresh QQuickWidget, so the check means "left at Qt's default" whatever that
    // default is.
    EXPECT_EQ(topLevel.resizeMode(), QQuickWidget().resizeMode());
}

TEST(QmlViewTest, EnterAndLeaveReachDerivedViewsAndTheQuickScene) {
    CountingWidget view(QStringLiteral("Test/Basic.qml"));
    view.show();
    EventCounter counter;
    view.quickWindow()->installEventFilter(&counter);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), view.mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers before it returns, so the counters can be read without running the event
    // loop.
    QApplication::sendEvent(&view, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(view.enters, 1);
    EXPECT_EQ(view.leaves, 1);
    // Each reaches the Quick scene once: the view hands it over, the base view does not add its own.
    EXPECT_EQ(counter.enters, 1);
    EXPECT_EQ(counter.leaves, 1);
}
