# Sourced by the desktop sessions (tests/desktops/*-session.sh): their scratch folders, the
# processes they start, bounded waits and the app's menu window as X sees it.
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
