#pragma once

#include <QByteArray>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The one way records read JSON: a record type declares once, in a static RegisterJSONConverter,
// which key goes into which member; a converter built from that declaration fills the record.
//
//   struct FSCommonResponse {
//       int code = -1;
//       QString msg;
//       static void RegisterJSONConverter(Lyn::JSONValueConverter<FSCommonResponse>* converter) {
//           converter->RegisterField("code", &FSCommonResponse::code);
//           converter->RegisterField("msg", &FSCommonResponse::msg);
//       }
//   };
//
// Conversions follow QVariant's rules (a number into an integer is rounded, a string into a number is
// parsed, ...). An absent or null key is skipped, unless the field is registered with
// RegisterFieldAlways; the first value that does not convert stops the reading with false, the members
// read before it keep their new values. Nothing throws; only a list that skips bad elements logs them.
//
// Values are read straight from the parsed JSON: objects and lists are never turned into variant maps
// and lists on the way, which keeps a list of a thousand records cheap.
namespace Lyn {

template <typename F>
class ValueConverter {
public:
    virtual ~ValueConverter() = default;
    virtual bool convert(const QVariant& value, F* out) const = 0;
    // The same result as convert(value.toVariant(), out).
    virtual bool convertJson(const QJsonValue& value, F* out) const { return convert(value.toVariant(), out); }
};

namespace json_detail {

template <typename F>
struct BasicType;
template <>
struct BasicType<int> {
    static constexpr int type = QMetaType::Int;
    static int read(const QVariant& v) { return v.toInt(); }
};
template <>
struct BasicType<bool> {
    static constexpr int type = QMetaType::Bool;
    static bool read(const QVariant& v) { return v.toBool(); }
};
template <>
struct BasicType<double> {
    static constexpr int type = QMetaType::Double;
    static double read(const QVariant& v) { return v.toDouble(); }
};
template <>
struct BasicType<QString> {
    static constexpr int type = QMetaType::QString;
    static QString read(const QVariant& v) { return v.toString(); }
};
template <>
struct BasicType<unsigned int> {
    static constexpr int type = QMetaType::UInt;
    static unsigned int read(const QVariant& v) { return v.toUInt(); }
};
template <>
struct BasicType<long long> {
    static constexpr int type = QMetaType::LongLong;
    static long long read(const QVariant& v) { return v.toLongLong(); }
};
template <>
struct BasicType<unsigned long long> {
    static constexpr int type = QMetaType::ULongLong;
    static unsigned long long read(const QVariant& v) { return v.toULongLong(); }
};

template <typename F, typename = void>
struct IsBasic : std::false_type {};
template <typename F>
struct IsBasic<F, std::void_t<decltype(BasicType<F>::type)>> : std::true_type {};

}  // namespace json_detail

template <typename F>
class BasicValueConverter : public ValueConverter<F> {
public:
    bool convert(const QVariant& value, F* out) const override {
        const bool ok = value.canConvert(json_detail::BasicType<F>::type);
        if (ok && out) *out = json_detail::BasicType<F>::read(value);
        return ok;
    }

