#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Lyn {

// Writes one compact JSON text byte for byte as QJsonDocument::toJson(QJsonDocument::Compact) would
// write the same document: no blanks, strings escaped as Qt escapes them, integers in plain decimal.
// The caller gives every object's keys in ascending order (Qt's order); debug builds check it. Builds
// no QJsonObject on the way, which is what makes the sync-command writer cheap.
class SyncJsonWriter {
public:
    // Objects and arrays nest at most this deep.
    static constexpr int kMaxDepth = 8;

    explicit SyncJsonWriter(QByteArray& out) : m_out(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The next member of the current object; its value follows.
    void key(const char* name);
    // The next element of the current array; its value follows.
    void element() { separate(); }

    void value(qint64 number);
    void value(bool flag) { m_out.append(flag ? "true" : "false"); }
    void value(const QString& text);

    // A member in one call.
    void number(const char* name, qint64 v) {
        key(name);
        value(v);
    }
    void boolean(const char* name, bool v) {
        key(name);
        value(v);
    }
    void text(const char* name, const QString& v) {
        key(name);
        value(v);
    }

private:
    void open(char bracket);
    void close(char bracket);
    void separate();

    QByteArray& m_out;
    int m_depth = 0;
    bool m_first[kMaxDepth + 1] = {true};
    const char* m_lastKey[kMaxDepth + 1] = {nullptr};
};

}  // namespace Lyn
