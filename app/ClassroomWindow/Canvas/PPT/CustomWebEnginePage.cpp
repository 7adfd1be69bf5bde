/*
 * Forms the web page that courseware views load into, with three hooks into the engine: the end of
 * a load, console output and certificate errors. A good load gets the viewport script injected.
 * Console lines and certificate errors are logged after their addresses went through loggableUrl,
 * which removes the token item. A certificate error is accepted after a second check against the
 * configured CA file, and refused otherwise.
 */
#include "ClassroomWindow/Canvas/PPT/CustomWebEnginePage.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <QHostAddress>
#include <QMetaEnum>
#include <QUrlQuery>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"

namespace Lyn {

const QString CustomWebEnginePage::kViewportScript = QStringLiteral(
    "var meta = document.createElement('meta');\n"
    "\tmeta.setAttribute('name', 'viewport');\n"
    "\tmeta.setAttribute('content', 'width=device-width, initial-scale=1.0, maximum-scale=1.0, "
    "user-scalable=no');\n"
    "\tdocument.getElementsByTagName('head')[0].appendChild(meta);");

namespace {

QString levelName(QWebEnginePage::JavaScriptConsoleMessageLevel level) {
    const QMetaEnum meta = QMetaEnum::fromType<QWebEnginePage::JavaScriptConsoleMessageLevel>();
    // valueToKey gives null for a value the enum does not know; the bare number is logged then.
    const char* key = meta.valueToKey(level);
    return key ? QString::fromLatin1(key) : QString::number(level);
}

}  // namespace

CustomWebEnginePage::CustomWebEnginePage(QObject* parent) : QWebEnginePage(parent) {
    // A failed load shows nothing of its own (the owner has its panels), and runs no script.
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // Each load builds a new document, so the viewport tag has to be added again after every
    // successful one.
    connect(this, &QWebEnginePage::loadFinished, this, &CustomWebEnginePage::disableScaling);
}

// The profile is the default one of every courseware view: clearing its HTTP cache here would drop the
// cached pages of the views that stay open.
CustomWebEnginePage::~CustomWebEnginePage() = default;

void CustomWebEnginePage::disableScaling(bool ok) {
    if (!ok) return;
    runJavaScript(kViewportScript);
}

// Cuts the token item out and masks the rest. For example, p?a=1&token=T#r becomes p?a=1#r, and
// p?token=T becomes p? with an empty query. An address without a question mark comes back as it
// is.
QString CustomWebEnginePage::loggableUrl(const QString& url) {
    const int at = url.indexOf(QLatin1Char('?'));
    if (at < 0) return url;
    // The token may sit in the query or in a fragment route's query: both follow the first "?".
    QString rest = url.mid(at + 1);
    QString fragment;
    const int hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        // The fragment keeps its # and is set aside, so that it does not become part of the last
        // query value.
        fragment = rest.mid(hash);
        rest = rest.left(hash);
    }
    QUrlQuery query(rest);
    if (!query.hasQueryItem(QStringLiteral("token"))) return Ruv::SecretMasker::mask(url);
    query.removeAllQueryItems(QStringLiteral("token"));
    return Ruv::SecretMasker::mask(url.left(at) + QLatin1Char('?') + query.toString(QUrl::PrettyDecoded) + fragment);
}

void CustomWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                                   int lineNumber, const QString& sourceID) {
    const QString source = loggableUrl(sourceID);
    const QString text = Ruv::SecretMasker::mask(message);
    RUV_LOG_INFO(QStringLiteral("level=%1").arg(levelName(level)) + QStringLiteral(",") +
                 QStringLiteral("message=%1").arg(text) + QStringLiteral(",") +
                 QStringLiteral("lineNumber=%1").arg(lineNumber) + QStringLiteral(",") +
                 QStringLiteral("sourceID=%1").arg(source));
    QString prefix;
    if (level == WarningMessageLevel) {
        prefix = QStringLiteral("[JS CONSOLE MESSAGE][WARNING][LINE %1] [SOURCE %2]: ").arg(lineNumber).arg(source);
    } else if (level == ErrorMessageLevel) {
        prefix = QStringLiteral("[JS CONSOLE MESSAGE][ERROR][LINE %1] [SOURCE %2]: ").arg(lineNumber).arg(source);
    }
    // Warnings and errors get a second, prefixed line; at other levels the prefix is still empty
    // and the first line is enough.
    if (prefix.isEmpty()) return;
    RUV_LOG_INFO(QStringLiteral("previous=%1").arg(prefix) + QStringLiteral(",") +
                 QStringLiteral("message=%1").arg(text));
}

// Repeats the chain check with OpenSSL, with the CA file as the store of trusted roots. The
// certificates the server sent besides its own serve as links in the chain and are not trusted by
// themselves. Anything missing or unreadable that the check needs ends in false.
bool CustomWebEnginePage::isSignedByExtraCa(const QList<QSslCertificate>& chain, const QUrl& url,
                                            const QString& caFile) {
    if (chain.isEmpty() || caFile.isEmpty() || url.host().isEmpty()) return false;
    X509_STORE* store = X509_STORE_new();
    STACK_OF(X509)* untrusted = sk_X509_new_null();
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509* leaf = nullptr;
    bool ok = false;
    const QByteArray caPath = caFile.toLocal8Bit();
    if (store && untrusted && ctx && X509_STORE_load_locations(store, caPath.constData(), nullptr) == 1) {
        for (int i = 0; i < chain.size(); ++i) {
            const QByteArray der = chain[i].toDer();
            // d2i_X509 moves the pointer it is given, so it gets a copy and the byte array stays
            // as it was.
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(der.constData());
            X509* cert = d2i_X509(nullptr, &bytes, der.size());
            if (!cert) continue;
            if (i == 0) {
                // The first certificate is the server's own and is kept apart as the one to
                // verify. If it cannot be parsed, leaf stays null and the check fails.
                leaf = cert;
            } else if (!sk_X509_push(untrusted, cert)) {
                X509_free(cert);
            }
        }
        if (leaf && X509_STORE_CTX_init(ctx, store, leaf, untrusted) == 1) {
            X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
            const QByteArray host = url.host().toLatin1();
            // Certificates list addresses and host names in different fields, so a numeric host
            // needs the IP comparison. The name must be set before X509_verify_cert, which then
            // checks it together with the chain.
            const bool isAddress = !QHostAddress(url.host()).isNull();
            const int named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(param, host.constData())
                                        : X509_VERIFY_PARAM_set1_host(param, host.constData(), host.size());
            ok = named == 1 && X509_verify_cert(ctx) == 1;
        }
    }
    // The context refers to the leaf, the stack and the store without owning them, so it is freed
    // first.
    if (ctx) X509_STORE_CTX_free(ctx);
    if (leaf) X509_free(leaf);
    if (untrusted) sk_X509_pop_free(untrusted, X509_free);
    if (store) X509_STORE_free(store);
    return ok;
}

// Returning true makes the engine carry on with the load despite the error. Errors the engine
// marks as not overridable are refused without looking at the CA file's signature.
bool CustomWebEnginePage::certificateError(const QWebEngineCertificateError& error) {
    const QString caFile = ServerConfig::GetInstance().caCertificateFile();
    const bool trusted = error.isOverridable() && isSignedByExtraCa(error.certificateChain(), error.url(), caFile);
    RUV_LOG_WARNING(QStringLiteral("certificate error=%1").arg(error.errorDescription()) + QStringLiteral(",") +
                    QStringLiteral("url=%1").arg(loggableUrl(error.url().toString())) + QStringLiteral(",") +
                    QStringLiteral("trusted=%1").arg(trusted));
    return trusted;
}

}  // namespace Lyn
