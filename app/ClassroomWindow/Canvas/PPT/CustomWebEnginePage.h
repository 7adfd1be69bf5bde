#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

namespace Lyn {

// The page of every courseware web view. It keeps web content from being zoomed (a viewport rule after
// each good load) and writes the page's console into the program log, with any session token left out of
// the addresses. Its profile's HTTP cache is shared with the other courseware views and left alone when
// the page goes away. Certificates are checked as the HTTP layer checks them: the system store, plus the
// extra CA that the test environment may name.
class CustomWebEnginePage : public QWebEnginePage {
    Q_OBJECT
public:
    // The viewport script, four statements.
    static const QString kViewportScript;

    explicit CustomWebEnginePage(QObject* parent = nullptr);
    ~CustomWebEnginePage() override;

    // Whether the extra CA file signed this chain for the host of url (leaf first).
    static bool isSignedByExtraCa(const QList<QSslCertificate>& chain, const QUrl& url, const QString& caFile);
    // An address as log lines may show it: without its "token" query item.
    static QString loggableUrl(const QString& url);

public slots:
    void disableScaling(bool ok);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
    bool certificateError(const QWebEngineCertificateError& error) override;
};

}  // namespace Lyn
