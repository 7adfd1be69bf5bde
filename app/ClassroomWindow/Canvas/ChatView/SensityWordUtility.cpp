#include "ClassroomWindow/Canvas/ChatView/SensityWordUtility.h"

#include <QFile>
#include <QFileInfo>

#include <string>

#include "Base/ServerConfig.h"
#include "ClassroomWindow/Canvas/ChatView/SensityWordTree.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Http/Download/DownloadHelper.h"

namespace Lyn {

namespace {

// QString is UTF-16; the trie works on code points (a surrogate pair is one character).
std::wstring toCodePoints(const QString& text) {
    const QVector<uint> ucs4 = text.toUcs4();
    std::wstring out;
    out.reserve(static_cast<size_t>(ucs4.size()));
    for (const uint c : ucs4) out.push_back(static_cast<wchar_t>(c));
    return out;
}

QString fromCodePoints(const std::wstring& text) {
    QVector<uint> ucs4;
    ucs4.reserve(static_cast<int>(text.size()));
    for (const wchar_t c : text) ucs4.push_back(static_cast<uint>(c));
    return QString::fromUcs4(ucs4.constData(), ucs4.size());
}

}  // namespace

const QString SensityWordUtility::kResourceListPath = QStringLiteral(":/SensityWords/sensi_words.txt");
const QString SensityWordUtility::kCacheFileName = QStringLiteral("sensi_words.txt");

SensityWordUtility::SensityWordUtility(QObject* parent) : QThread(parent) {}

SensityWordUtility::~SensityWordUtility() {
    // The owner stops and waits first; this only guards against an owner that forgot.
    m_stop.store(true);
    wait();
}

void SensityWordUtility::DownloadSensityWordFile() {
    if (!m_downloader) {
        m_downloader = new DownloadHelper(this);
        connect(m_downloader, &DownloadHelper::signal_downloadFileSucceed, this,
                &SensityWordUtility::onDownloadSucceed);
        connect(m_downloader, &DownloadHelper::signal_downloadFileNetError, this,
                &SensityWordUtility::onDownloadNetError);
    }
    const QString url = ServerConfig::GetInstance().getUrl(ServerConfig::SensitiveWords);
    const QString path = PSingleton<PPathManager>::getInstance()->joinUserCachePath(kCacheFileName);
    // A first class of a new account finds no cache folder yet.
    PPathManager::mkPath(QFileInfo(path).absolutePath());
    m_downloader->DownloadFile(url, path);
}

void SensityWordUtility::onDownloadSucceed(const QString& filePath) {
    m_listPath = filePath;
    LoadSensityWordFile();
}

void SensityWordUtility::onDownloadNetError(const QString& filePath, int code, const QString& msg) {
    Q_UNUSED(filePath)
    RUV_LOG_WARNING(QStringLiteral("sensitive word list download failed, code=%1, msg=%2; using the built-in list")
                        .arg(code)
                        .arg(msg));
    // The built-in copy, even over an older cached file: that one may be half of an interrupted fetch.
    m_listPath = kResourceListPath;
    LoadSensityWordFile();
}

void SensityWordUtility::LoadSensityWordFile() {
    if (isLoaded() || isRunning()) return;
    m_loadPath = m_listPath;
    start(QThread::InheritPriority);
}

void SensityWordUtility::run() {
    QFile file(m_loadPath);
    if (!file.open(QIODevice::ReadOnly)) {
        RUV_LOG_WARNING(QStringLiteral("sensitive word list cannot be opened: %1").arg(m_loadPath));
        return;
    }
    auto tree = std::make_shared<Base::SensityWordTree>();
    m_tree = tree;
    while (!m_stop.load()) {
        QByteArray line = file.readLine();
        if (line.isEmpty()) break;
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        tree->AddSensityWord(Base::SensityWordTree::normalise(toCodePoints(QString::fromUtf8(line))));
    }
    // Also after a stop: what is in the trie is complete words, and it is never changed again.
    m_loaded.store(true, std::memory_order_release);
}

QString SensityWordUtility::ContainSensityWord(const QString& text) const {
    if (!isLoaded() || !m_tree) return QString();
    return fromCodePoints(m_tree->ContainSensityWord(toCodePoints(text)));
}

void SensityWordUtility::stop() { m_stop.store(true); }

}  // namespace Lyn