    bool convertJson(const QJsonValue& value, F* out) const override {
        // Same-kind values, and numbers into integers, need no variant: QVariant rounds a double into
        // an integer type with qRound64, as done here.
        switch (value.type()) {
            case QJsonValue::Object:
            case QJsonValue::Array:
                return false;  // no basic type takes them
            case QJsonValue::String:
                if constexpr (std::is_same_v<F, QString>) {
                    if (out) *out = value.toString();
                    return true;
                }
                break;
            case QJsonValue::Bool:
                if constexpr (std::is_same_v<F, bool>) {
                    if (out) *out = value.toBool();
                    return true;
                }
                break;
            case QJsonValue::Double: {
                const double d = value.toDouble();
                if constexpr (std::is_same_v<F, double>) {
                    if (out) *out = d;
                    return true;
                } else if constexpr (std::is_same_v<F, int>) {
                    if (d >= -2147483648.0 && d <= 2147483647.0) {
                        if (out) *out = static_cast<int>(qRound64(d));
                        return true;
                    }
                } else if constexpr (std::is_same_v<F, long long>) {
                    if (d > -9.0e18 && d < 9.0e18) {
                        if (out) *out = qRound64(d);
                        return true;
                    }
                } else if constexpr (std::is_same_v<F, unsigned int>) {
                    if (d >= 0.0 && d <= 4294967295.0) {
                        if (out) *out = static_cast<unsigned int>(qRound64(d));
                        return true;
                    }
                }
                break;
            }
            default:
                break;
        }
        return convert(value.toVariant(), out);
    }
};

template <typename T>
class JSONValueConverter;

template <typename M>
class NestedValueConverter : public ValueConverter<M> {
public:
    NestedValueConverter() { M::RegisterJSONConverter(&m_converter); }
    bool convert(const QVariant& value, M* out) const override { return m_converter.Convert(value, out); }
    bool convertJson(const QJsonValue& value, M* out) const override {
        if (!value.isObject()) return false;
        return m_converter.ConvertObject(value.toObject(), out);
    }

private:
    JSONValueConverter<M> m_converter;
};

template <typename F>
class RepeatedValueConverter : public ValueConverter<QVector<F>> {
public:
    bool convert(const QVariant& value, QVector<F>* out) const override {
        if (!value.canConvert(QMetaType::QVariantList)) return false;
        const QVariantList list = value.toList();
        for (const QVariant& element : list) {
            F item{};
            if (!m_element.convert(element, &item)) return false;
            if (out) out->append(item);
        }
        return true;
    }
    bool convertJson(const QJsonValue& value, QVector<F>* out) const override {
        if (!value.isArray()) return false;
        const QJsonArray array = value.toArray();
        if (out) out->reserve(out->size() + array.size());
        for (const QJsonValue element : array) {
            F item{};
            if (!m_element.convertJson(element, &item)) return false;
            if (out) out->append(std::move(item));
        }
        return true;
    }

private:
    BasicValueConverter<F> m_element;
};

// What a list of records does with an element that is not an object or does not convert.
enum class BadListElement {
    Stop,  // the list ends before it and counts as a failed value
    Skip,  // it is left out with a warning line; the list and the keys after it are still read
};

template <typename M, BadListElement OnBad = BadListElement::Stop>
class RepeatedMessageConverter : public ValueConverter<QVector<M>> {
public:
    RepeatedMessageConverter() { M::RegisterJSONConverter(&m_converter); }
    bool convert(const QVariant& value, QVector<M>* out) const override {
        if (!value.canConvert(QMetaType::QVariantList)) return false;
        const QVariantList list = value.toList();
        int index = 0;
        for (const QVariant& element : list) {
            M item{};
            if (!m_converter.Convert(element, &item)) {
                if (OnBad == BadListElement::Stop) return false;
                skipped(index++);
                continue;
            }
            ++index;
            if (out) out->append(item);
        }
        return true;
    }
    bool convertJson(const QJsonValue& value, QVector<M>* out) const override {
        if (!value.isArray()) return false;
        const QJsonArray array = value.toArray();
        if (out) out->reserve(out->size() + array.size());
        int index = 0;
        for (const QJsonValue element : array) {
            M item{};
            if (!element.isObject() || !m_converter.ConvertObject(element.toObject(), &item)) {
                if (OnBad == BadListElement::Stop) return false;
                skipped(index++);
                continue;
            }
            ++index;
            if (out) out->append(std::move(item));
        }
        return true;
    }

private:
    static void skipped(int index) {
        qWarning("a list element is not a valid record and is skipped: index=%d", index);
    }

    JSONValueConverter<M> m_converter;
};

template <typename T>
class FieldConverterBase {
public:
    explicit FieldConverterBase(const QString& key) : m_key(key) {}
    // A key given as a string literal is looked up without building a QString.
    explicit FieldConverterBase(QLatin1String key) : m_latin1Key(key) {}
    virtual ~FieldConverterBase() = default;
    virtual bool convert(const QVariant& value, T* record) const = 0;
    virtual bool convertJson(const QJsonValue& value, T* record) const = 0;
    QString key() const { return m_latin1Key.data() ? QString(m_latin1Key) : m_key; }
    QJsonValue lookUp(const QJsonObject& object) const {
        return m_latin1Key.data() ? object.value(m_latin1Key) : object.value(m_key);
    }
    // Whether the field's rule also decides for an absent or null key (RegisterFieldAlways).
    bool readsAbsent() const { return m_readsAbsent; }
    void setReadsAbsent() { m_readsAbsent = true; }

private:
    QString m_key;
    QLatin1String m_latin1Key;
    bool m_readsAbsent = false;
};

// One declared field: the member and its value converter, which the field owns (held in place).
template <typename T, typename F, typename VC>
class FieldConverter : public FieldConverterBase<T> {
public:
    template <typename Key>
    FieldConverter(Key key, F T::*member) : FieldConverterBase<T>(key), m_member(member) {}
    bool convert(const QVariant& value, T* record) const override {
        return m_valueConverter.convert(value, &(record->*m_member));
    }
    bool convertJson(const QJsonValue& value, T* record) const override {
        return m_valueConverter.convertJson(value, &(record->*m_member));
    }

private:
    F T::*m_member;
    VC m_valueConverter;
};

namespace json_detail {

// The value converter of a member type: basic value, list of basic values, list of records, record.
template <typename F, typename = void>
struct ValueConverterOf {
    using type = NestedValueConverter<F>;
};
template <typename F>
struct ValueConverterOf<F, std::enable_if_t<IsBasic<F>::value>> {
    using type = BasicValueConverter<F>;
};
template <typename E>
struct ValueConverterOf<QVector<E>, std::enable_if_t<IsBasic<E>::value>> {
    static_assert(std::is_same_v<E, QString> || std::is_same_v<E, int>, "lists of basic values are of QString or int");
    using type = RepeatedValueConverter<E>;
};
template <typename E>
struct ValueConverterOf<QVector<E>, std::enable_if_t<!IsBasic<E>::value>> {
    using type = RepeatedMessageConverter<E>;
};

}  // namespace json_detail

template <typename F>
using ValueConverterFor = typename json_detail::ValueConverterOf<F>::type;

template <typename T>
class JSONValueConverter {
public:
    // Records declare a few dozen fields at most; one allocation holds them.
    static constexpr std::size_t kReservedFields = 24;

