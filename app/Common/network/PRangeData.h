#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

// The chunks of a download that are still missing, as ascending inclusive index ranges, and the chunks
// being fetched at the moment (kept in memory only, never saved).
class PRangeData {
public:
    using Range = QPair<quint64, quint64>;
    using RangeList = QList<Range>;

    // One range (first, last); valid when first <= last (the range is stored either way).
    PRangeData(quint64 first, quint64 last);
    // Reads the saved form "first,last,first,last,..." (ascending, no overlaps, decimal). Text that does
    // not follow it gives a set that is not valid, holding the good pairs read before the fault.
    explicit PRangeData(const QString& text);

    bool isValid() const { return m_valid; }
    // No range is left.
    bool isFinished() const { return m_dataList.isEmpty(); }
    // The last index of the last range; 0 when the set is not valid or empty.
    quint64 getMax() const;
    // Whether the chunk is still outstanding.
    bool contains(quint64 index) const;

    // The lowest outstanding index not being fetched; it is marked as being fetched. ok false (and 0)
    // when none is free or the set is not valid.
    quint64 getFreeIndex(bool& ok);
    // True when the index was added to the indexes being fetched (false: it was already there).
    bool appendDoingIndex(quint64 index);
    // The chunk is done: it leaves the indexes being fetched and the outstanding ranges.
    void remove(quint64 index);
    // The pieces of range without index, in order.
    static RangeList removePairOne(const Range& range, quint64 index);

    QString toFormatString() const;

    const RangeList& ranges() const { return m_dataList; }
    const QList<quint64>& doingIndexes() const { return m_doingIndexList; }

private:
    bool m_valid = false;
    RangeList m_dataList;
    QList<quint64> m_doingIndexList;
};
