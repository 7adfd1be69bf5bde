#include "Common/Log/SecretMasker.h"

#include <QRegularExpression>
#include <QStringList>

namespace Ruv {

namespace {

// Key names whose values never reach a log. Longer keys that end in one of them ("access_token",
// "user_pwd") are secret too.
const QStringList& secretKeys() {
    static const QStringList keys = {QStringLiteral("token"),  QStringLiteral("pwd"),
                                     QStringLiteral("password"), QStringLiteral("passwd"),
                                     QStringLiteral("sign"),   QStringLiteral("secret"),
                                     QStringLiteral("authorization"), QStringLiteral("cookie")};
    return keys;
}

const QString kMask = QStringLiteral("***");

// "key" : "value"   or   "key" : value-up-to-a-delimiter
const QRegularExpression& jsonPair() {
    static const QRegularExpression re(QStringLiteral(R"RE("([A-Za-z0-9_\-]+)"\s*:\s*("(?:[^"\\]|\\.)*"|[^,}\]\s]+))RE"));
    return re;
}

// key=value in a query string or form body, and "key: value" header lines. A value ends at "?", so the
// "https:" of a URL does not swallow its query (and the secret first parameter with it).
const QRegularExpression& plainPair() {
    static const QRegularExpression re(
        QStringLiteral(R"RE((^|[?&;,\s\[\(])([A-Za-z0-9_\-]+)(=|:\s*)([^&;,\s\]\)"?]*))RE"));
    return re;
}

// A whole header line "Key: value with blanks" (the value of "Authorization: Bearer x" has a blank).
const QRegularExpression& headerLine() {
    static const QRegularExpression re(QStringLiteral(R"RE(^([ \t]*[A-Za-z0-9_\-]+[ \t]*:[ \t]*)([^\r\n]+)$)RE"),
                                       QRegularExpression::MultilineOption);
    return re;
}

template <typename IsSecret, typename Replace>
QString replaceMatches(const QString& text, const QRegularExpression& re, int keyGroup, int valueGroup,
                       IsSecret isSecret, Replace replacement) {
    QString out;
    out.reserve(text.size());
    int last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!isSecret(m)) continue;
        out += text.midRef(last, m.capturedStart(valueGroup) - last);
        out += replacement(m.captured(valueGroup));
        last = m.capturedEnd(valueGroup);
    }
    out += text.midRef(last);
    Q_UNUSED(keyGroup);
    return out;
}

}  // namespace

bool SecretMasker::isSecretKey(const QString& key) {
    const QString lower = key.toLower();
    for (const QString& secret : secretKeys()) {
        if (lower == secret || lower.endsWith(QLatin1Char('_') + secret) ||
            lower.endsWith(QLatin1Char('-') + secret)) {
            return true;
        }
    }
    return false;
}

QString SecretMasker::maskPhone(const QString& phone) {
    constexpr int kShownDigits = 4;
    if (phone.size() <= kShownDigits) return phone;
    return QString(phone.size() - kShownDigits, QLatin1Char('*')) + phone.right(kShownDigits);
}

QString SecretMasker::mask(const QString& text) {
    if (text.isEmpty()) return text;

    const auto keyIs = [](int group) {
        return [group](const QRegularExpressionMatch& m) {
            QString key = m.captured(group).trimmed();
            if (key.endsWith(QLatin1Char(':'))) key.chop(1);
            return isSecretKey(key.trimmed());
        };
    };
    const auto always = [](const QString&) { return kMask; };

    QString out = replaceMatches(text, headerLine(), 1, 2, keyIs(1), always);
    out = replaceMatches(out, jsonPair(), 1, 2, keyIs(1), [](const QString& value) {
        return value.startsWith(QLatin1Char('"')) ? QStringLiteral("\"***\"") : kMask;
    });
    out = replaceMatches(
        out, plainPair(), 2, 4,
        [&](const QRegularExpressionMatch& m) {
            return keyIs(2)(m) && m.capturedLength(4) > 0 && m.captured(4) != kMask;
        },
        always);
    return out;
}

}  // namespace Ruv
