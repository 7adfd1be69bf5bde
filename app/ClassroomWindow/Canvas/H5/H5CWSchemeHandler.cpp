/*
 * Registers the page bridge's URL scheme with the web engine once, and leaves any request job that
 * does reach the handler unanswered.
 */
#include "ClassroomWindow/Canvas/H5/H5CWSchemeHandler.h"

#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace Lyn {

const QByteArray H5CWSchemeHandler::kScheme = QByteArrayLiteral("qor_bridge");

H5CWSchemeHandler::H5CWSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

void H5CWSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) { Q_UNUSED(job); }

void H5CWSchemeHandler::registerScheme() {
    // An unregistered name gives back a scheme with an empty name, so only a repeated call returns
    // here.
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme) return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

}  // namespace Lyn
