#include "Common/media/MediaSource.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace Lyn {

MediaSource MediaSource::fromText(const QString& text) {
    MediaSource source;
    source.m_text = text;
    if (text.isEmpty()) return source;
    if (text.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive)) {
        QString path = text.mid(4);
        if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
        source.m_kind = Kind::Resource;
        source.m_location = QLatin1Char(':') + path;
    } else if (text.startsWith(QLatin1String(":/"))) {
        source.m_kind = Kind::Resource;
        source.m_location = text;
    } else if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        source.m_kind = Kind::File;
        source.m_location = QUrl(text).toLocalFile();
    } else if (text.contains(QLatin1String("://"))) {
        source.m_kind = Kind::Url;
        source.m_location = text;
    } else {
        source.m_kind = Kind::File;
        source.m_location = QDir::cleanPath(QDir::current().absoluteFilePath(text));
    }
    return source;
}

MediaSource MediaSource::fromData(const QByteArray& data) {
    MediaSource source;
    source.m_kind = Kind::Memory;
    source.m_data = data;
    return source;
}

QByteArray MediaSource::ffmpegUrl() const {
    switch (m_kind) {
        case Kind::File:
            // The "file:" prefix keeps a name such as "a:b.mp3" from reading as protocol "a".
            return QByteArrayLiteral("file:") + QFile::encodeName(m_location);
        case Kind::Url:
            return m_location.toUtf8();
        default:
            return {};
    }
}

bool MediaSource::operator==(const MediaSource& other) const {
    if (m_kind != other.m_kind) return false;
    if (m_kind == Kind::Memory) return m_data == other.m_data;
    return m_location == other.m_location;
}

}  // namespace Lyn
