// What the fuzzed chat code links against but the fuzzers never reach: the downloader (no network in a
// fuzzer) and, for the markup, the room's names and the current course.
#include "Http/Download/DownloadHelper.h"

namespace Lyn {

DownloadHelper::DownloadHelper(QObject* parent) : QObject(parent) {}
DownloadHelper::~DownloadHelper() = default;
void DownloadHelper::setCoverExisted(bool bCover) { m_coverExisted = bCover; }
void DownloadHelper::DownloadFile(const QString&, const QString&) {}
void DownloadHelper::DownloadFile(QSharedPointer<DownloadTask>) {}
void DownloadHelper::cancel() {}
void DownloadHelper::slotDownloadSucceed(QString) {}
void DownloadHelper::slotDownloadFileNetError(QString, int, const QString&) {}
void DownloadHelper::slotDownloadFileStopped(QString) {}
void DownloadHelper::createTaskConnections(QSharedPointer<DownloadTask>) {}
void DownloadHelper::removeTask(DownloadTask*) {}

}  // namespace Lyn

#ifdef CHAT_FUZZ_MARKUP
#include "ClassroomWindow/Canvas/ChatView/Helper.h"
#include "model/course/PCourseManager.h"

namespace Lyn::Helper {
QString getUserName(int uid) { return QStringLiteral("UID:%1").arg(uid); }
int getUserIdentity(int) { return 1; }
}  // namespace Lyn::Helper

bool PCourseManager::isGroup() { return false; }
void PCourseManager::uninitialize() {}
#endif
