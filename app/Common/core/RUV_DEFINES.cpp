#include "Common/core/RUV_DEFINES.h"

#include "Base/Locale.h"

namespace RUV_DEFINES {

// QVariant's operator< is deprecated in Qt 5.15 but it is exactly the ordering sort keys and filter
// values are defined by, so it is used here, in this one place.
bool variantLess(const QVariant& left, const QVariant& right) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return left < right;
    QT_WARNING_POP
}

namespace {

// Registered while the program starts, so a key found in a model role is known by name at once.
[[maybe_unused]] const int g_sortDataTypeId = registerMetaTypes();

}  // namespace

bool SortData::operator==(const SortData& other) const {
    // Equal lists compare pair by pair (first with first, second with second).
    return data == other.data;
}

namespace {

// -1, 0 or 1 in QVariant's order. Keys are text almost always: two strings compare as QString does, which
// is the order QVariant gives them, without QVariant's generic comparison (a sort asks this n log n times).
int compareValues(const QVariant& left, const QVariant& right) {
    if (left.userType() == QMetaType::QString && right.userType() == QMetaType::QString) {
        const int c = static_cast<const QString*>(left.constData())->compare(*static_cast<const QString*>(right.constData()));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (variantLess(left, right)) return -1;
    if (variantLess(right, left)) return 1;
    return 0;
}

}  // namespace

bool SortData::operator<(const SortData& other) const {
    const int common = qMin(data.size(), other.data.size());
    for (int i = 0; i < common; ++i) {
        const QPair<QVariant, QVariant>& left = data.at(i);
        const QPair<QVariant, QVariant>& right = other.data.at(i);
        const int first = compareValues(left.first, right.first);
        if (first != 0) return first < 0;
        const int second = compareValues(left.second, right.second);
        if (second != 0) return second < 0;
    }
    return data.size() < other.data.size();
}

int registerMetaTypes() {
    static const int id = [] {
        const int typeId = qRegisterMetaType<SortData>("RUV_DEFINES::SortData");
        QMetaType::registerComparators<SortData>();
        return typeId;
    }();
    return id;
}

QString getClientTypeContent(int type) {
    switch (type) {
    case 1: return QStringLiteral("Windows");
    case 2: return QStringLiteral("Mac");
    case 3: return QStringLiteral("iOS");
    case 4: return QStringLiteral("iOS-iPad");
    case 5: return QStringLiteral("Android");
    case 6: return QStringLiteral("Android-pad");
    case 7: return QStringLiteral("WEB");
    default: return QString();
    }
}

QString getNetworkTypeContent(int type) {
    switch (type) {
    case 1: return Lyn::Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_NO_NETWORK"));
    case 2: return QStringLiteral("2G");
    case 3: return QStringLiteral("3G");
    case 4: return QStringLiteral("4G");
    case 5: return Lyn::Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_WIRELESS_NETWORK"));
    case 6: return Lyn::Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_WIRE_NETWORK"));
    case 7: return QStringLiteral("5G");
    default: return QString();
    }
}

QString getSystemTypeContent(int type) {
    switch (type) {
    case 10: return QStringLiteral("PC");
    case 30: return QStringLiteral("Android");
    case 50: return QStringLiteral("iOS");
    case 70: return QStringLiteral("Mac");
    default: return QString();
    }
}

}  // namespace RUV_DEFINES
