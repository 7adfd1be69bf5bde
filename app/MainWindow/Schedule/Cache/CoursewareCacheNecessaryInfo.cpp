#include "MainWindow/Schedule/Cache/CoursewareCacheNecessaryInfo.h"

#include <QFileInfo>
#include <QUrl>

#include "Common/core/FileUtility.h"
#include "Common/core/PPathManager.h"
#include "Http/Course/MateInfo.h"
#include "MainWindow/Schedule/Cache/UncompressZipTask.h"

namespace Lyn {

CoursewareCacheNecessaryInfo::CoursewareCacheNecessaryInfo(const MateInfo& mate) {
    if (!mate.trans_zip_md5.isEmpty() && !mate.trans_zip_url.isEmpty()) {
        url = mate.trans_zip_url;
    } else if (!mate.trans_url.isEmpty()) {
        url = mate.trans_url;
    } else {
        url = mate.origin_url;
    }
    calculateMd5(QString::fromLatin1(QUrl(url).toEncoded(QUrl::FullyEncoded)));
    name = QUrl(mate.net_path).fileName(QUrl::FullyDecoded);
}

CoursewareCacheNecessaryInfo::CoursewareCacheNecessaryInfo(const QString& name_, const QString& url_)
    : url(url_), name(name_) {
    calculateMd5(url);
}

void CoursewareCacheNecessaryInfo::calculateMd5(const QString& text) {
    if (text.isEmpty()) return;
    md5 = FileUtility::GetFileUrlMd5(text.toUtf8());
}

bool CoursewareCacheNecessaryInfo::checkValid() const {
    // The name comes from a server record and becomes a path in the cache folder.
    return !url.isEmpty() && FileUtility::IsSafeFileName(name);
}

bool CoursewareCacheNecessaryInfo::isCompressionTask() const { return url.endsWith(QLatin1String(".zip")); }

QString CoursewareCacheNecessaryInfo::cachedPath() const { return mkLocalDownloadPath(*this); }

bool CoursewareCacheNecessaryInfo::checkCached() const {
    // A dangling link counts as nothing there.
    if (!isCompressionTask()) return QFileInfo::exists(cachedPath());
    // A zip entry is usable only once its unpacking ended: until then the package itself, or half a
    // tree, lies at the entry path, and stays there when the program quits or is killed meanwhile.
    return QFileInfo(cachedPath()).isDir() &&
           QFileInfo::exists(cachedPath() + QLatin1Char('/') + QLatin1String(UncompressZipTask::kCompletionMarkName));
}

void CoursewareCacheNecessaryInfo::reset(const QString& name_, const QString& url_) {
    name = name_;
    url = url_;
    calculateMd5(url);
}

QString mkLocalDownloadPath(const CoursewareCacheNecessaryInfo& info) {
    return PPathManager::getInstance()->joinUserCachePath(info.name + QLatin1Char('_') + info.md5);
}

QString mkUncompressDirPath(const CoursewareCacheNecessaryInfo& info) {
    return PPathManager::getInstance()->joinUserCachePath(info.name);
}

}  // namespace Lyn
