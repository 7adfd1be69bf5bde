#include "Common/core/PPlatformUtils.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace {

// Where the system describes itself; the second is the fallback the os-release format names.
const char* const kOsReleasePaths[] = {"/etc/os-release", "/usr/lib/os-release"};
// Version numbers kept from a version text: major, minor, patch.
constexpr int kVersionParts = 3;

// The value of an os-release assignment: quotes removed, backslash escapes resolved.
QString unquoteOsReleaseValue(const QString& raw) {
    QString value = raw.trimmed();
    if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
        value.endsWith(value.at(0))) {
        value = value.mid(1, value.size() - 2);
    }
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) ++i;
        out += value.at(i);
    }
    return out;
}

// Up to three leading dotted numbers of text ("12", "22.04", "3.18.4_rc1"); false when it starts
// with none.
bool leadingVersion(const QString& text, int numbers[kVersionParts]) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})(?!\\d)(?:\\.(\\d{1,9})(?!\\d))?(?:\\.(\\d{1,9})(?!\\d))?"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return false;
    for (int i = 0; i < kVersionParts; ++i) {
        const QString part = match.captured(i + 1);
        numbers[i] = part.isEmpty() ? 0 : part.toInt();
    }
    return true;
}

}  // namespace

QSize PPlatformUtils::maxScreenSize(const QVector<ScreenGeometry>& screens, bool devicePixels) {
    QSize result(kDefaultScreenWidth, kDefaultScreenHeight);
    qint64 bestArea = getSizeArea(result);
    RUV_LOG_INFO(QStringLiteral("loadImageFile:screens.count()=%1").arg(RuvDebugString(screens.size())));
    for (const ScreenGeometry& screen : screens) {
        qint64 width = screen.logicalSize.width();
        qint64 height = screen.logicalSize.height();
        if (devicePixels) {
            width = qRound64(width * screen.devicePixelRatio);
            height = qRound64(height * screen.devicePixelRatio);
        }
        RUV_LOG_INFO(QStringLiteral("loadImageFile:screen->geometry().size()=%1")
                         .arg(RuvDebugString(screen.logicalSize)));
        if (width * height > bestArea) {
            result = screen.logicalSize;
            bestArea = width * height;
        }
    }
    RUV_LOG_INFO(QStringLiteral("loadImageFile:size=%1").arg(RuvDebugString(result)));
    return result;
}

QSize PPlatformUtils::getMaxScreenSize(bool devicePixels) {
    QVector<ScreenGeometry> screens;
    // The log uploader runs without a GUI application and so without screens.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QList<QScreen*> list = QGuiApplication::screens();
        for (const QScreen* screen : list) {
            screens.append({screen->geometry().size(), screen->devicePixelRatio()});
        }
    }
    return maxScreenSize(screens, devicePixels);
}

qint64 PPlatformUtils::getSizeArea(const QSize& size) {
    return static_cast<qint64>(size.width()) * size.height();
}

qint64 PPlatformUtils::getMaxScreenArea(bool devicePixels) {
    return getSizeArea(getMaxScreenSize(devicePixels));
}

QString PPlatformUtils::getSysVersion() {
    int major = 0;
    int minor = 0;
    int patch = 0;
    getMacOSVersion(major, minor, patch);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

QString PPlatformUtils::getSysVersionToBase64() {
    return QString::fromLatin1(getSysVersion().toUtf8().toBase64());
}

void PPlatformUtils::getMacOSVersion(int& major, int& minor, int& patch) {
    for (const char* path : kOsReleasePaths) {
        if (readOsReleaseVersion(QString::fromLatin1(path), major, minor, patch)) return;
    }
}

bool PPlatformUtils::readOsReleaseVersion(const QString& path, int& major, int& minor, int& patch) {
    major = minor = patch = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // os-release is a few hundred bytes; a larger read is not a version file.
    constexpr qint64 kMaxOsReleaseBytes = 64 * 1024;
    return parseOsReleaseVersion(file.read(kMaxOsReleaseBytes), major, minor, patch);
}

bool PPlatformUtils::parseOsReleaseVersion(const QByteArray& content, int& major, int& minor, int& patch) {
    major = minor = patch = 0;
    QString versionId;
    QString version;
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        if (key == QLatin1String("VERSION_ID")) {
            versionId = unquoteOsReleaseValue(line.mid(eq + 1));
        } else if (key == QLatin1String("VERSION")) {
            version = unquoteOsReleaseValue(line.mid(eq + 1));
        }
    }
    int numbers[kVersionParts] = {0, 0, 0};
    if (!leadingVersion(versionId, numbers) && !leadingVersion(version, numbers)) return false;
    major = numbers[0];
    minor = numbers[1];
    patch = numbers[2];
    return true;
}

bool PPlatformUtils::isScreenRecordingAuthorized() {
    const bool canRecord = true;
    RUV_LOG_INFO(QStringLiteral("canRecord=%1").arg(RuvDebugString(canRecord)));
    return canRecord;
}

void PPlatformUtils::openScreenRecordingAuthorizeSettings() {
    RUV_LOG_INFO(QStringLiteral("openScreenRecordingAuthorizeSettings:no settings page on this platform"));
}
