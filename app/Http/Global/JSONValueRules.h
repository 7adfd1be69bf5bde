#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "Http/Global/HttpUtil.h"
#include "Http/Global/JSONValueConverter.h"

// Value rules of the services' replies, for JSONValueConverter::RegisterFieldWith.
// Unlike the converter's own conversions, a value of the wrong kind is never converted into another
// value (the text "5" is not the number 5, 1.5 is not 2) and never stops the reading: the rule says
// what the field becomes instead. An absent or null key leaves the field as it was.
namespace Lyn {

// What a value of the wrong kind leaves in the field.
enum class JsonMismatch {
    Zero,  // 0 (or the empty text)
    Keep,  // the field's value before (its default in a fresh record)
};

namespace json_detail {

// Whether the whole number d lies within F's range. The bounds of the 64-bit types are powers of two
// (exact as doubles), so "below max + 1" is exact for every integer type.
template <typename F>
bool wholeNumberFits(double d) {
    return d >= static_cast<double>(std::numeric_limits<F>::min()) &&
           d < static_cast<double>(std::numeric_limits<F>::max()) + 1.0;
}

}  // namespace json_detail

// A JSON number that is a whole number within F's range; anything else is a mismatch.
template <typename F, JsonMismatch M = JsonMismatch::Zero>
class WholeNumberValue : public ValueConverter<F> {
    static_assert(std::is_integral_v<F> && sizeof(F) <= 8, "integers of at most 64 bits");

public:
    static bool read(const QJsonValue& value, F* result) {
        if (!value.isDouble()) return false;
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::trunc(d) != d) return false;
        if (!json_detail::wholeNumberFits<F>(d)) return false;
        *result = static_cast<F>(d);
        return true;
    }

    bool convert(const QVariant& value, F* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, F* out) const override {
        F read_value{};
        if (read(value, &read_value)) {
            if (out) *out = read_value;
        } else if (M == JsonMismatch::Zero && out) {
            *out = 0;
        }
        return true;
    }
};

// "An integer number, else D": a whole JSON number within R's range gives that value (stored in F,
// which may be wider than R); anything else gives D.
template <typename F, long long D = 0, typename R = F>
class WholeNumberOr : public ValueConverter<F> {
    static_assert(sizeof(R) <= sizeof(F), "the read range fits the field");

public:
    bool convert(const QVariant& value, F* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, F* out) const override {
        R read_value{};
        if (out) *out = WholeNumberValue<R>::read(value, &read_value) ? static_cast<F>(read_value) : static_cast<F>(D);
        return true;
    }
};

// "A number or numeric text": a JSON number converts as a variant converts it (rounded to the nearest
// whole number), a text that spells a decimal integer gives that integer; anything else, and a value
// outside F's range (which a variant would wrap), gives 0.
template <typename F>
class NumberOrNumericTextValue : public ValueConverter<F> {
    static_assert(std::is_integral_v<F> && sizeof(F) <= 8, "integers of at most 64 bits");

public:
    static F read(const QJsonValue& value) {
        if (value.isDouble()) {
            const double d = std::round(value.toDouble());
            return std::isfinite(d) && json_detail::wholeNumberFits<F>(d) ? static_cast<F>(d) : F(0);
        }
        if (!value.isString()) return F(0);
        const QString text = value.toString().trimmed();
        bool ok = false;
        if constexpr (std::is_signed_v<F>) {
            const qlonglong n = text.toLongLong(&ok, 10);
            if (!ok || n < std::numeric_limits<F>::min() || n > std::numeric_limits<F>::max()) return F(0);
            return static_cast<F>(n);
        } else {
            if (text.startsWith(QLatin1Char('-'))) return F(0);
            const qulonglong n = text.toULongLong(&ok, 10);
            if (!ok || n > std::numeric_limits<F>::max()) return F(0);
            return static_cast<F>(n);
        }
    }
    bool convert(const QVariant& value, F* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, F* out) const override {
        if (out) *out = read(value);
        return true;
    }
};

// The envelope's "code": only a whole JSON number within 32 bits is a code; anything else reads as
// kUnread, a failure, so a malformed reply never passes for success (0).
class ServiceCodeValue : public ValueConverter<int> {
public:
    static constexpr int kUnread = -1;

