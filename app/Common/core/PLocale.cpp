/*
 * Init fills m_table through LocaleFileLoader, with CheckLineValidity as the line rule, and
 * GetStringFromID then looks texts up in it.
 */
#include "Common/core/PLocale.h"

#include <QDebug>

#include "Common/core/LocaleFileLoader.h"

// The result is 0 even when the path is empty or the file cannot be opened.
int PLocale::Init(const QString& path) {
    if (!path.isEmpty()) LoadLocaleFile(path, m_table);
    return 0;
}

void PLocale::LoadLocaleFile(const QString& path, QHash<QString, QString>& table) {
    Lyn::LocaleFileLoader::load(path, table, [this](const QString& line, QString& key, QString& text) {
        return CheckLineValidity(line, key, text);
    });
}

// A missing key and an entry with empty text both return an empty string; only the missing key is
// logged.
QString PLocale::GetStringFromID(const QString& key) const {
    const auto it = m_table.constFind(key);
    if (it == m_table.constEnd()) {
        qCritical() << "Locale: Get string failed, " << key;
        return QString();
    }
    return it.value();
}

// The line ID_OK, tab, "Yes" gives the key ID_OK and the text Yes without quotes. A rejected line
// leaves key and text untouched.
bool PLocale::CheckLineValidity(const QString& line, QString& key, QString& text) const {
    QString body = line;
    if (body.endsWith(QLatin1String("\r\n"))) {
        body.chop(2);
    } else if (body.endsWith(QLatin1Char('\n'))) {
        body.chop(1);
    }
    // The first tab splits the line; later tabs belong to the text.
    const int tab = body.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        const QString quoted = body.mid(tab + 1);
        if (quoted.startsWith(QLatin1Char('"')) && quoted.endsWith(QLatin1Char('"'))) {
            key = body.left(tab);
            text = quoted.size() >= 2 ? quoted.mid(1, quoted.size() - 2) : QString();
            return true;
        }
    }
    qWarning() << "invalid line: " << line;
    return false;
}
