/*
 * Keeps the program's texts in one hash and answers lookups by key. Init hands the hash to
 * LocaleFileLoader, which gets CheckLineValidity as its rule for splitting a line, and
 * GetStringFromID reads what was stored. An empty path loads nothing and still gives 0.
 */
#include "Base/Locale.h"

#include <QDebug>

#include "Common/Log/RuvLog.h"
#include "Common/core/LocaleFileLoader.h"

namespace Lyn {

Locale& Locale::GetInstance() {
    static Locale localeInst;
    return localeInst;
}

int Locale::Init(const QString& path) {
    if (!path.isEmpty()) LoadLocaleFile(path, m_table);
    return 0;
}

void Locale::LoadLocaleFile(const QString& path, QHash<QString, QString>& table) {
    LocaleFileLoader::load(path, table, [this](const QString& line, QString& key, QString& text) {
        return CheckLineValidity(line, key, text);
    });
}

QString Locale::GetStringFromID(const QString& key) const {
    const auto it = m_table.constFind(key);
    if (it == m_table.constEnd()) {
        qCritical() << "Locale: Get string failed, " << key;
        return QString();
    }
    return it.value();
}

// Splits at the first quote and drops the one at the end, so quotes in between stay in the text:
// IDS_A "say "hi"" gives the key IDS_A and the text say "hi". key and text are written just for a
// valid line.
bool Locale::CheckLineValidity(const QString& line, QString& key, QString& text) const {
    const QString trimmed = line.trimmed();
    bool valid = false;
    const int quote = trimmed.indexOf(QLatin1Char('"'));
    if (quote >= 0) {
        const QString candidateKey = trimmed.left(quote).simplified();
        if (!candidateKey.isEmpty()) {
            const QString rest = trimmed.mid(quote + 1);
            if (rest.endsWith(QLatin1Char('"'))) {
                const QString candidateText = rest.left(rest.size() - 1);
                if (!candidateText.isEmpty()) {
                    key = candidateKey;
                    text = candidateText;
                    valid = true;
                }
            }
        }
    }
    if (!valid) {
        RUV_LOG_INFO(QStringLiteral("CheckLineValidity"));
        qWarning() << "invalid line: " << line;
    }
    return valid;
}

}  // namespace Lyn
