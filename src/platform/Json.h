#pragma once

// Strict JSON decoding for records. A record's decoder reads each field with json::read:
//
//   bool fromJson(const QJsonValue& json, Foo& out)
//   {
//       const QJsonObject o = json.toObject();
//       return json.isObject() && json::read(o, "id", out.id) && json::read(o, "note", out.note);
//   }
//
// Rules, by the type of the field:
//   QString, bool, double   the key must be present with a value of that JSON type
//   int, qint64             a number with no fractional part, within range
//   std::optional<T>        absent or null gives nullopt; any other value must decode as T
//   std::vector<T>          an array whose every element decodes as T
//   anything else           the type's own fromJson(const QJsonValue&, T&) (records, RawEnum)
// A read that fails leaves `out` unspecified and returns false, so the record fails as a whole.
// json::tolerate() reads a field that may fail on its own: a bad value leaves it empty.

#include "platform/RawEnum.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kavri::json {

template <class T> bool decode(const QJsonValue& v, T& out);

namespace detail {
template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};
template <class T> struct is_vector : std::false_type {};
template <class T> struct is_vector<std::vector<T>> : std::true_type {};
} // namespace detail

template <class T> bool decode(const QJsonValue& v, T& out) {
    if constexpr (std::is_same_v<T, QString>) {
        if (!v.isString())
            return false;
        out = v.toString();
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.isBool())
            return false;
        out = v.toBool();
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        if (!v.isDouble())
            return false;
        out = v.toDouble();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (!v.isDouble())
            return false;
        // Qt keeps whole numbers exactly; a fraction or a number beyond 64 bits gives the fallback,
        // so two different fallbacks tell them apart without a lossy double.
        const qint64 i = v.toInteger(0);
        if (i != v.toInteger(1) || !std::in_range<T>(i))
            return false;
        out = static_cast<T>(i);
        return true;
    } else if constexpr (detail::is_optional<T>::value) {
        if (v.isUndefined() || v.isNull()) {
            out.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!decode(v, inner))
            return false;
        out = std::move(inner);
        return true;
    } else if constexpr (detail::is_vector<T>::value) {
        if (!v.isArray())
            return false;
        T result;
        const QJsonArray array = v.toArray();
        result.reserve(array.size());
        for (const auto& e : array) {
            typename T::value_type item{};
            if (!decode(e, item))
                return false;
            result.push_back(std::move(item));
        }
        out = std::move(result);
        return true;
    } else {
        using kavri::fromJson;
        return fromJson(v, out);
    }
}

// Reads a required (or, for std::optional, absent-or-null) field.
template <class T> bool read(const QJsonObject& o, const char* key, T& out) {
    return decode(o.value(QLatin1String(key)), out);
}

// Reads a field whose failure does not fail the record: a value that does not decode leaves
// the optional empty.
template <class T> void tolerate(const QJsonObject& o, const char* key, std::optional<T>& out) {
    if (!read(o, key, out))
        out.reset();
}

// Encoding helpers: write optional fields only when they hold a value.
template <class T> QJsonValue encode(const T& value) {
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, double>)
        return QJsonValue(value);
    else if constexpr (std::is_integral_v<T>)
        return QJsonValue(static_cast<qint64>(value));
    else if constexpr (detail::is_vector<T>::value) {
        QJsonArray array;
        for (const auto& e : value)
            array.append(encode(e));
        return array;
    } else {
        using kavri::toJson;
        return toJson(value);
    }
}

template <class T> void write(QJsonObject& o, const char* key, const T& value) {
    if constexpr (detail::is_optional<T>::value) {
        if (value)
            o.insert(QLatin1String(key), encode(*value));
    } else {
        o.insert(QLatin1String(key), encode(value));
    }
}

} // namespace kavri::json