    JSONValueConverter() { m_fields.reserve(kReservedFields); }
    JSONValueConverter(const JSONValueConverter&) = delete;
    JSONValueConverter& operator=(const JSONValueConverter&) = delete;

    // One form per kind of member: a basic value, a nested record, a list of basic values, a list of
    // records.
    template <typename F>
    void RegisterField(const QString& key, F T::*member) {
        m_fields.push_back(std::make_unique<FieldConverter<T, F, ValueConverterFor<F>>>(key, member));
    }
    // A literal key (plain ASCII), which lives as long as the program.
    template <typename F, std::size_t N>
    void RegisterField(const char (&key)[N], F T::*member) {
        m_fields.push_back(
            std::make_unique<FieldConverter<T, F, ValueConverterFor<F>>>(QLatin1String(key, int(N - 1)), member));
    }
    // A literal key whose value is read by the value converter VC instead of the member type's own:
    // a service's reply rule for that value (JSONValueRules.h).
    template <typename VC, typename F, std::size_t N>
    void RegisterFieldWith(const char (&key)[N], F T::*member) {
        m_fields.push_back(std::make_unique<FieldConverter<T, F, VC>>(QLatin1String(key, int(N - 1)), member));
    }
    // As RegisterFieldWith, but VC also decides when the key is absent or null (it then gets an undefined
    // or null value): for formats whose missing keys take a default instead of keeping the member's value.
    // The member may be one of a base class B of the record.
    template <typename VC, typename F, typename B, std::size_t N>
    void RegisterFieldAlways(const char (&key)[N], F B::*member) {
        static_assert(std::is_base_of_v<B, T>, "a member of the record or of one of its bases");
        auto field = std::make_unique<FieldConverter<T, F, VC>>(QLatin1String(key, int(N - 1)),
                                                                static_cast<F T::*>(member));
        field->setReadsAbsent();
        m_fields.push_back(std::move(field));
    }

    // From JSON text. Text that is not JSON gives false and leaves the record untouched; a top-level
    // array reads as an empty object.
    bool Convert(const QByteArray& json, T* record) const {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        if (doc.isNull()) return false;
        return ConvertObject(doc.object(), record);
    }

    // From a variant map (nested objects and list elements).
    bool Convert(const QVariant& value, T* record) const {
        if (!value.canConvert(QMetaType::QVariantMap)) return false;
        const QVariantMap map = value.toMap();
        for (const auto& field : m_fields) {
            const auto it = map.constFind(field->key());
            if (it == map.constEnd() || it->isNull()) {
                if (field->readsAbsent() && !field->convert(QVariant(), record)) return false;
                continue;
            }
            if (!field->convert(*it, record)) return false;
        }
        return true;
    }

    // From a parsed JSON object.
    bool ConvertObject(const QJsonObject& object, T* record) const {
        for (const auto& field : m_fields) {
            const QJsonValue value = field->lookUp(object);
            if ((value.isUndefined() || value.isNull()) && !field->readsAbsent()) continue;
            if (!field->convertJson(value, record)) return false;
        }
        return true;
    }

    std::size_t fieldCount() const { return m_fields.size(); }
    // The declared keys, in declaration order.
    QStringList keys() const {
        QStringList out;
        out.reserve(static_cast<int>(m_fields.size()));
        for (const auto& field : m_fields) out << field->key();
        return out;
    }

private:
    std::vector<std::unique_ptr<FieldConverterBase<T>>> m_fields;
};

}  // namespace Lyn
