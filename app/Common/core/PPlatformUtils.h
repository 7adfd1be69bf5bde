#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVector>

// Static queries of the desktop platform: the largest screen, the operating-system version (also in
// Base64 for the "lyn-sysver" request header) and the screen-recording permission.
class PPlatformUtils {
public:
    // The default "largest screen"; a screen must be strictly larger (in area) to replace it.
    static constexpr int kDefaultScreenWidth = 1280;
    static constexpr int kDefaultScreenHeight = 720;

    // One screen as the size arithmetic sees it: logical geometry size and device-pixel ratio.
    struct ScreenGeometry {
        QSize logicalSize;
        qreal devicePixelRatio = 1.0;
    };

    // The logical size of the largest screen, at least 1280 x 720. With devicePixels the screens are
    // compared by their device-pixel areas; the result stays in logical pixels.
    static QSize getMaxScreenSize(bool devicePixels);
    // The arithmetic of getMaxScreenSize over a given list of screens, in the platform's order.
    static QSize maxScreenSize(const QVector<ScreenGeometry>& screens, bool devicePixels);
    static qint64 getSizeArea(const QSize& size);
    static qint64 getMaxScreenArea(bool devicePixels);

    // "major.minor.patch" of the running system, "0.0.0" when it does not say.
    static QString getSysVersion();
    static QString getSysVersionToBase64();
    // The running system's version numbers, each 0 when unknown. On Linux they come from os-release.
    static void getMacOSVersion(int& major, int& minor, int& patch);
    // The version numbers in the os-release file at path (VERSION_ID, else the leading numbers of
    // VERSION); false, with all three 0, when the file is missing or names no version.
    static bool readOsReleaseVersion(const QString& path, int& major, int& minor, int& patch);
    static bool parseOsReleaseVersion(const QByteArray& content, int& major, int& minor, int& patch);

    // X11 has no screen-capture permission: always granted.
    static bool isScreenRecordingAuthorized();
    // There is no privacy page to open on Linux; only logged.
    static void openScreenRecordingAuthorizeSettings();
};
