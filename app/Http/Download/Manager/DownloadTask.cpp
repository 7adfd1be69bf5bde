/*
 * Fetches a URL into a temporary file and moves it over the target once the transfer has
 * succeeded. run opens the temporary file and starts a reply; its data signals append to the file
 * and its progress signals restart the inactivity timer. The run then ends through slotFinished,
 * slotProgressStopped or the timer, with failures gathered in failWith. m_running is cleared
 * before an end is reported, so a late signal cannot report a second one.
 */
#include "Http/Download/Manager/DownloadTask.h"

#include <QFileInfo>
#include <QUrl>

#include <cstdio>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpHeader.h"
#include "Http/Global/HttpProgressReply.h"
#include "Http/Global/HttpUtil.h"

namespace Lyn {

namespace {
const char* const kTmpSuffix = ".tmp";
const char* const kNetErrorText = "task net error";
constexpr int kHttpOk = 200;
}  // namespace

DownloadTask::DownloadTask(const QString& localPath, const QString& url, QObject* parent)
    : QObject(parent),
      m_url(url),
      m_localPath(localPath),
      m_tmpFile(std::make_unique<QFile>(localPath + QLatin1String(kTmpSuffix))),
      m_timer(std::make_unique<QTimer>()) {
    m_timer->setInterval(kInactivityTimeoutMs);
    m_timer->setSingleShot(false);
    connect(m_timer.get(), &QTimer::timeout, this, &DownloadTask::slotActiveTimeout);
}

DownloadTask::~DownloadTask() { destroy(); }

// releaseReply cuts the reply's signals before stopping it, so destroying a running task emits no
// end signal.
void DownloadTask::destroy() {
    close();
    releaseReply();
    m_timer->stop();
}

QString DownloadTask::getDownloadFilePath() const { return m_localPath; }

QString DownloadTask::getDownloadTmpPath() const { return m_localPath + QLatin1String(kTmpSuffix); }

// While a reply is held this is the address of its request, which run has percent-encoded;
// otherwise it is the text given to the constructor. The two can differ, as a space in one is %20
// in the other.
QString DownloadTask::getUrl() const { return m_reply ? m_reply->request().url() : m_url; }

void DownloadTask::run() {
    // On a repeated run the earlier reply is cut off first, so its late data cannot land in the
    // new temporary file.
    releaseReply();
    m_inactive = false;
    m_writeFailed = false;
    m_running = true;
    // Must come before the download starts, so that the file is open when the first data arrives.
    preDownload();
    HttpRequest request;
    request.setHeader(HttpHeader::getHeader(HttpHeader::Connection, QStringLiteral("close")));
    request.setUrl(QUrl(m_url, QUrl::TolerantMode).toString(QUrl::FullyEncoded));
    HttpProgressReply* reply = GlobalNetworkManager::GetInstance()->download(request);
    m_reply = reply;
    // The reply deletes itself when the worker is done with it, whether or not this task still cares.
    connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
    connect(reply, &HttpReply::progressStopped, reply, &QObject::deleteLater);
    connect(reply, &HttpReply::finished, this, &DownloadTask::slotFinished);
    connect(reply, &HttpProgressReply::progressChanged, this, &DownloadTask::slotProgressChanged);
    connect(reply, &HttpReply::progressStopped, this, &DownloadTask::slotProgressStopped);
    connect(reply, &HttpReply::modify, this, &DownloadTask::slotWriteLocalFile);
}

void DownloadTask::preDownload() {
    // The file at the path stays until the new data is complete.
    if (QFile::exists(getDownloadTmpPath())) QFile::remove(getDownloadTmpPath());
    m_timer->start();
    if (!m_tmpFile->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        RUV_LOG_WARNING(QStringLiteral("download temporary file cannot open") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(getDownloadTmpPath())));
        // The failure is only noted here, as the reply does not exist yet. Arriving data is then
        // dropped, and slotFinished reports kWriteErrorCode if the transfer itself succeeds.
        m_writeFailed = true;
    }
}

