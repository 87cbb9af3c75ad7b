/*
 * Holds the process's one preference store and converts stored values to typed ones.
 * Preferences::get passes what the store returns through a Codec to the functions here, and an
 * empty result makes it use the key's default. A reader therefore refuses a type it does not list
 * rather than guessing.
 */
#include "platform/Preferences.h"

namespace kavri {

namespace {
std::shared_ptr<PreferenceStore>& currentStore() {
    static std::shared_ptr<PreferenceStore> store;
    return store;
}
} // namespace

PreferenceStore& Preferences::store() {
    auto& s = currentStore();
    if (!s)
        s = std::make_shared<SettingsPreferenceStore>(SettingsPreferenceStore::defaultFilePath());
    return *s;
}

// May destroy the previous store, so no reference from store() should be held across this call.
// After a null pointer the next store() creates the default one again.
void Preferences::setStore(std::shared_ptr<PreferenceStore> store) {
    currentStore() = std::move(store);
}

namespace preferences {

QString encodeJsonText(const QJsonValue& value) {
    if (value.isUndefined())
        return {};
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The string dark becomes ["dark"] and loses its outer brackets, leaving "dark" with its
    // quotes.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

std::optional<QJsonValue> decodeJsonText(const QString& text) {
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(("[" + text + "]").toUtf8(), &error);
    // Empty text becomes [], which is valid JSON but has no first element, hence the last test.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().isEmpty())
        return std::nullopt;
    return doc.array().first();
}

// The INI file hands native values back as text; accept both forms.
std::optional<bool> readBool(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

std::optional<qint64> readInteger(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        // Text must be a whole decimal number: "12" gives 12, "12.5" gives nullopt.
        const qint64 i = v.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(i) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> readDouble(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> readString(const QVariant& v) {
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

std::optional<QDateTime> readDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid())
        return v.toDateTime();
    return std::nullopt;
}

std::optional<QStringList> readStringList(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const auto& e : v.toList()) {
            // One element that is not a string rejects the whole list; an empty list is still a
            // value and differs from a missing entry.
            if (e.typeId() != QMetaType::QString)
                return std::nullopt;
            out << e.toString();
        }
        return out;
    }
    return std::nullopt;
}

} // namespace preferences
} // namespace kavri
