#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace Lyn {

// Reads a string-table file line by line into a table. The line rule is the caller's: the two
// string-table classes differ only in which lines they take as entries. The first text of a key wins;
// repeated keys and repeated texts are logged and loading goes on.
class LocaleFileLoader {
public:
    using LineCheck = std::function<bool(const QString& line, QString& key, QString& text)>;
    static void load(const QString& path, QHash<QString, QString>& table, const LineCheck& check);
};

}  // namespace Lyn
