#include "Common/core/PPinYinEngine.h"

#include <QFile>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"

namespace {

// Field and reading separators of a table line, and its comment mark.
const QString kFieldSeparator = QStringLiteral(", ");
const QChar kReadingSeparator = QLatin1Char(',');
const QChar kQuote = QLatin1Char('\'');
const QChar kCommentMark = QLatin1Char('#');
// A quoted field holds at least one character between its two quotes.
constexpr int kMinQuotedLength = 3;
constexpr int kFieldCount = 3;

QString unquote(const QString& part) {
    if (part.size() >= kMinQuotedLength && part.startsWith(kQuote) && part.endsWith(kQuote)) {
        return part.mid(1, part.size() - 2);
    }
    return QString();
}

QString codePointText(char32_t codePoint) {
    return QString::fromUcs4(&codePoint, 1);
}

}  // namespace

bool PPinYinEngine::init(const QString& path) {
    RUV_LOG_FUNC();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RUV_LOG_WARNING(QStringLiteral("init pinyin engine is error:fp=%1").arg(RuvDebugString(path)));
        return false;
    }
    for (;;) {
        QByteArray bytes = file.readLine();
        if (bytes.isEmpty()) break;
        const int nul = bytes.indexOf('\0');
        if (nul >= 0) bytes.truncate(nul);
        const QString line = QString::fromUtf8(bytes).simplified();
        if (line.startsWith(kCommentMark)) continue;
        Info info;
        bool ok = false;
        parseLine(line, info, ok);
        if (ok) m_keyMap.insert(info.character, info);
    }
    file.close();
    RUV_LOG_INFO(QStringLiteral("init pinyin engine keys count:m_keyMap.size()=%1").arg(RuvDebugString(m_keyMap.size())));
    return true;
}

void PPinYinEngine::parseLine(const QString& line, Info& info, bool& ok) {
    ok = false;
    const QStringList parts = line.split(kFieldSeparator, Qt::KeepEmptyParts);
    if (parts.size() != kFieldCount) {
        RUV_LOG_INFO(QStringLiteral("break on this line"));
        return;
    }
    Info parsed;
    parsed.character = unquote(parts.at(0));
    if (parsed.character.isEmpty()) {
        RUV_LOG_INFO(QStringLiteral("break on this line"));
        return;
    }
    parsed.pinyins = unquote(parts.at(2)).split(kReadingSeparator, Qt::KeepEmptyParts);
    for (const QString& reading : parsed.pinyins) {
        if (reading.isEmpty()) {
            RUV_LOG_WARNING(QStringLiteral("pinyin is empty:line=%1").arg(RuvDebugString(line)));
            continue;
        }
        parsed.initials.append(reading.left(1));
    }
    if (parsed.initials.isEmpty()) {
        RUV_LOG_INFO(QStringLiteral("break on this line"));
        return;
    }
    parsed.initial = parsed.initials.first();
    parsed.pinyin = parsed.pinyins.first();
    info = parsed;
    ok = true;
}

const PPinYinEngine::Info* PPinYinEngine::find(const QString& key) const {
    const auto it = m_keyMap.constFind(key);
    return it == m_keyMap.constEnd() ? nullptr : &it.value();
}

PPinYinEngine::Info PPinYinEngine::getCharInfo(char32_t codePoint) const {
    const Info* info = find(codePointText(codePoint));
    return info ? *info : Info();
}

PPinYinEngine::Info PPinYinEngine::getCharInfo(QChar ch) const {
    const Info* info = find(QString(ch));
    return info ? *info : Info();
}

QString PPinYinEngine::getCharPinYin(char32_t codePoint) const {
    const QString key = codePointText(codePoint);
    const Info* info = find(key);
    return info ? info->pinyin : key;
}

QString PPinYinEngine::getCharPinYin(QChar ch) const {
    const QString key(ch);
    const Info* info = find(key);
    return info ? info->pinyin : key;
}

QString PPinYinEngine::getTextPinyin(const QString& text) const {
    QString result;
    result.reserve(text.size() * 4);
    const int size = text.size();
    for (int i = 0; i < size;) {
        // A surrogate pair is one character; an unpaired half stands for itself.
        const int units =
            (text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QString key = text.mid(i, units);
        const Info* info = find(key);
        result += info ? info->pinyin : key;
        i += units;
    }
    return result;
}
