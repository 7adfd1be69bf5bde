/*
 * Starts or joins file downloads for one owner and passes their progress and end on as its own
 * signals. Each task it takes on is kept in m_tasks and counted on the task as one holder; the end
 * slots, cancel and the destructor give that hold back. The count decides whether letting go also
 * stops the transfer. When covering is off and the target file exists, success is reported at once
 * and no task is involved.
 */
#include "Http/Download/DownloadHelper.h"

#include <QFileInfo>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Http/Download/Manager/DownloadTask.h"
#include "Http/Download/Manager/GlobalDownloadManager.h"
#include "Http/Global/HttpUtil.h"

namespace Lyn {

namespace {
// As the debug stream writes a value: texts in double quotes, booleans as true or false.
template <typename T>
QString quoted(const T& value) {
    QString text;
    // nospace keeps the stream from adding a blank after the value, which would end up inside the
    // log text.
    QDebug(&text).nospace() << value;
    return text;
}
}  // namespace

DownloadHelper::DownloadHelper(QObject* parent) : QObject(parent) {}

DownloadHelper::~DownloadHelper() {
    // A task shared with another owner keeps running for it; one held only here is stopped.
    for (const QSharedPointer<DownloadTask>& task : qAsConst(m_tasks)) {
        // Disconnecting comes first, so the end of a stopped task cannot reach a helper that is
        // being destroyed. detachHolder returns the holders left: from 2 it gives 1 and the task
        // runs on, from 1 it gives 0 and the task is stopped.
        disconnect(task.data(), nullptr, this, nullptr);
        if (task->detachHolder() == 0) task->stopReply();
    }
    m_tasks.clear();
}

void DownloadHelper::setCoverExisted(bool bCover) {
    RUV_LOG_INFO(QStringLiteral("m_coverExisted=%1").arg(quoted(m_coverExisted)) + QStringLiteral(",") +
                 QStringLiteral("bCover=%1").arg(quoted(bCover)));
    m_coverExisted = bCover;
}

void DownloadHelper::DownloadFile(const QString& url, const QString& filePath) {
    RUV_LOG_INFO(QStringLiteral("url=%1").arg(quoted(HttpUtil::maskLogText(url))) + QStringLiteral(",") +
                 QStringLiteral("file_save_path=%1").arg(quoted(filePath)) + QStringLiteral(",") +
                 QStringLiteral("m_coverExisted=%1").arg(quoted(m_coverExisted)));
    // Success is emitted before this call returns, so the owner has to connect its slots before
    // calling.
    if (!m_coverExisted && QFileInfo::exists(filePath)) {
        emit signal_downloadFileSucceed(filePath);
        return;
    }
    createTaskConnections(GlobalDownloadManager::getInstance()->download(url, filePath));
}

void DownloadHelper::DownloadFile(QSharedPointer<DownloadTask> task) {
    RUV_LOG_INFO(QStringLiteral("task.isNull()=%1").arg(quoted(task.isNull())) + QStringLiteral(",") +
                 QStringLiteral("m_coverExisted=%1").arg(quoted(m_coverExisted)));
    if (task.isNull()) return;
    if (!m_coverExisted && QFileInfo::exists(task->getDownloadFilePath())) {
        emit signal_downloadFileSucceed(task->getDownloadFilePath());
        return;
    }
    RUV_LOG_INFO(QStringLiteral("task->getUrl()=%1").arg(quoted(HttpUtil::maskLogText(task->getUrl()))) +
                 QStringLiteral(",") + QStringLiteral("task->getDownloadFilePath()=%1").arg(quoted(task->getDownloadFilePath())));
    GlobalDownloadManager* manager = GlobalDownloadManager::getInstance();
    if (manager->download(task)) {
        createTaskConnections(task);
        return;
    }
    // Refused because the file is already being downloaded: join that download instead of waiting
    // for a task that never runs.
    QSharedPointer<DownloadTask> running = manager->runningTask(task->getDownloadFilePath());
    // From here the reports carry the path of the running task, and this helper counts as one more
    // holder of it.
    if (running) createTaskConnections(running);
}

void DownloadHelper::createTaskConnections(QSharedPointer<DownloadTask> task) {
    if (!task) return;
    for (const QSharedPointer<DownloadTask>& held : qAsConst(m_tasks)) {
        // Joining the same task twice must not raise its holder count twice: removeTask lowers it
        // once, and a leftover holder would make cancel treat the task as shared.
        if (held == task) return;
    }
    connect(task.data(), &DownloadTask::finished, this, &DownloadHelper::slotDownloadSucceed, Qt::UniqueConnection);
    connect(task.data(), &DownloadTask::progressChanged, this, &DownloadHelper::signal_downloadFileProgress,
            Qt::UniqueConnection);
    connect(task.data(), &DownloadTask::taskNetError, this, &DownloadHelper::slotDownloadFileNetError,
            Qt::UniqueConnection);
    connect(task.data(), &DownloadTask::stopped, this, &DownloadHelper::slotDownloadFileStopped, Qt::UniqueConnection);
    task->attachHolder();
    m_tasks.append(task);
}

// Gives back the hold taken in createTaskConnections. The task is disconnected and its count
// lowered before the entry goes, since dropping the entry may release the last reference. A task
// that is not held is ignored.
void DownloadHelper::removeTask(DownloadTask* task) {
    for (int i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks.at(i).data() == task) {
            disconnect(task, nullptr, this, nullptr);
            task->detachHolder();
            m_tasks.removeAt(i);
            return;
        }
    }
}

