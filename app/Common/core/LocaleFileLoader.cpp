/*
 * Each line is cut at a NUL, decoded as UTF-8 and offered to the caller's check, which fills key
 * and text or rejects the line.
 */
#include "Common/core/LocaleFileLoader.h"

#include <QDebug>
#include <QFile>
#include <QSet>

namespace Lyn {

// The table is not cleared, so keys already in it win over the file's.
void LocaleFileLoader::load(const QString& path, QHash<QString, QString>& table, const LineCheck& check) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;

    QSet<QString> seenTexts;
    for (;;) {
        QByteArray bytes = file.readLine();
        // A blank line still holds its "\n"; only the end of the file or a read error gives no
        // bytes.
        if (bytes.isEmpty()) break;
        const int nul = bytes.indexOf('\0');
        if (nul >= 0) bytes.truncate(nul);
        const QString line = QString::fromUtf8(bytes);

        QString key;
        QString text;
        if (!check(line, key, text)) continue;

        if (!table.contains(key)) {
            table.insert(key, text);
        } else {
            qWarning() << "repeated key: " << key;
        }
        // Only a warning: both keys keep their entry.
        if (seenTexts.contains(text)) {
            qWarning() << "repeated value: " << key;
        } else {
            seenTexts.insert(text);
        }
    }
    file.close();
}

}  // namespace Lyn
