# Sourced by the desktop sessions (tests/desktops/*-session.sh): their scratch folders, the
# processes they start, bounded waits, the app's menu window as X sees it and what the back-end
# holds.
out="$SCRATCH/run/out"
mkdir -p "$out"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

wait_for() { # wait_for SECONDS COMMAND...: polls every 100 ms, for SECONDS of the clock
  local deadline=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$deadline" ]; do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# The menu is the app's 392-pixel-wide X window.
menu=""
find_menu() {
  for window in $(xdotool search --class kavri 2>/dev/null); do
    xwininfo -id "$window" | grep -q "Width: 392" && { menu="$window"; return 0; }
  done
  return 1
}
menu_shown() { [ -n "$menu" ] && xwininfo -id "$menu" | grep -q IsViewable; }
menu_hidden() { ! menu_shown; }

# What the back-end holds, read with a sign-in of its own (as a second device would): sets $access.
backend_sign_in() {
  local before link
  before="$(grep -c 'Sign-in link: ' "$SCRATCH/backend.log" || true)"
  curl -s --fail --max-time 10 -H 'Content-Type: application/json' \
    -d '{"email": "ada.lindqvist@example.com"}' http://127.0.0.1:8787/magiclink/send >/dev/null || return 1
  wait_for 10 sh -c "[ \"\$(grep -c 'Sign-in link: ' '$SCRATCH/backend.log')\" -gt $before ]" || return 1
  link="$(grep -o 'kavri://[^[:space:]]*' "$SCRATCH/backend.log" | tail -n1)"
  access="$(curl -s --fail --max-time 10 "http://127.0.0.1:8787/magiclink/verify-refresh?token=${link##*token=}" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["accessToken"])')"
}
# Today's goals at the back-end, as JSON.
backend_goals() {
  curl -s --fail --max-time 10 -H "Authorization: Bearer $access" "http://127.0.0.1:8787/me/goals?day=$(date +%F)"
}

# With a native window's keyboard: opens the menu (the session's click_item), clicks "+ Add new
# goal" and waits for the app to say that typing there reaches nothing.
open_goal_entry_expecting_the_note() {
  click_item shown || fail "the menu did not open again"
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  click $((X + 79)) $((Y + 177)) # "Add new goal"
  wait_for 5 grep -q "A field of the menu has the focus while the desktop keeps the keyboard" "$out/kavri.log" ||
    fail "the field said nothing of the keys going elsewhere"
  sleep 0.3
  shot field-keys-elsewhere
}
