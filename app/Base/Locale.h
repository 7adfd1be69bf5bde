#pragma once

#include <QHash>
#include <QString>

namespace Lyn {

// The string table: every text the program shows is looked up by its "IDS_" key. Filled once at
// start-up on the GUI thread and only read afterwards, from any thread.
class Locale {
public:
    static Locale& GetInstance();

    // Loads path into the table (merging: keys already held keep their text). Always 0.
    int Init(const QString& path);
    void LoadLocaleFile(const QString& path, QHash<QString, QString>& table);
    // The text of key; an empty text (and a critical log line) when the key is missing.
    QString GetStringFromID(const QString& key) const;
    // The same for a key written in the code: the program's table, at the moment a page shows the text.
    static QString Text(const char* key) { return GetInstance().GetStringFromID(QString::fromLatin1(key)); }
    // An entry line is a key, white space and a text between the first and the last double quote.
    bool CheckLineValidity(const QString& line, QString& key, QString& text) const;

    int size() const { return m_table.size(); }

private:
    Locale() = default;
    QHash<QString, QString> m_table;
};

}  // namespace Lyn