    static int read(const QJsonValue& value) {
        int code = kUnread;
        return WholeNumberValue<int>::read(value, &code) ? code : kUnread;
    }
    bool convert(const QVariant& value, int* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, int* out) const override {
        if (out) *out = read(value);
        return true;
    }
};

// A JSON string; anything else reads as the empty text.
class TextValue : public ValueConverter<QString> {
public:
    bool convert(const QVariant& value, QString* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, QString* out) const override {
        if (out) *out = value.isString() ? value.toString() : QString();
        return true;
    }
};

// A JSON string; anything else leaves the field as it was.
class TextOrKeepValue : public ValueConverter<QString> {
public:
    bool convert(const QVariant& value, QString* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, QString* out) const override {
        if (out && value.isString()) *out = value.toString();
        return true;
    }
};

// Any value as a variant writes it: a number in its shortest decimal form, true or false, a text as it
// is; an array or an object gives the empty text.
class AnyAsTextValue : public ValueConverter<QString> {
public:
    bool convert(const QVariant& value, QString* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, QString* out) const override {
        if (out) *out = value.isArray() || value.isObject() ? QString() : value.toVariant().toString();
        return true;
    }
};

// A URL in a JSON string, stored with its path percent-encoded (HttpUtil::getEncodedUrl), so a raw file
// name with blanks or Chinese letters becomes a valid address; anything else reads as the empty text.
class EncodedUrlValue : public ValueConverter<QString> {
public:
    bool convert(const QVariant& value, QString* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, QString* out) const override {
        if (out) *out = value.isString() ? HttpUtil::getEncodedUrl(value.toString()) : QString();
        return true;
    }
};

// A nested record: an object is read into it by the record's own declaration; anything else leaves
// it as it was.
template <typename M>
class RecordValue : public ValueConverter<M> {
public:
    RecordValue() { M::RegisterJSONConverter(&m_converter); }

    bool convert(const QVariant& value, M* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, M* out) const override {
        if (out && value.isObject()) m_converter.ConvertObject(value.toObject(), out);
        return true;
    }

private:
    JSONValueConverter<M> m_converter;
};

// A list of records: every element of a JSON array becomes one record, in order (an element that is
// not an object gives a record with its defaults); a value that is not an array gives an empty list.
template <typename M, typename C = QVector<M>>
class RecordListValue : public ValueConverter<C> {
public:
    RecordListValue() { M::RegisterJSONConverter(&m_converter); }

    bool convert(const QVariant& value, C* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, C* out) const override {
        if (!out) return true;
        out->clear();
        if (!value.isArray()) return true;
        const QJsonArray array = value.toArray();
        out->reserve(array.size());
        for (const QJsonValue element : array) {
            M item{};
            if (element.isObject()) m_converter.ConvertObject(element.toObject(), &item);
            out->append(std::move(item));
        }
        return true;
    }

private:
    JSONValueConverter<M> m_converter;
};

// A list of the items the value converter VC reads from objects: the object elements of a JSON array,
// in order, each read into an item with its defaults; elements of other kinds are skipped. A value that
// is not an array leaves the list as it was.
template <typename VC, typename C>
class ObjectListValue : public ValueConverter<C> {
public:
    bool convert(const QVariant& value, C* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, C* out) const override {
        if (!out || !value.isArray()) return true;
        const QJsonArray array = value.toArray();
        out->reserve(out->size() + array.size());
        for (const QJsonValue element : array) {
            if (!element.isObject()) continue;
            typename C::value_type item{};
            m_element.convertJson(element, &item);
            out->append(std::move(item));
        }
        return true;
    }

private:
    VC m_element;
};

// One converter per record type, declared once and shared by every reader of that record (the
// converter is only read after it is built, so any thread may use it).
template <typename T>
class JSONRecordReader {
public:
    static const JSONValueConverter<T>& converter() {
        static const JSONRecordReader reader;
        return reader.m_converter;
    }
    // From reply bytes: a body that is not a JSON object leaves the record as it was.
    static void read(const QByteArray& bytes, T* record) { converter().Convert(bytes, record); }
    static void read(const QJsonObject& object, T* record) { converter().ConvertObject(object, record); }

private:
    JSONRecordReader() { T::RegisterJSONConverter(&m_converter); }
    JSONValueConverter<T> m_converter;
};

}  // namespace Lyn
