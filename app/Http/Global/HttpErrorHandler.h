#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace Lyn {

// Shows a service error code over the page that got it, or, for a code that ends the session, logs
// the user out through the registered handler window (the main window). Inside a class every code is
// only shown. GUI thread only.
class HttpErrorHandler {
public:
    // How long an error toast stays.
    static constexpr int kToastMs = 3000;

    static bool isFatal(int code);
    static void handleError(int code, QWidget* parent, QString text);
    static void handleFatalError(int code, QWidget* parent);
    static void showErrorToast(int code, QWidget* parent, QString text);
    static void registerHandlerWindow(QWidget* window);
    static void unregister(QWidget* window);
    static QWidget* handlerWindow() { return g_httpHandler; }

    // Not owned; cleared by unregister, and never left dangling when the window is deleted.
    static QPointer<QWidget> g_httpHandler;
};

}  // namespace Lyn
