# Sourced by the desktop scenarios (tests/desktops/*.sh) before they start the back-end.
# The same working morning whenever they run: the app and the back-end count in a zone where it is
# ten o'clock now. Two open goals; a meeting whose reminder (five minutes ahead) comes about 45 s
# after the back-end starts, once the app has signed in. Every day is a working day, so the days
# beside today are too, whatever day it is. Sets `zone`; writes the fixture to $1.
write_morning_fixture() {
  local offset
  offset=$(((10 - 10#$(date -u +%H) + 36) % 24 - 12))
  if [ "$offset" -gt 0 ]; then zone="Etc/GMT-$offset"; elif [ "$offset" -lt 0 ]; then zone="Etc/GMT+${offset#-}"; else zone=UTC; fi
  cat >"$1" <<FIXTURE
{
  "timeZone": "$zone",
  "workingHours": [{"start": "-1h", "end": "+6h"}],
  "workEveryDay": true,
  "settings": {"meetings_sendNotificationBeforeMeetingInSec": 300},
  "events": [
    {"id": "sync", "title": "Team sync", "startDate": "+5m45s", "endDate": "+35m", "response": "accepted",
     "others": 3, "location": "https://meet.google.com/abc-defg-hij"},
    {"id": "review", "title": "Design review", "startDate": "+2h", "endDate": "+3h", "response": "accepted"}
  ],
  "goals": [
    {"day": "today", "id": "draft", "goal": "Draft the quarterly plan"},
    {"day": "today", "id": "onboarding", "goal": "Review the onboarding flow"}
  ]
}
FIXTURE
  chmod 644 "$1"
}
