#!/usr/bin/env bash
# Start-up time, memory and idle CPU of the built application on a private X display.
#
#   bench/startup.sh [--seconds N] [--signed-in]   (default 60; builds nothing: run scripts/build)
#
# With --signed-in the local back-end serves a day of 200 meetings, the app signs in through the
# printed link once started, and the sampling begins when the day has been fetched.
#
# Start-up is measured from the moment the process is started until its tray icon is on screen:
# with an XEmbed tray host (trayer) on the display, until a mapped window of class "kavri"
# no larger than 64x64 exists. Without a tray host nothing of a tray icon is ever shown; then
# start-up lasts until the process is idle: its resident memory and CPU time have not changed
# for 500 ms (the time reported is the first sample of that quiet stretch).
# Then the process is sampled for N seconds: the CPU it used in that time as a percentage of
# one core (from /proc/PID/stat), and its resident memory (VmRSS of /proc/PID/status) at the
# end and at its highest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
app="$build/src/app/kavri"
seconds=60 signed_in=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --signed-in) signed_in=1; shift ;;
    *) echo "usage: $0 [--seconds N] [--signed-in]" >&2; exit 2 ;;
  esac
done
[ -x "$app" ] || { echo "no $app: run scripts/build first" >&2; exit 1; }

scratch="$(mktemp -d)"
xvfb_pid="" tray_pid="" bus_pid="" app_pid="" backend_pid=""
cleanup() {
  for pid in $app_pid $backend_pid $bus_pid $tray_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Nothing of the user's session: own home, configuration, runtime directory and display.
. "$root/scripts/lib/private-session.sh"
private_home "$scratch"

start_xvfb "$scratch" 1920x1080x24 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY="$xvfb_display" QT_QPA_PLATFORM=xcb

mode="idle"
if command -v trayer >/dev/null; then
  trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
  tray_pid=$!
  for _ in $(seq 1 100); do
    xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.05
  done
  mode="tray"
fi

now_ms() { echo $(($(date +%s%N) / 1000000)); }
cpu_ticks() { # utime + stime of the process
  local stat rest fields
  stat="$(cat "/proc/$app_pid/stat")"
  rest="${stat##*) }"
  read -r -a fields <<<"$rest"
  echo $((fields[11] + fields[12]))
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status"; }
alive() { kill -0 "$app_pid" 2>/dev/null; }

tray_icon_shown() {
  local w geometry width height
  for w in $(xdotool search --onlyvisible --class kavri 2>/dev/null); do
    geometry="$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry:/ { print $2 }')"
    width="${geometry%x*}" height="${geometry#*x}"
    [ -n "$width" ] && [ "$width" -le 64 ] && [ "$height" -le 64 ] && return 0
  done
  return 1
}

# A session bus of its own, started before the clock runs.
if command -v dbus-daemon >/dev/null; then
  bus_pid="$(dbus-daemon --session --fork --print-pid --address="unix:path=$XDG_RUNTIME_DIR/bus")"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
fi

if [ "$signed_in" = 1 ]; then
  # 200 half-hour meetings around now, every fourth with a join link.
  python3 - >"$scratch/day.json" <<'PY'
import json
events = []
for i in range(200):
    start = -8 * 60 + i * 7
    e = {"id": f"m{i}", "title": f"Meeting {i}", "startDate": f"{start:+d}m", "endDate": f"{start + 30:+d}m",
         "response": "accepted", "others": 3}
    if i % 4 == 0:
        e["location"] = "https://meet.google.com/abc-defg-hij"
    events.append(e)
print(json.dumps({"events": events}))
PY
  "$build/tools/local-backend/kavri-local-backend" --port 8787 --fixture "$scratch/day.json" \
    >"$scratch/backend.log" 2>&1 &
  backend_pid=$!
  printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
fi

start_ms="$(now_ms)"
"$app" >"$scratch/app.log" 2>&1 &
app_pid=$!

startup_ms=""
deadline=$(($(now_ms) + 20000))
if [ "$mode" = tray ]; then
  while [ "$(now_ms)" -lt "$deadline" ] && alive; do
    if tray_icon_shown; then
      startup_ms=$(($(now_ms) - start_ms))
      break
    fi
    sleep 0.01
  done
else
  last="" quiet_since=""
  while [ "$(now_ms)" -lt "$deadline" ] && alive; do
    sample="$(rss_kb) $(cpu_ticks)"
    t="$(now_ms)"
    if [ "$sample" = "$last" ]; then
      if [ $((t - quiet_since)) -ge 500 ]; then
        startup_ms=$((quiet_since - start_ms))
        break
      fi
    else
      last="$sample" quiet_since="$t"
    fi
    sleep 0.02
  done
fi
alive || { echo "the application exited" >&2; cat "$scratch/app.log" >&2; exit 1; }
[ -n "$startup_ms" ] || { echo "no start-up within 20 s ($mode)" >&2; exit 1; }

if [ "$signed_in" = 1 ]; then
  curl -s -X POST -H 'Content-Type: application/json' -d '{"email":"ada.lindqvist@example.com"}' \
    http://127.0.0.1:8787/magiclink/send >/dev/null
  link=""
  for _ in $(seq 1 100); do
    link="$(grep -o 'kavri://[^ ]*' "$scratch/backend.log" | tail -n1 || true)"
    [ -n "$link" ] && break
    sleep 0.05
  done
  [ -n "$link" ] || { echo "the back-end printed no sign-in link" >&2; exit 1; }
  "$app" "$link"
  for _ in $(seq 1 200); do
    grep -q "calendars/events" "$scratch/backend.log" 2>/dev/null && break
    grep -q '^loggedIn=true' "$XDG_CONFIG_HOME/kavri/kavri.conf" 2>/dev/null && break
    sleep 0.05
  done
  grep -q '^loggedIn=true' "$XDG_CONFIG_HOME/kavri/kavri.conf" || { echo "sign-in did not complete" >&2; exit 1; }
  sleep 3 # the day's fetch and first refresh
fi

clock_ticks="$(getconf CLK_TCK)"
ticks_before="$(cpu_ticks)" sampled_from="$(now_ms)"
rss_peak=0
for _ in $(seq 1 "$seconds"); do
  sleep 1
  alive || { echo "the application exited while sampled" >&2; exit 1; }
  rss="$(rss_kb)"
  [ "$rss" -gt "$rss_peak" ] && rss_peak="$rss"
done
ticks_after="$(cpu_ticks)" sampled_to="$(now_ms)"

awk -v mode="$mode" -v startup="$startup_ms" -v rss="$rss" -v peak="$rss_peak" \
    -v ticks=$((ticks_after - ticks_before)) -v hz="$clock_ticks" -v ms=$((sampled_to - sampled_from)) \
    -v cores="$(nproc)" 'BEGIN {
  printf "start-up:  %d ms (until %s)\n", startup, (mode == "tray" ? "the tray icon is shown" : "idle")
  printf "memory:    %.1f MB resident (highest %.1f MB)\n", rss / 1024, peak / 1024
  printf "CPU:       %.2f %% of one core over %.0f s\n", 100 * ticks / hz / (ms / 1000), ms / 1000
  printf "machine:   %d cores\n", cores
}'
