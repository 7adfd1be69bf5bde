#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace Lyn {

// The handler object of the bridge scheme. The page's bridge requests never reach a scheme handler
// (the interceptor blocks them first), so it answers nothing.
class H5CWSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static const QByteArray kScheme;  // "qor_bridge"

    explicit H5CWSchemeHandler(QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // Before the application object: the engine takes schemes only then.
    static void registerScheme();
};

}  // namespace Lyn
