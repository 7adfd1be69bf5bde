#pragma once

#include <QMap>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

namespace Lyn {

// Set on each H5 view's page: blocks the page's bridge requests and hands each one on as its type and
// parameters. Every other request goes on untouched. The engine may call it off the GUI thread; it
// keeps no state, and its signal reaches the view queued.
class H5CWUrlInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit H5CWUrlInterceptor(QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

signals:
    void signal_urlRequestInfo(QString type, QMap<QString, QString> param_map);
};

}  // namespace Lyn
