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

#include "Http/Global/JSONValueConverter.h"

// Value rules of the account and room services' replies, for JSONValueConverter::RegisterFieldWith.
// Unlike the converter's own conversions, a value of the wrong kind is never converted into another
// value (the text "5" is not the number 5, 1.5 is not 2) and never stops the reading: the rule says
// what the field becomes instead. An absent or null key leaves the field as it was.
namespace Lyn {

// What a value of the wrong kind leaves in the field.
enum class JsonMismatch {
    Zero,  // 0 (or the empty text)
    Keep,  // the field's value before (its default in a fresh record)
};

// A JSON number that is a whole number within F's range; anything else is a mismatch.
template <typename F, JsonMismatch M = JsonMismatch::Zero>
class WholeNumberValue : public ValueConverter<F> {
    static_assert(std::is_integral_v<F> && sizeof(F) <= 4, "32-bit integers and smaller");

public:
    static bool read(const QJsonValue& value, F* result) {
        if (!value.isDouble()) return false;
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::trunc(d) != d) return false;
        if (d < static_cast<double>(std::numeric_limits<F>::min()) ||
            d > static_cast<double>(std::numeric_limits<F>::max())) {
            return false;
        }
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

// A list of records: every element of a JSON array becomes one record, in order (an element that is
// not an object gives a record with its defaults); a value that is not an array gives an empty list.
template <typename M>
class RecordListValue : public ValueConverter<QVector<M>> {
public:
    RecordListValue() { M::RegisterJSONConverter(&m_converter); }

    bool convert(const QVariant& value, QVector<M>* out) const override {
        return convertJson(QJsonValue::fromVariant(value), out);
    }
    bool convertJson(const QJsonValue& value, QVector<M>* out) const override {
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
