/*
 * Adds a script console to the web view. event() puts this view as a filter on each child the
 * engine adds, eventFilter() spots the double click there, and showTestWidget() opens the input
 * window, whose text signal is connected to onJSChanged(). Whether the console may open is decided
 * in the constructor from the build kind and the program arguments.
 */
#include "Common/ui/PWebEngineView.h"

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QWebEnginePage>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/PTInputTextWidget.h"

namespace {

// The program argument that also switches the log to the console.
const QString kDebugArgument = QStringLiteral("-debug");

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
// Without NDEBUG the console is available with no argument at all.
constexpr bool kDebugBuild = true;
#endif

}  // namespace

PWebEngineView::PWebEngineView(QWidget* parent)
    : QWebEngineView(parent),
      // Page script can reach the program through the page's web channel, so typing script into a
      // shipped program is not offered.
      m_scriptConsoleEnabled(isScriptConsoleAllowed(kDebugBuild, QCoreApplication::arguments())) {}

// The window was created without a parent, so Qt does not delete it with the view; if it is
// already gone the pointer is null and delete does nothing.
PWebEngineView::~PWebEngineView() { delete m_inputWidget.data(); }

// The argument must match exactly: "-Debug" or "--debug" does not count.
bool PWebEngineView::isScriptConsoleAllowed(bool debugBuild, const QStringList& arguments) {
    return debugBuild || arguments.contains(kDebugArgument, Qt::CaseSensitive);
}

bool PWebEngineView::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        RUV_LOG_INFO(QStringLiteral("event=%1").arg(RuvDebugString(event)));
        if (QObject* child = static_cast<QChildEvent*>(event)->child()) child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool PWebEngineView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
        if (modifiers.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::ShiftModifier)) showTestWidget();
    }
    // The double click is not swallowed here, so the page can still receive it.
    return QWebEngineView::eventFilter(watched, event);
}

void PWebEngineView::showTestWidget() {
    if (!m_scriptConsoleEnabled) {
        RUV_LOG_INFO(QStringLiteral("script console is off in this build"));
        return;
    }
    // The QPointer is null before the first use and again if the window was destroyed, so a new
    // one is made and connected in either case.
    if (!m_inputWidget) {
        m_inputWidget = new PTInputTextWidget(nullptr);
        connect(m_inputWidget.data(), &PTInputTextWidget::sigRunTextChanged, this, &PWebEngineView::onJSChanged);
    }
    // show() does nothing on a window that is already visible; hiding it first makes it appear
    // anew.
    m_inputWidget->hide();
    m_inputWidget->show();
}

void PWebEngineView::onJSChanged(const QString& text) {
    if (QWebEnginePage* currentPage = page()) currentPage->runJavaScript(text);
}
