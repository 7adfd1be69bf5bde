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

// One line of the list without its line end.
QByteArray lineOf(QFile& file) {
    QByteArray line = file.readLine();
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

// A page of markup (an error page a proxy or the service answered with success) instead of a list of
// words: its first line that is not blank, after any byte-order mark, is a tag.
bool isMarkupPage(QFile& file) {
    const qint64 start = file.pos();
    bool markup = false;
    for (bool first = true; !file.atEnd(); first = false) {
        QByteArray line = lineOf(file);
        if (first && line.startsWith("\xef\xbb\xbf")) line.remove(0, 3);
        line = line.trimmed();
        if (line.isEmpty()) continue;
        markup = line.startsWith('<') && line.endsWith('>');
        break;
    }
    file.seek(start);
    return markup;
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

SensityWordUtility::ListLoad SensityWordUtility::loadList(const QString& path, Base::SensityWordTree& tree) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RUV_LOG_WARNING(QStringLiteral("sensitive word list cannot be opened: %1").arg(path));
        return ListLoad::NoWords;
    }
    if (isMarkupPage(file)) {
        RUV_LOG_WARNING(QStringLiteral("sensitive word list is a page of markup, not a list: %1").arg(path));
        return ListLoad::NoWords;
    }
    int words = 0;
    while (!m_stop.load()) {
        if (file.atEnd()) break;
        const std::wstring word = Base::SensityWordTree::normalise(toCodePoints(QString::fromUtf8(lineOf(file))));
        if (word.empty()) continue;
        tree.AddSensityWord(word);
        ++words;
    }
    if (m_stop.load()) return ListLoad::Stopped;
    if (words == 0) {
        RUV_LOG_WARNING(QStringLiteral("sensitive word list holds no word: %1").arg(path));
        return ListLoad::NoWords;
    }
    return ListLoad::Loaded;
}

void SensityWordUtility::run() {
    auto tree = std::make_shared<Base::SensityWordTree>();
    ListLoad load = loadList(m_loadPath, *tree);
    // A list that yields no word would let every text pass for the whole class: the built-in one instead.
    if (load == ListLoad::NoWords && m_loadPath != kResourceListPath) {
        RUV_LOG_WARNING(QStringLiteral("sensitive word list: using the built-in list"));
        tree = std::make_shared<Base::SensityWordTree>();
        load = loadList(kResourceListPath, *tree);
    }
    if (load == ListLoad::NoWords) return;
    m_tree = tree;
    // Also after a stop: what is in the trie is complete words, and it is never changed again.
    m_loaded.store(true, std::memory_order_release);
}

QString SensityWordUtility::ContainSensityWord(const QString& text) const {
    if (!isLoaded() || !m_tree) return QString();
    return fromCodePoints(m_tree->ContainSensityWord(toCodePoints(text)));
}

void SensityWordUtility::stop() { m_stop.store(true); }

}  // namespace Lyn
