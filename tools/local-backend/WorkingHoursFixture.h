#pragma once

// A fixture's "workingHours": today's working intervals relative to the start, so that a test or
// a person sees the working day end a set time after the server starts:
//
//   "workingHours": [{"start": "-1h", "end": "+2m"}]
//
// Today (the start's day in the fixture's "timeZone", UTC by default) gets these intervals, to
// the minute; the other days keep theirs. With "workEveryDay": true, the days that have none (the
// weekend) work 9:00 to 17:00, so that a scenario finds a working day beside today on any day.

#include "local-backend/BackendState.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>
#include <string>

namespace kavri::backend {

// Stores the fixture's working hours in the user's settings; an error text when the section is
// malformed (an interval that is not relative, ends before it starts or leaves today). A fixture
// without the section changes nothing.
std::optional<std::string> loadWorkingHoursFixture(BackendState& state, const QJsonObject& fixture,
                                                   const QDateTime& anchor);

} // namespace kavri::backend