// An override takes over the duty to emit finished, or has to call this one, as nothing else
// reports success.
void DownloadTask::afterDownload() { emit finished(m_localPath); }

void DownloadTask::stopReply() {
    if (m_reply) m_reply->setStopped(true);
}

void DownloadTask::restartTimer() { m_timer->start(); }

void DownloadTask::close() {
    if (m_tmpFile && m_tmpFile->isOpen()) m_tmpFile->close();
    if (m_timer) m_timer->stop();
}

bool DownloadTask::rename(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void DownloadTask::releaseReply() {
    if (!m_reply) return;
    // Stopping leads to progressStopped, which must not reach this task as a second end. Only
    // connections to this task are cut, so the reply's own deleteLater connections remain.
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->setStopped(true);
    m_reply = nullptr;
}

void DownloadTask::slotWriteLocalFile(const QByteArray& data) {
    if (!m_tmpFile->isOpen()) return;
    // A short write does not end the transfer; the flag is kept until slotFinished, which then
    // refuses to replace the target.
    if (m_tmpFile->write(data) != data.size()) m_writeFailed = true;
}

void DownloadTask::slotProgressChanged() {
    // The interval limits silence, not the total time: progress after 9 seconds grants another
    // full 10 at the default setting.
    restartTimer();
    if (m_reply) emit progressChanged(getDownloadFilePath(), m_reply->now(), m_reply->total());
}

void DownloadTask::slotFinished() {
    if (!m_running || !m_reply) return;
    if (m_reply->hasError()) {
        handleNetError();
        return;
    }
    // close returns no result, so buffered data that cannot be written has to be caught by flush
    // before it.
    if (m_tmpFile->isOpen() && !m_tmpFile->flush()) m_writeFailed = true;
    close();
    const QString tmp = getDownloadTmpPath();
    // The checks run left to right, so the target is touched only when all writes succeeded and
    // the temporary file exists.
    if (m_writeFailed || !QFile::exists(tmp) || !rename(tmp, m_localPath)) {
        RUV_LOG_WARNING(QStringLiteral("download not put in place") + QStringLiteral(":") +
                        QStringLiteral("localPath=%1").arg(RuvDebugString(m_localPath)));
        failWith(kWriteErrorCode);
        return;
    }
    // The state is reset before the hook runs, so a receiver of finished may call run again. The
    // reply needs no stop, as it has ended and deletes itself.
    m_running = false;
    m_reply = nullptr;
    afterDownload();
}

void DownloadTask::handleNetError() {
    int code = 0;
    // An HTTP status above 200 wins over the transfer's own code: status 404 reports 404, while
    // status 200 with transfer error 28 reports 28.
    if (m_reply) code = m_reply->httpError() > kHttpOk ? m_reply->httpError() : m_reply->error();
    failWith(code);
}

// Cleans up first and emits last, so a receiver finds the task idle, without a temporary file, and
// can start it again.
void DownloadTask::failWith(int code) {
    if (m_tmpFile->isOpen()) m_tmpFile->close();
    if (QFile::exists(getDownloadTmpPath())) QFile::remove(getDownloadTmpPath());
    m_timer->stop();
    releaseReply();
    m_running = false;
    emit taskNetError(m_localPath, code, QString::fromLatin1(kNetErrorText));
}

void DownloadTask::slotProgressStopped() {
    // A stop that arrives after the run has already ended is ignored.
    if (!m_running) return;
    close();
    QFile::remove(getDownloadTmpPath());
    m_reply = nullptr;
    m_running = false;
    emit stopped(getDownloadFilePath());
}

void DownloadTask::slotActiveTimeout() {
    RUV_LOG_CRITICAL(QStringLiteral("download task inactive!  url :") + HttpUtil::maskLogText(m_url) +
                     QStringLiteral("local path :") + m_localPath);
    m_inactive = true;
    // The timer repeats, but failWith stops it, so one silent transfer is reported once.
    if (!m_running) return;
    failWith(kInactivityErrorCode);
}

}  // namespace Lyn
