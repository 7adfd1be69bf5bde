#include "Common/network/PRangeData.h"

#include <QStringList>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace {

// One index of the saved form: a decimal 32-bit number that is not negative.
bool readIndex(const QString& part, quint64& index) {
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    if (!ok || value < 0) return false;
    index = static_cast<quint64>(value);
    return true;
}

}  // namespace

PRangeData::PRangeData(quint64 first, quint64 last) : m_valid(first <= last) { m_dataList.append({first, last}); }

PRangeData::PRangeData(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // The empty text is one empty part, so it is odd too.
    if (parts.size() % 2 != 0) return;
    for (int i = 0; i < parts.size(); i += 2) {
        quint64 first = 0;
        quint64 last = 0;
        if (!readIndex(parts.at(i), first) || !readIndex(parts.at(i + 1), last)) return;
        if (first > last) return;
        if (!m_dataList.isEmpty() && first <= m_dataList.last().second) return;
        m_dataList.append({first, last});
    }
    m_valid = true;
}

quint64 PRangeData::getMax() const {
    if (!m_valid || m_dataList.isEmpty()) return 0;
    return m_dataList.last().second;
}

bool PRangeData::contains(quint64 index) const {
    for (const Range& range : m_dataList) {
        if (range.first > index) return false;
        if (index <= range.second) return true;
    }
    return false;
}

quint64 PRangeData::getFreeIndex(bool& ok) {
    RUV_LOG_INFO(QStringLiteral("isValid()=%1").arg(RuvDebugString(m_valid)) + QStringLiteral(",") +
                 QStringLiteral("m_dataList.isEmpty()=%1").arg(RuvDebugString(m_dataList.isEmpty())));
    ok = false;
    if (!m_valid || m_dataList.isEmpty()) return 0;
    quint64 result = 0;
    for (const Range& range : m_dataList) {
        // Each index below the first free one is being fetched, so the walk is bounded by that list.
        for (quint64 index = range.first; index <= range.second; ++index) {
            if (!m_doingIndexList.contains(index)) {
                m_doingIndexList.append(index);
                ok = true;
                result = index;
                break;
            }
            if (index == range.second) break;  // the last index of the 64-bit range
        }
        if (ok) break;
    }
    RUV_LOG_INFO(QStringLiteral("ok=%1").arg(RuvDebugString(ok)) + QStringLiteral(",") +
                 QStringLiteral("m_doingIndexList.isEmpty()=%1").arg(RuvDebugString(m_doingIndexList.isEmpty())));
    return result;
}

bool PRangeData::appendDoingIndex(quint64 index) {
    if (m_doingIndexList.contains(index)) return false;
    m_doingIndexList.append(index);
    return true;
}

void PRangeData::remove(quint64 index) {
    if (m_dataList.isEmpty()) return;
    m_doingIndexList.removeAll(index);
    for (int i = 0; i < m_dataList.size(); ++i) {
        const Range range = m_dataList.at(i);
        if (range.first > index) break;
        if (range.second < index) continue;
        m_dataList.removeAt(i);
        int at = i;
        for (const Range& piece : removePairOne(range, index)) {
            m_dataList.insert(at++, piece);
            RUV_LOG_INFO(QStringLiteral("m_dataList.count()=%1").arg(RuvDebugString(m_dataList.count())));
        }
        break;
    }
}

PRangeData::RangeList PRangeData::removePairOne(const Range& range, quint64 index) {
    const quint64 first = range.first;
    const quint64 last = range.second;
    if (index < first || index > last) return {};
    if (first == last) return {};
    if (index == first) return {{index + 1, last}};
    if (index == last) return {{first, index - 1}};
    return {{first, index - 1}, {index + 1, last}};
}

QString PRangeData::toFormatString() const {
    QStringList parts;
    for (const Range& range : m_dataList) {
        parts << QString::number(range.first) << QString::number(range.second);
    }
    return parts.join(QLatin1Char(','));
}
