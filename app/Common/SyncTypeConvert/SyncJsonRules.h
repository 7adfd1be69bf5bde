#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cmath>
#include <cstring>

#include "Http/Global/JSONValueConverter.h"

// Value rules of the sync-command JSON, for JSONValueConverter::RegisterFieldAlways: every key of a
// command is read, a missing key or a value of another JSON type gives the key's default (not the
// constructor's initial value), and no value ever fails a read.
namespace Lyn::SyncJson {

// A whole JSON number within the signed 32-bit range; false for anything else.
inline bool readInt32(const QJsonValue& value, qint32* out) {
    if (!value.isDouble()) return false;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || d < -2147483648.0 || d > 2147483647.0) return false;
    *out = static_cast<qint32>(d);
    return true;
}

// The value as an object; anything else is an object without members.
inline QJsonObject objectOf(const QJsonValue& value) { return value.isObject() ? value.toObject() : QJsonObject(); }

// The reader of a record type: one converter per type, built on first use (thread-safe) from the
// codec's registration of that type.
template <typename T>
const JSONValueConverter<T>& readerOf();

template <typename F>
class Rule : public ValueConverter<F> {
public:
    bool convert(const QVariant& value, F* out) const override {
        return this->convertJson(QJsonValue::fromVariant(value), out);
    }
};

// Number keys: the signed 32-bit value stored in the field's width (8 and 16-bit fields keep the low
// bits, an unsigned 32-bit field the same bits, so a negative number reads back as the unsigned value
// that was written).
template <typename F, qint32 Default = 0>
class Number : public Rule<F> {
public:
    bool convertJson(const QJsonValue& value, F* out) const override {
        qint32 n = Default;
        if (!readInt32(value, &n)) n = Default;
        *out = static_cast<F>(n);
        return true;
    }
};

// The uid of a score (type 13), written unsigned: a whole number from -2147483648 to 4294967295, stored
// as its low 32 bits.
class ScoreUid : public Rule<quint32> {
public:
    bool convertJson(const QJsonValue& value, quint32* out) const override {
        *out = 0;
        if (!value.isDouble()) return true;
        const double d = value.toDouble();
        if (std::isfinite(d) && std::trunc(d) == d && d >= -2147483648.0 && d <= 4294967295.0) {
            *out = static_cast<quint32>(static_cast<qint64>(d));
        }
        return true;
    }
};

// The device-authorisation bits (type 45), read leniently: a number rounded half away from zero with
// its low 32 bits kept, true and false as 1 and 0, a text holding a decimal whole number as that
// number; anything else 0.
class LenientBits : public Rule<quint32> {
public:
    bool convertJson(const QJsonValue& value, quint32* out) const override {
        *out = 0;
        if (value.isDouble()) {
            // fmod is exact, so the low 32 bits come out right for any finite value.
            double low = std::fmod(std::round(value.toDouble()), 4294967296.0);
            if (low < 0) low += 4294967296.0;
            *out = static_cast<quint32>(low);
        } else if (value.isBool()) {
            *out = value.toBool() ? 1 : 0;
        } else if (value.isString()) {
            bool ok = false;
            const qlonglong n = value.toString().toLongLong(&ok, 10);
            if (ok) *out = static_cast<quint32>(n);
        }
        return true;
    }
};

template <bool Default = false>
class Bool : public Rule<bool> {
public:
    bool convertJson(const QJsonValue& value, bool* out) const override {
        *out = value.isBool() ? value.toBool() : Default;
        return true;
    }
};

// "necessary" of a media state: a JSON bool, or a number (non-zero is true); anything else true.
class Necessary : public Rule<bool> {
public:
    bool convertJson(const QJsonValue& value, bool* out) const override {
        if (value.isBool()) {
            *out = value.toBool();
        } else if (value.isDouble()) {
            *out = value.toDouble() != 0;
        } else {
            *out = true;
        }
        return true;
    }
};

class Text : public Rule<QString> {
public:
    bool convertJson(const QJsonValue& value, QString* out) const override {
        *out = value.isString() ? value.toString() : QString();
        return true;
    }
};

// An array of strings; an element that is not a string is the empty string.
class TextList : public Rule<QStringList> {
public:
    bool convertJson(const QJsonValue& value, QStringList* out) const override {
        out->clear();
        if (!value.isArray()) return true;
        const QJsonArray array = value.toArray();
        out->reserve(array.size());
        for (const QJsonValue element : array) out->append(element.isString() ? element.toString() : QString());
        return true;
    }
};

// An array of records in order; an element that is not an object reads as an object without members,
// so its fields take their defaults.
template <typename M>
class RecordList : public Rule<QVector<M>> {
public:
    bool convertJson(const QJsonValue& value, QVector<M>* out) const override {
        out->clear();
        if (!value.isArray()) return true;
        const QJsonArray array = value.toArray();
        out->reserve(array.size());
        for (const QJsonValue element : array) {
            M item{};
            readerOf<M>().ConvertObject(objectOf(element), &item);
            out->append(std::move(item));
        }
        return true;
    }
};

// A text into a fixed NUL-terminated buffer: its UTF-8 form cut at a character boundary so that at most
// Max bytes are kept; the rest of the buffer is zero.
template <int Size, int Max>
class TextBuffer : public Rule<char[Size]> {
    static_assert(Max < Size, "the buffer keeps its terminator");

public:
    bool convertJson(const QJsonValue& value, char (*out)[Size]) const override {
        std::memset(*out, 0, Size);
        if (!value.isString()) return true;
        const QByteArray utf8 = value.toString().toUtf8();
        int n = qMin(utf8.size(), Max);
        // Never end inside a multi-byte character: step back over its continuation bytes.
        if (n < utf8.size()) {
            while (n > 0 && (static_cast<uchar>(utf8.at(n)) & 0xC0) == 0x80) --n;
        }
        std::memcpy(*out, utf8.constData(), static_cast<size_t>(n));
        return true;
    }
};

}  // namespace Lyn::SyncJson