void DownloadHelper::cancel() {
    RUV_LOG_FUNC();
    // The loop runs over a copy because removeTask shrinks m_tasks meanwhile; the copy also keeps
    // each task alive until the loop is done.
    const QList<QSharedPointer<DownloadTask>> tasks = m_tasks;
    for (const QSharedPointer<DownloadTask>& task : tasks) {
        if (task->holderCount() <= 1) {
            // The task stays in m_tasks until its own stopped signal arrives, and
            // slotDownloadFileStopped then removes it and reports the end.
            task->stopReply();
        } else {
            // Another owner still wants this file.
            const QString path = task->getDownloadFilePath();
            // Once removed, the task can no longer signal this helper, so the stop is reported
            // here by hand.
            removeTask(task.data());
            emit signal_downloadFileStopped(path);
        }
    }
}

void DownloadHelper::slotDownloadSucceed(QString filePath) {
    // The task is let go before the signal goes out, so a receiver sees taskCount already lowered
    // and can start another download from its slot.
    if (auto* task = qobject_cast<DownloadTask*>(sender())) removeTask(task);
    RUV_LOG_INFO(QStringLiteral("slotDownloadSucceed: ") + QStringLiteral("filePath=%1").arg(quoted(filePath)));
    emit signal_downloadFileSucceed(filePath);
}

// Hands on the task's code unchanged: an HTTP status, a transfer error or one of the DownloadTask
// constants.
void DownloadHelper::slotDownloadFileNetError(QString filePath, int code, const QString& msg) {
    if (auto* task = qobject_cast<DownloadTask*>(sender())) removeTask(task);
    RUV_LOG_WARNING(QStringLiteral("filePath=%1").arg(quoted(filePath)) + QStringLiteral(",") +
                    QStringLiteral("code=%1").arg(quoted(code)) + QStringLiteral(",") +
                    QStringLiteral("msg=%1").arg(quoted(msg)));
    emit signal_downloadFileNetError(filePath, code, msg);
}

// Every holder still connected gets this when the transfer stops, whoever asked for the stop.
void DownloadHelper::slotDownloadFileStopped(QString filePath) {
    if (auto* task = qobject_cast<DownloadTask*>(sender())) removeTask(task);
    RUV_LOG_WARNING(QStringLiteral("filePath=%1").arg(quoted(filePath)));
    emit signal_downloadFileStopped(filePath);
}

}  // namespace Lyn
