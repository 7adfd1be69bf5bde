/*
 * Builds the tag from its url and path under its Qt parent.
 */
#include "MainWindow/Schedule/CourseDownloadTag.h"

namespace Lyn {

CourseDownloadTag::CourseDownloadTag(const QString& url, const QString& filePath, QObject* parent)
    : QObject(parent), m_url(url), m_filePath(filePath) {}

}  // namespace Lyn
