#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Turns the program's arguments into a key map: "key=value", a bare "key" (empty value) and groups of
// pairs joined by "&&". Nothing is trimmed, keys are case-sensitive and a later pair wins.
class CArgumentParser {
public:
    // The whole argument list, the program path first. Existing entries with other keys are kept.
    static void ParseArguments(const QStringList& arguments, QMap<QString, QString>& result);
    // The raw form keeps only plain "key=value" arguments (no "&&" groups, no bare keys).
    static void ParseArguments(int argc, char** argv, QMap<QString, QString>& result);

private:
    // Stores key and value when text splits at "=" into exactly two parts; false otherwise.
    static bool storePair(const QString& text, QMap<QString, QString>& result);
};
