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

// The list's first lines that hold anything are what tells a list of words from another answer a proxy,
// portal or the service gave with success (an error page, a JSON error body, a notice): that many.
constexpr int kProbeLines = 32;
// A listed word or phrase: at most this many characters and fewer spaces than this. A line past either
// is a sentence.
constexpr int kMaxWordChars = 40;
constexpr int kProseSpaces = 3;

// Why one line of the answer is no entry of a word list; empty when it can be one.
QString foreignLine(const QString& line) {
    // Markup: a tag, or a document type or XML declaration (also cut before its end).
    const int open = line.indexOf(QLatin1Char('<'));
    if (line.startsWith(QLatin1String("<!")) || line.startsWith(QLatin1String("<?")) ||
        (open >= 0 && line.indexOf(QLatin1Char('>'), open) > open)) {
        return QStringLiteral("markup");
    }
    for (const QChar c : {QLatin1Char('{'), QLatin1Char('}'), QLatin1Char('"')}) {
        if (line.contains(c)) return QStringLiteral("JSON punctuation");
    }
    // A sentence: many words, a full stop or a mark that ends one, or a length no listed phrase has.
    const bool spaced = line.contains(QLatin1Char(' '));
    const QChar last = line.at(line.size() - 1);
    const bool asciiEnd = last == QLatin1Char('.') || last == QLatin1Char('!') || last == QLatin1Char('?');
    const bool wideEnd = last == QChar(0x3002) || last == QChar(0xFF01) || last == QChar(0xFF1F);
    if (line.count(QLatin1Char(' ')) >= kProseSpaces || wideEnd || (asciiEnd && spaced) ||
        line.toUcs4().size() > kMaxWordChars) {
        return QStringLiteral("a sentence");
    }
    return QString();
}

// Why the answer is not a list of words, judged on its first kProbeLines lines that hold anything (after
// any byte-order mark); empty when it is one. It is none when at least half of them are no entry: a
// single odd line among words (a word written in brackets, say) leaves a list a list.
QString notAWordList(QFile& file) {
    const qint64 start = file.pos();
    int probed = 0;
    int foreign = 0;
    QString firstReason;
    for (bool first = true; probed < kProbeLines && !file.atEnd(); first = false) {
        QByteArray bytes = lineOf(file);
        if (first && bytes.startsWith("\xef\xbb\xbf")) bytes.remove(0, 3);
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.isEmpty()) continue;
        ++probed;
        const QString reason = foreignLine(line);
        if (reason.isEmpty()) continue;
        ++foreign;
        if (firstReason.isEmpty()) firstReason = reason;
    }
    file.seek(start);
    if (probed == 0 || foreign * 2 < probed) return QString();
    return QStringLiteral("%1 of its first %2 lines are no word (%3 first)").arg(foreign).arg(probed).arg(firstReason);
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
    const QString notAList = notAWordList(file);
    if (!notAList.isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("sensitive word list is no list of words: %1 (%2)").arg(path, notAList));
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
    if (words < kMinWords) {
        RUV_LOG_WARNING(QStringLiteral("sensitive word list holds %1 words, fewer than %2: %3")
                            .arg(words)
                            .arg(kMinWords)
                            .arg(path));
        return ListLoad::NoWords;
    }
    return ListLoad::Loaded;
}

void SensityWordUtility::run() {
    auto tree = std::make_shared<Base::SensityWordTree>();
    ListLoad load = loadList(m_loadPath, *tree);
    // A list that yields no word, or only a few, would let every text pass for the whole class: the
    // built-in one instead.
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
