/*
 * Both parsers fill the caller's map through one strict pair splitter, so malformed pairs vanish
 * without an error.
 */
#include "Base/commandline/CArgumentParser.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"

namespace {
const char* const kGroupSeparator = "&&";
}

// Empty parts count: "k=" stores an empty value, while "k=a=b" gives three parts and is dropped.
bool CArgumentParser::storePair(const QString& text, QMap<QString, QString>& result) {
    const QStringList parts = text.split(QLatin1Char('='), Qt::KeepEmptyParts);
    if (parts.size() != 2) return false;
    result.insert(parts.at(0), parts.at(1));
    return true;
}

void CArgumentParser::ParseArguments(const QStringList& arguments, QMap<QString, QString>& result) {
    // Arguments may carry a token or a password: the log line goes through the masker.
    RUV_LOG_DEBUG(QStringLiteral("arguments: ") + Ruv::SecretMasker::mask(RuvDebugString(arguments)));
    for (const QString& argument : arguments) {
        // Tested before "=", since "a=1&&b=2" split at "=" would give three parts and lose both
        // pairs.
        if (argument.contains(QLatin1String(kGroupSeparator))) {
            const QStringList pieces = argument.split(QLatin1String(kGroupSeparator), Qt::KeepEmptyParts);
            for (const QString& piece : pieces) storePair(piece, result);
        } else if (argument.contains(QLatin1Char('='))) {
            storePair(argument, result);
        } else {
            // A bare key also overwrites: "k=1" followed by "k" leaves k empty.
            result.insert(argument, QString());
        }
    }
}

void CArgumentParser::ParseArguments(int argc, char** argv, QMap<QString, QString>& result) {
    if (argc <= 0 || argv == nullptr) return;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // With no group handling here, "a=1&&b" stores "1&&b" under a.
        if (argument.contains(QLatin1Char('='))) storePair(argument, result);
    }
}
