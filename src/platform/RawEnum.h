#pragma once

// Enumerations with raw values. Specialise RawValues<E> with a `table` of {case, raw} pairs
// (raw: const char* for text, int for numbers), in declaration order; then
//   toRaw(e)            -> QString or int
//   fromRaw<E>(raw)     -> std::optional<E> (nullopt for a raw value not listed)
//   allCases<E>()       -> every case in declaration order
//   toJson / fromJson   -> the raw value as a JSON string or integer
// work for E, and so does storing E in preferences.

#include <QJsonValue>
#include <QString>

#include <optional>
#include <type_traits>
#include <vector>

namespace kavri {

template <class E> struct RawValues;

template <class E>
concept RawEnum = requires {
    RawValues<E>::table;
};

template <RawEnum E> constexpr bool hasTextRaw() {
    return std::is_same_v<std::decay_t<decltype(RawValues<E>::table[0].second)>, const char*>;
}

template <RawEnum E> auto toRaw(E value) {
    for (const auto& [c, raw] : RawValues<E>::table)
        if (c == value) {
            if constexpr (hasTextRaw<E>())
                return QString::fromUtf8(raw);
            else
                return raw;
        }
    if constexpr (hasTextRaw<E>())
        return QString();
    else
        return 0;
}

template <RawEnum E> std::optional<E> fromRaw(const QString& raw) requires(hasTextRaw<E>()) {
    for (const auto& [c, r] : RawValues<E>::table)
        if (raw == QString::fromUtf8(r))
            return c;
    return std::nullopt;
}

template <RawEnum E> std::optional<E> fromRaw(long long raw) requires(!hasTextRaw<E>()) {
    for (const auto& [c, r] : RawValues<E>::table)
        if (raw == r)
            return c;
    return std::nullopt;
}

template <RawEnum E> std::vector<E> allCases() {
    std::vector<E> out;
    for (const auto& [c, raw] : RawValues<E>::table)
        out.push_back(c);
    return out;
}

template <RawEnum E> QJsonValue toJson(E value) {
    return QJsonValue(toRaw(value));
}

// Fails for a value of the wrong JSON type, a non-integral number, or an unlisted raw value.
template <RawEnum E> bool fromJson(const QJsonValue& json, E& out) {
    std::optional<E> v;
    if constexpr (hasTextRaw<E>()) {
        if (!json.isString())
            return false;
        v = fromRaw<E>(json.toString());
    } else {
        if (!json.isDouble())
            return false;
        // Whole numbers within 64 bits only (see json::decode); no lossy double cast.
        const qint64 i = json.toInteger(0);
        if (i != json.toInteger(1))
            return false;
        v = fromRaw<E>(i);
    }
    if (!v)
        return false;
    out = *v;
    return true;
}

} // namespace kavri
