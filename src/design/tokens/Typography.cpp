#include "design/tokens/Typography.h"

#include <QFontDatabase>
#include <QGuiApplication>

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

} // namespace

bool registerApplicationFonts() {
    // The font database exists only with a GUI application; before that nothing is cached.
    static std::optional<bool> registered;
    if (registered)
        return *registered;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    bool all = true;
    for (const Face& face : faces) {
        const QString path = QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(face.name));
        all = QFontDatabase::addApplicationFont(path) >= 0 && all;
    }
    registered = all;
    return all;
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
    registerApplicationFonts();
    QFont font;
    for (const Face& face : faces) {
        if (faceName == QLatin1String(face.name)) {
            font.setFamilies({QString::fromLatin1(workSansFamily)});
            font.setWeight(face.weight);
            break;
        }
    }
    // Sizes are in device-independent pixels, so they scale with the screen and not with the
    // desktop's font DPI.
    font.setPixelSize(qMax(1, qRound(size)));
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
