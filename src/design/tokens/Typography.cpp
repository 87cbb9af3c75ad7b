#include "design/tokens/Typography.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QResource>

#include <array>
#include <optional>
#include <utility>

namespace kavri {

namespace {

struct Face {
    const char* name;
    QFont::Weight weight;
};

constexpr std::array<Face, 6> faces{{
    {"WorkSans-Light", QFont::Light},
    {"WorkSans-Regular", QFont::Normal},
    {"WorkSans-Medium", QFont::Medium},
    {"WorkSans-SemiBold", QFont::DemiBold},
    {"WorkSans-Bold", QFont::Bold},
    {"WorkSans-ExtraBold", QFont::ExtraBold},
}};

bool isGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Hands a compiled-in font file to the font database where the executable holds it, without a
// copy on the heap.
bool registerResourceFont(const QString& path) {
    const QResource resource(path);
    const QByteArray data =
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
            : resource.uncompressedData();
    return !data.isEmpty() && QFontDatabase::addApplicationFontFromData(data) >= 0;
}

// A face is registered once, when a text first asks for it.
bool registerFace(std::size_t index) {
    // The font database exists only with a GUI application; before that nothing is cached.
    static std::array<std::optional<bool>, faces.size()> registered;
    if (registered[index])
        return *registered[index];
    if (!isGuiApplication())
        return false;
    registered[index] =
        registerResourceFont(QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(faces[index].name)));
    return *registered[index];
}

// Like the faces, these are asked once there is a font database: an answer from before is not kept.
bool hasColorEmojiFamily() {
    static std::optional<bool> installed;
    if (!installed && isGuiApplication())
        installed = QFontDatabase::families().contains(QLatin1String(colorEmojiFamily));
    return installed.value_or(false);
}

bool registerBundledEmoji() {
    static std::optional<bool> registered;
    if (!registered && isGuiApplication())
        registered = registerResourceFont(QStringLiteral(":/fonts/KavriEmoji.ttf"));
    return registered.value_or(false);
}

// Our own emoji from the bundled face, anything else (what the user or the back-end wrote) from
// the desktop's.
QStringList emojiFamilies() {
    QStringList families;
    if (registerBundledEmoji())
        families.append(QString::fromLatin1(bundledEmojiFamily));
    if (hasColorEmojiFamily())
        families.append(QString::fromLatin1(colorEmojiFamily));
    return families;
}

QStringList withEmojiFallback(QStringList families) {
    return families + emojiFamilies();
}

QHash<std::pair<QString, int>, QFont>& madeFonts() {
    static QHash<std::pair<QString, int>, QFont> made;
    return made;
}

} // namespace

QFont emojiFont(int pixelSize) {
    QFont font;
    const QStringList families = emojiFamilies();
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setPixelSize(qMax(1, pixelSize));
    return font;
}

QString withoutVariationSelectors(QString text) {
    text.remove(QChar(0xFE0E));
    text.remove(QChar(0xFE0F));
    return text;
}

void useWorkSansAsDefaultFont() {
    if (!isGuiApplication() || !registerFace(1))
        return;
    // Keeps the desktop's size; only the family changes. (Asking whether the emoji family is
    // installed would read the whole font list at start.)
    QFont font = QGuiApplication::font();
    font.setFamilies({QString::fromLatin1(workSansFamily)});
    QGuiApplication::setFont(font);
}

bool registerApplicationFonts() {
    bool all = true;
    for (std::size_t index = 0; index < faces.size(); ++index)
        all = registerFace(index) && all;
    return registerBundledEmoji() && all;
}

QString fontName(FontWeight weight) {
    switch (weight) {
    case FontWeight::thin:
    case FontWeight::ultraLight:
    case FontWeight::light:
        return QStringLiteral("WorkSans-Light");
    case FontWeight::regular:
        return QStringLiteral("WorkSans-Regular");
    case FontWeight::medium:
        return QStringLiteral("WorkSans-Medium");
    case FontWeight::semibold:
        return QStringLiteral("WorkSans-SemiBold");
    case FontWeight::bold:
        return QStringLiteral("WorkSans-Bold");
    case FontWeight::heavy:
        return QStringLiteral("WorkSans-ExtraBold");
    case FontWeight::black:
        break;
    }
    return QStringLiteral("WorkSans-Regular");
}

QFont customFont(const QString& faceName, qreal size) {
    const int pixelSize = qMax(1, qRound(size));
    // The views ask for the same few fonts at every paint. One made per face and size is handed
    // out as copies, which share what Qt resolved for it (its font engine): a paint then finds the
    // engine instead of looking it up again. Only with a font database: before it, the faces are
    // not registered yet.
    auto& made = madeFonts();
    const bool keep = isGuiApplication();
    if (keep) {
        if (const auto found = made.constFind({faceName, pixelSize}); found != made.constEnd())
            return *found;
    }
    QFont font;
    for (std::size_t index = 0; index < faces.size(); ++index) {
        if (faceName == QLatin1String(faces[index].name)) {
            registerFace(index);
            font.setFamilies(withEmojiFallback({QString::fromLatin1(workSansFamily)}));
            font.setWeight(faces[index].weight);
            break;
        }
    }
    // Sizes are in device-independent pixels, so they scale with the screen and not with the
    // desktop's font DPI.
    font.setPixelSize(pixelSize);
    if (keep) {
        // Let go while the application still has its fonts: a font engine outliving them would
        // be freed after the library that made it.
        if (made.isEmpty())
            qAddPostRoutine([] { madeFonts().clear(); });
        made.insert({faceName, pixelSize}, font);
    }
    return font;
}

QFont TextStyle::font() const {
    return customFont(fontName(weight), size);
}

#define KAVRI_TEXT_STYLE(name, size, weight)                                                                 \
    const TextStyle& Typography::name() {                                                                    \
        static const TextStyle style{size, FontWeight::weight};                                              \
        return style;                                                                                        \
    }

KAVRI_TEXT_STYLE(title, 16, medium)
KAVRI_TEXT_STYLE(headline, 13, medium)
KAVRI_TEXT_STYLE(captionEmphasized, 12, medium)
KAVRI_TEXT_STYLE(bodyLarge, 14, regular)
KAVRI_TEXT_STYLE(subtitle, 14, regular)
KAVRI_TEXT_STYLE(body, 13, regular)
KAVRI_TEXT_STYLE(caption, 12, regular)
KAVRI_TEXT_STYLE(buttonMajor, 14, medium)
KAVRI_TEXT_STYLE(buttonMinor, 12, medium)

#undef KAVRI_TEXT_STYLE

} // namespace kavri
