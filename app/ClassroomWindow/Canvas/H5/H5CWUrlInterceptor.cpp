/*
 * Reads each request's address as a possible bridge message, blocks those that are and signals the
 * readable ones.
 */
#include "ClassroomWindow/Canvas/H5/H5CWUrlInterceptor.h"

#include <QMetaType>

#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"

namespace Lyn {

using H5CWParameters = QMap<QString, QString>;

H5CWUrlInterceptor::H5CWUrlInterceptor(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {
    // Queued delivery looks argument types up by name, and the signal spells its map without the
    // alias, so both names are registered.
    qRegisterMetaType<H5CWParameters>("H5CWParameters");
    qRegisterMetaType<H5CWParameters>("QMap<QString,QString>");
}

void H5CWUrlInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    QString type;
    QMap<QString, QString> params;
    const CoursewarePageMessage::BridgeRead read =
        CoursewarePageMessage::readBridgeRequest(info.requestUrl().toString(), &type, &params);
    if (read == CoursewarePageMessage::NotBridge) return;
    info.block(true);
    // Any other bridge result stays blocked but is not signalled.
    if (read == CoursewarePageMessage::BridgeRequest) emit signal_urlRequestInfo(type, params);
}

}  // namespace Lyn
