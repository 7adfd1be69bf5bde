#pragma once

#include <QByteArray>
#include <QString>

namespace Lyn {

// Where a player reads its media from, parsed once from the text a caller gives:
//   "/path/a.mp3", "file:///path/a.mp3"      a local file
//   "http://…", "https://…"                  a stream (TLS verified like every other request)
//   "qrc:/sound/jump.wav", ":/sound/jump.wav" a compiled-in resource
// or bytes held in memory (fromData). Other "scheme://" texts are kept as URLs; FFmpeg's protocol
// whitelist refuses every protocol but file, http, https, tcp and tls when the player opens them.
class MediaSource {
public:
    enum class Kind { None, File, Url, Resource, Memory };

    // The protocols a player may open, directly or from inside a container (FFmpeg's list syntax): a stream
    // only over the network ones, so no server can point it (by a redirect or a playlist) at a local file; a
    // file only as a file.
    static constexpr const char* kStreamProtocols = "http,https,tcp,tls";
    static constexpr const char* kFileProtocols = "file";

    MediaSource() = default;
    static MediaSource fromText(const QString& text);
    static MediaSource fromData(const QByteArray& data);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::None; }
    bool isNetwork() const { return m_kind == Kind::Url; }
    // What the caller gave (memory sources: empty).
    QString text() const { return m_text; }
    // The local path of a file, the ":/…" path of a resource, the URL of a stream.
    QString location() const { return m_location; }
    const QByteArray& data() const { return m_data; }
    // The name FFmpeg opens: "file:" + path for files, the URL for streams; empty for sources read
    // through our own I/O (resources, memory).
    QByteArray ffmpegUrl() const;

    bool operator==(const MediaSource& other) const;
    bool operator!=(const MediaSource& other) const { return !(*this == other); }

private:
    Kind m_kind = Kind::None;
    QString m_text;
    QString m_location;
    QByteArray m_data;
};

}  // namespace Lyn
