#include "core/PreferenceKeys.h"

namespace kavri {

bool usesTwelveHourClock(const QLocale& locale) {
    // An AM/PM marker in the time pattern, outside quoted literal text.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A')))
            return true;
    }
    return false;
}

} // namespace kavri
