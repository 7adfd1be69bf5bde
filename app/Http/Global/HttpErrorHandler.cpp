#include "Http/Global/HttpErrorHandler.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Global/HttpUiHooks.h"

namespace Lyn {

QPointer<QWidget> HttpErrorHandler::g_httpHandler;

namespace {
const int kFatalCodes[] = {2, 3, 4, 7, 56};
}

bool HttpErrorHandler::isFatal(int code) {
    for (int fatal : kFatalCodes) {
        if (code == fatal) return true;
    }
    return false;
}

void HttpErrorHandler::handleError(int code, QWidget* parent, QString text) {
    if (!parent) parent = g_httpHandler;
    if (!parent) return;
    if (isFatal(code) && !HttpUiHooks::isInRoom()) {
        handleFatalError(code, parent);
        return;
    }
    showErrorToast(code, parent, text);
}

void HttpErrorHandler::handleFatalError(int code, QWidget* parent) {
    QWidget* window = g_httpHandler;
    if (!window && parent) window = parent->window();
    if (!window) return;
    const QString reason = HttpErrorCode::GetErrorCodeDetail(code, QString());
    if (!HttpUiHooks::doLogout(window, reason)) {
        RUV_LOG_WARNING(QStringLiteral("fatal code without main window") + QStringLiteral(":") +
                        QStringLiteral("code=%1").arg(RuvDebugString(code)));
    }
}

void HttpErrorHandler::showErrorToast(int code, QWidget* parent, QString text) {
    HttpUiHooks::showToast(parent, HttpErrorCode::GetErrorCodeDetail(code, text), kToastMs);
}

void HttpErrorHandler::registerHandlerWindow(QWidget* window) {
    if (window) g_httpHandler = window;
}

void HttpErrorHandler::unregister(QWidget* window) {
    if (g_httpHandler == window) g_httpHandler = nullptr;
}

}  // namespace Lyn
