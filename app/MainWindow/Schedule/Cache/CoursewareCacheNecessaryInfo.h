#pragma once

#include <QString>

namespace Lyn {

struct MateInfo;

// The key of one entry of the courseware cache: the URL it is downloaded from, the MD5 of that URL and
// the file name it is kept under. On disk the entry is "<name>_<md5>" in the user's cache folder: the
// file itself for plain courseware, the directory unpacked from it for zip courseware (cached only
// with its unpacking's completion mark in it).
class CoursewareCacheNecessaryInfo {
public:
    CoursewareCacheNecessaryInfo() = default;
    // From a course's main courseware: the zip package when its digest is published, else the converted
    // file, else the original. The hash is taken over the fully encoded URL; url keeps the record's form.
    explicit CoursewareCacheNecessaryInfo(const MateInfo& mate);
    // Both as given; the hash is taken over url as it stands.
    CoursewareCacheNecessaryInfo(const QString& name, const QString& url);

    void calculateMd5(const QString& url);
    bool checkValid() const;
    bool isCompressionTask() const;
    QString cachedPath() const;
    bool checkCached() const;
    void reset(const QString& name, const QString& url);

    QString url;
    QString md5;
    QString name;
};

QString mkLocalDownloadPath(const CoursewareCacheNecessaryInfo& info);
QString mkUncompressDirPath(const CoursewareCacheNecessaryInfo& info);

}  // namespace Lyn
