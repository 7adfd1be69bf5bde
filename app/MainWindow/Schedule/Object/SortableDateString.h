#pragma once

#include <QString>

namespace Lyn {

// The key of a day group. Its own flag decides the direction, so one map type serves the upcoming
// schedule (ascending) and the course history (descending); every key of one map carries the same flag.
struct SortableDateString {
    QString text;       // "yyyy-MM-dd", with "hide" after it for a hidden group
    int ascending = 1;  // non-zero: ascending

    SortableDateString() = default;
    SortableDateString(const QString& dayText, int isAscending) : text(dayText), ascending(isAscending) {}

    bool operator<(const SortableDateString& other) const {
        return ascending != 0 ? text < other.text : other.text < text;
    }
    bool operator==(const SortableDateString& other) const { return text == other.text; }
    bool operator!=(const SortableDateString& other) const { return !(*this == other); }
};

}  // namespace Lyn
