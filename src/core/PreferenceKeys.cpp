#include "core/PreferenceKeys.h"

#include <QLocale>

namespace kavri {

bool usesTwelveHourClock() {
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    return format.contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

} // namespace kavri
