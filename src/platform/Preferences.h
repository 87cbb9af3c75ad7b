#pragma once

// Typed preferences over a PreferenceStore.
//
// A PreferenceKey<T> names one entry and its default (computed on the key's first use in the
// process and then fixed). Storage forms:
//   bool, integers, double, QString, QDateTime  -> native values
//   std::optional<X> of those                   -> the value, or no entry
//   enumerations and records                    -> JSON text of the bare value (a JSON string
//                                                  literal keeps its quotes), via the type's
//                                                  toJson(const X&) / fromJson(const QJsonValue&, X&)
//   std::vector<record>                         -> a native list of such JSON texts
// A missing or unreadable entry reads as the default.

#include "platform/PreferenceStore.h"
#include "platform/RawEnum.h"
#include "platform/Reactive.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace kavri {

namespace preferences {

template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};
template <class T> struct is_vector : std::false_type {};
template <class T> struct is_vector<std::vector<T>> : std::true_type {};

template <class T>
constexpr bool is_native_v =
    std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, qint64> ||
    std::is_same_v<T, double> || std::is_same_v<T, QString> || std::is_same_v<T, QDateTime>;

// The bare JSON text of one value: "[value]" without its brackets.
QString encodeJsonText(const QJsonValue& value);
// Parses text produced by encodeJsonText; nullopt when it is not valid JSON once bracketed.
std::optional<QJsonValue> decodeJsonText(const QString& text);

std::optional<bool> readBool(const QVariant& v);
std::optional<qint64> readInteger(const QVariant& v);
std::optional<double> readDouble(const QVariant& v);
std::optional<QString> readString(const QVariant& v);
std::optional<QDateTime> readDate(const QVariant& v);
std::optional<QStringList> readStringList(const QVariant& v);

template <class T> std::optional<T> readNative(const QVariant& v) {
    if constexpr (std::is_same_v<T, bool>)
        return readBool(v);
    else if constexpr (std::is_same_v<T, int>) {
        auto i = readInteger(v);
        return i ? std::optional<int>(static_cast<int>(*i)) : std::nullopt;
    } else if constexpr (std::is_same_v<T, qint64>)
        return readInteger(v);
    else if constexpr (std::is_same_v<T, double>)
        return readDouble(v);
    else if constexpr (std::is_same_v<T, QString>)
        return readString(v);
    else
        return readDate(v);
}

// One element (native, enumeration or record): encode to a storable QVariant, decode back.
template <class T> QVariant encodeElement(const T& value) {
    if constexpr (is_native_v<T>)
        return QVariant::fromValue(value);
    else {
        using kavri::toJson;
        const QString text = encodeJsonText(toJson(value));
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
}

template <class T> std::optional<T> decodeElement(const QVariant& stored) {
    if constexpr (is_native_v<T>) {
        return readNative<T>(stored);
    } else {
        if (stored.typeId() != QMetaType::QString)
            return std::nullopt;
        auto json = decodeJsonText(stored.toString());
        if (!json)
            return std::nullopt;
        T out{};
        using kavri::fromJson;
        if (!fromJson(*json, out))
            return std::nullopt;
        return out;
    }
}

template <class T> struct Codec {
    // nullopt: remove the entry.
    static std::optional<QVariant> encode(const T& value) {
        QVariant encoded = encodeElement(value);
        return encoded.isValid() ? std::optional<QVariant>(std::move(encoded)) : std::nullopt;
    }
    static std::optional<T> decode(const QVariant& stored) { return decodeElement<T>(stored); }
};

template <class T> struct Codec<std::optional<T>> {
    static std::optional<QVariant> encode(const std::optional<T>& value) {
        if (!value)
            return std::nullopt;
        return Codec<T>::encode(*value);
    }
    static std::optional<std::optional<T>> decode(const QVariant& stored) {
        auto v = Codec<T>::decode(stored);
        if (!v)
            return std::nullopt;
        return std::optional<std::optional<T>>(std::move(*v));
    }
};

template <class T> struct Codec<std::vector<T>> {
    static std::optional<QVariant> encode(const std::vector<T>& values) {
        QStringList list;
        for (const auto& v : values) {
            const QVariant e = encodeElement(v);
            if (e.isValid())
                list << e.toString();
        }
        return QVariant(list);
    }
    static std::optional<std::vector<T>> decode(const QVariant& stored) {
        auto list = readStringList(stored);
        if (!list)
            return std::nullopt;
        std::vector<T> out;
        for (const auto& s : *list)
            if (auto v = decodeElement<T>(QVariant(s)))
                out.push_back(std::move(*v));
        return out;
    }
};

} // namespace preferences

template <class T> class PreferenceKey {
public:
    using Value = T;

    PreferenceKey(QString name, T defaultValue)
        : name_(std::move(name))
        , makeDefault_([defaultValue] { return defaultValue; }) {}
    PreferenceKey(QString name, std::function<T()> makeDefault)
        : name_(std::move(name))
        , makeDefault_(std::move(makeDefault)) {}

    const QString& name() const { return name_; }
    // Fixed at the first call in the process.
    const T& defaultValue() const {
        if (!default_)
            default_ = makeDefault_();
        return *default_;
    }

private:
    QString name_;
    std::function<T()> makeDefault_;
    mutable std::optional<T> default_;
};

class Preferences {
public:
    // The process's store; the composition root or a test sets it, otherwise the user's file.
    static PreferenceStore& store();
    static void setStore(std::shared_ptr<PreferenceStore> store);

    template <class T> static T get(const PreferenceKey<T>& key) {
        const QVariant stored = store().value(key.name());
        if (!stored.isValid())
            return key.defaultValue();
        if (auto v = preferences::Codec<T>::decode(stored))
            return std::move(*v);
        return key.defaultValue();
    }

    template <class T> static void set(const PreferenceKey<T>& key, const T& value) {
        auto encoded = preferences::Codec<T>::encode(value);
        if (encoded && encoded->isValid())
            store().setValue(key.name(), *encoded);
        else
            store().remove(key.name());
    }

    template <class T> static void remove(const PreferenceKey<T>& key) { store().remove(key.name()); }

    // Emits the current value at subscription, then after every write of the key.
    template <class T> static Publisher<T> publisher(const PreferenceKey<T>& key) {
        const PreferenceKey<T>* k = &key;
        return Publisher<T>([k](Subscriber<T> down) {
            down.receive(get(*k));
            return store()
                .changes()
                .filter([name = k->name()](const QString& changed) { return changed == name; })
                .sink([k, receive = down.receive](const QString&) { receive(get(*k)); });
        });
    }
};

} // namespace kavri
