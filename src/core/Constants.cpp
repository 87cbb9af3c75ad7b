/*
 * Builds the addresses of the meeting creation pages, converts browser records to and from JSON,
 * and holds the patterns that pick the hour and minute out of a time. The addresses and patterns
 * are function-local statics, built on first use and kept from then on.
 */
#include "core/Constants.h"

#include <QJsonObject>

namespace kavri {

QUrl newMeetingPage(CreateMeetingServices service) {
    const auto page = [](const char* host, const char* rest) {
        return QUrl(QStringLiteral("https://") + QLatin1String(host) + QLatin1String(rest));
    };
    switch (service) {
    case CreateMeetingServices::meet: {
        static const QUrl url = page(hosts::googleMeet, "/new");
        return url;
    }
    case CreateMeetingServices::zoom: {
        static const QUrl url = page(hosts::zoomWeb, "/start?confno=123456789&zc=0");
        return url;
    }
    case CreateMeetingServices::teams: {
        static const QUrl url = page(hosts::teams, "/l/meeting/new?subject=");
        return url;
    }
    case CreateMeetingServices::gcalendar: {
        static const QUrl url = page(hosts::googleCalendar, "/calendar/u/0/r/eventedit");
        return url;
    }
    case CreateMeetingServices::outlook_live: {
        static const QUrl url = page(hosts::outlookLive, "/calendar/0/action/compose");
        return url;
    }
    case CreateMeetingServices::outlook_office365: {
        static const QUrl url = page(hosts::outlookOffice365, "/calendar/0/action/compose");
        return url;
    }
    // Leaves the switch for the empty address below, which callers have to tell apart from a real
    // page.
    case CreateMeetingServices::url:
        break;
    }
    return {};
}

QJsonValue toJson(const Browser& browser) {
    return QJsonObject{{"name", browser.name},
                       {"path", browser.path},
                       {"arguments", browser.arguments},
                       {"deletable", browser.deletable}};
}

bool fromJson(const QJsonValue& json, Browser& out) {
    if (!json.isObject())
        return false;
    const QJsonObject o = json.toObject();
    const auto name = o.value("name"), path = o.value("path"), arguments = o.value("arguments"),
               deletable = o.value("deletable");
    // A missing key reads as undefined and fails these type checks just as a wrong type does.
    // `out` is assigned only after all four pass, so a failed read leaves it untouched.
    if (!name.isString() || !path.isString() || !arguments.isString() || !deletable.isBool())
        return false;
    out = Browser{name.toString(), path.toString(), arguments.toString(), deletable.toBool()};
    return true;
}

namespace constants {
// The match includes the colon: "09:30" gives "09:". The digits are optional, so ":30" still
// matches, with ":" alone.
const QRegularExpression& hourPartRegex() {
    static const QRegularExpression re("[0-9]*[:]", QRegularExpression::CaseInsensitiveOption);
    return re;
}
// The match begins with the colon and takes at most two digits: "09:30" gives ":30", and "9:5"
// gives ":5".
const QRegularExpression& minutePartRegex() {
    static const QRegularExpression re("[:][0-9]{1,2}", QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace constants

} // namespace kavri
