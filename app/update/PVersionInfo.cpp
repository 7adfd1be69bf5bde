/*
 * Parses, compares and prints four-part versions. Parsing reports no error: whatever cannot be
 * read becomes 0, which ranks lowest among ordinary versions. The comparisons go through major,
 * minor, patch and build in that order, and the first difference decides.
 */
#include "update/PVersionInfo.h"

#include <QStringList>

#include <tuple>

#include "Common/Log/RuvDebugString.h"

namespace {

// The program's own version; the log uploader carries the same constant.
constexpr qint32 kAppMajor = 1;
constexpr qint32 kAppMinor = 3;
constexpr qint32 kAppPatch = 0;
constexpr qint32 kAppBuild = 11;

// Spaces around the number are accepted, anything else is not: " 3 " gives 3, while "3-beta", an
// empty part or a number too large for int gives 0.
qint32 readPart(const QString& part) {
    bool ok = false;
    const int value = part.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

PVersionInfo::PVersionInfo(qint32 major_, qint32 minor_, qint32 patch_, qint32 build_)
    : major(major_), minor(minor_), patch(patch_), build(build_) {}

PVersionInfo::PVersionInfo(const QString& text) {
    QString cleaned = text.toUpper();
    cleaned.remove(QLatin1Char('V'));
    // Empty parts keep their place: "1..2" gives 1.0.2, where skipping them would leave two parts
    // and so 0.0.0.0. Parts after the fourth are ignored.
    const QStringList parts = cleaned.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() >= 3) {
        major = readPart(parts[0]);
        minor = readPart(parts[1]);
        patch = readPart(parts[2]);
        if (parts.size() >= 4) build = readPart(parts[3]);
    }
}

PVersionInfo PVersionInfo::getAppVerionInfo() { return PVersionInfo(kAppMajor, kAppMinor, kAppPatch, kAppBuild); }

// Compares numbers, not text, so 1.10.0 is greater than 1.9.9.
bool PVersionInfo::operator>(const PVersionInfo& o) const {
    return std::tie(major, minor, patch, build) > std::tie(o.major, o.minor, o.patch, o.build);
}

bool PVersionInfo::operator<(const PVersionInfo& o) const {
    return std::tie(major, minor, patch, build) < std::tie(o.major, o.minor, o.patch, o.build);
}

bool PVersionInfo::operator==(const PVersionInfo& o) const {
    return std::tie(major, minor, patch, build) == std::tie(o.major, o.minor, o.patch, o.build);
}

QString PVersionInfo::fullVersionString() const {
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(patch).arg(build);
}

QString PVersionInfo::baseVersionString() const { return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch); }

QString PVersionInfo::toLogString() const {
    return QStringLiteral("major=%1").arg(RuvDebugString(major)) + QStringLiteral(",") +
           QStringLiteral("minor=%1").arg(RuvDebugString(minor)) + QStringLiteral(",") +
           QStringLiteral("patch=%1").arg(RuvDebugString(patch)) + QStringLiteral(",") +
           QStringLiteral("build=%1").arg(RuvDebugString(build));
}

QDebug operator<<(QDebug stream, const PVersionInfo& version) {
    QDebugStateSaver saver(stream);
    // Streamed as a C string, because QDebug would put quotes around a QString.
    stream.nospace() << version.toLogString().toUtf8().constData();
    return stream;
}
