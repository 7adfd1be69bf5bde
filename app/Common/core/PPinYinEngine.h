#pragma once

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

#include "public/PSingleton.h"

// The pinyin readings of Chinese characters, so lists of people can be ordered by the sound of their
// names. The program uses the one instance behind getInstance(), loaded from ":/Locales/pinyin.txt"
// after each log-in; a separate instance (tests, benchmarks) works the same way.
//
// Lookups go by Unicode code point: a character outside the Basic Multilingual Plane (two UTF-16
// units) is found like any other, so names written with rare characters still sort by their sound.
// Loaded and read on the GUI thread only; no lock.
class PPinYinEngine : public PSingleton<PPinYinEngine> {
    friend class PSingleton<PPinYinEngine>;

public:
    struct Info {
        QString character;     // the key, as written in the table
        QString initial;       // first letter of the first non-empty reading
        QStringList initials;  // first letter of every non-empty reading, in table order
        QString pinyin;        // first reading without tone marks
        QStringList pinyins;   // every reading without tone marks, in table order (empty ones included)
    };

    PPinYinEngine() = default;

    void uninitialize() override {}

    // Loads the table at path, replacing records key by key (the table is not cleared first, so a
    // second load of the same file keeps the key count). False when the file cannot be opened.
    bool init(const QString& path);

    // The record of one character, or a record with every field empty when it is not in the table.
    Info getCharInfo(char32_t codePoint) const;
    Info getCharInfo(QChar ch) const;
    // The first reading without tone marks, or the character itself when it is not in the table.
    QString getCharPinYin(char32_t codePoint) const;
    QString getCharPinYin(QChar ch) const;
    // Each character of text, in order, replaced by its first reading when the table has it and kept
    // as it is otherwise (Latin letters, digits, marks, unpaired surrogate halves); no separators.
    QString getTextPinyin(const QString& text) const;

    // Parses one table line "'c', 'toned1,toned2', 'plain1,plain2'" into info. On a rejected line
    // info is left unchanged and ok is false.
    static void parseLine(const QString& line, Info& info, bool& ok);

    int keyCount() const { return m_keyMap.size(); }

private:
    const Info* find(const QString& key) const;

    QHash<QString, Info> m_keyMap;
};
