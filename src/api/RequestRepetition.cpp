/*
 * Decides whether a request may be sent a second time, from its method and path. Reads are
 * answered without a lookup; for writes the table is searched from the top and the first row with
 * the same method and a matching path decides. A write that matches no row counts as once, so a
 * forgotten entry costs a repetition and not a doubled effect.
 */
#include "api/RequestRepetition.h"

#include <QStringList>

namespace kavri {

namespace {

struct Write {
    HTTPMethod method;
    // "*" stands for one identifier segment.
    const char* path;
    Repetition repetition;
};

// clang-format off
const Write kWrites[] = {
    {HTTPMethod::post, "me/goals",                       Repetition::once},       // adds a goal
    {HTTPMethod::put,  "me/goals/*",                     Repetition::sameEffect}, // its text or tick
    {HTTPMethod::post, "focus/start",                    Repetition::sameEffect}, // replaces the running session
    {HTTPMethod::post, "focus/update",                   Repetition::once},       // a skipped break shortens by the seconds sent
    {HTTPMethod::post, "focus/end",                      Repetition::sameEffect},
    {HTTPMethod::post, "me/daily-mood",                  Repetition::sameEffect}, // the day's mood and reflection
    {HTTPMethod::put,  "me/settings",                    Repetition::sameEffect},
    {HTTPMethod::put,  "calendars/update-participation", Repetition::sameEffect}, // the invitation's answer
    {HTTPMethod::post, "calendars/watch",                Repetition::sameEffect},
    {HTTPMethod::post, "calendars/unwatch",              Repetition::sameEffect},
    {HTTPMethod::post, "integrations/google/disconnect", Repetition::sameEffect},
    {HTTPMethod::post, "integrations/slack/disconnect",  Repetition::sameEffect},
    {HTTPMethod::post, "me/register-firebase-token",     Repetition::sameEffect},
    {HTTPMethod::post, "auth/logout",                    Repetition::sameEffect},
    {HTTPMethod::post, "auth/logout-all",                Repetition::sameEffect},
    {HTTPMethod::post, "me/invite-user",                 Repetition::once},       // sends an invitation
    {HTTPMethod::post, "magiclink/send",                 Repetition::once},       // sends a mail
};
// clang-format on

bool matches(const char* pattern, const QString& path) {
    // Both sides are cut at the slashes and compared segment by segment, case included. A leading
    // slash makes an extra empty segment, so "/me/goals" has three segments against two and does
    // not match.
    const QStringList want = QString::fromLatin1(pattern).split(QLatin1Char('/'));
    const QStringList have = path.split(QLatin1Char('/'));
    if (want.size() != have.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i)
        if (want[i] != QLatin1String("*") ? want[i] != have[i] : have[i].isEmpty())
            return false;
    return true;
}

} // namespace

Repetition repetitionOf(HTTPMethod method, const QString& path) {
    if (method == HTTPMethod::get || method == HTTPMethod::head)
        return Repetition::sameEffect;
    for (const Write& write : kWrites)
        if (write.method == method && matches(write.path, path))
            return write.repetition;
    // The cautious answer for a write the table does not know.
    return Repetition::once;
}

} // namespace kavri
