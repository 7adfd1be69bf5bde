#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVariant>

// Display texts of the type numbers the servers and the session library report for a participant,
// and the comparable sort key that table models store for their sorting proxy.
namespace RUV_DEFINES {

// A sort key: pairs of values compared in order (first values, then second values of a pair).
struct SortData {
    QList<QPair<QVariant, QVariant>> data;

    bool operator==(const SortData& other) const;
    bool operator!=(const SortData& other) const { return !(*this == other); }
    bool operator<(const SortData& other) const;
};

// QVariant's own ordering, the one sort keys and filter values are ordered by (values of different types
// order by their type number first).
bool variantLess(const QVariant& left, const QVariant& right);

// Registers SortData under the name "RUV_DEFINES::SortData", with its comparisons, so it can travel
// inside a QVariant (a model role) and compare there. Safe to call more than once; returns the id.
int registerMetaTypes();

QString getClientTypeContent(int type);
QString getNetworkTypeContent(int type);
QString getSystemTypeContent(int type);

}  // namespace RUV_DEFINES

Q_DECLARE_METATYPE(RUV_DEFINES::SortData)
