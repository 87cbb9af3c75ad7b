#!/usr/bin/env bash
# Start-up time, memory and idle CPU of the built application on a private X display.
#
#   bench/startup.sh [--seconds N] [--signed-in [--returning] [--day-over]] [--growth [--fetches N]
#                    [--openings N]] [--toasts N] [--windows [--focus-seconds N] [--settings-visits N]]
#                    [--smaps DIR]
#   (default 60 s; builds nothing: run scripts/build with -DKAVRI_BUILD_BENCH=ON)
#
# First a bare Qt tray item (bench/bare_tray: one QSystemTrayIcon and a hidden pop-up) is
# started the same way on the same display and tray, as the yardstick of the same run: its
# start-up, its CPU time until its icon shows, and its resident and proportional memory (Pss of
# /proc/PID/smaps_rollup) after three seconds. The application's figures follow beside it, wall
# times also as a ratio to the bare item's, with the load average before and after.
#
# With --signed-in the local back-end serves a day of 200 meetings, the app signs in through the
# printed link once started, and the sampling begins when the day has been fetched, with the menu
# the launch may have opened closed (idle means the menu closed). Then the menu is opened once
# more and measured open (resident against the bare item, anonymous), and closed.
#
# The back-end's address is the build's (KAVRI_API_BASE_URL of its CMakeCache.txt). For an https
# address the local back-end listens on the next port and bench/tls_front.py speaks TLS on the
# address's own with a throwaway certificate; the app is started in a mount namespace of its own
# where /etc/ssl/certs also holds that certificate, so it trusts it as a real back-end's and pays
# the whole cost of TLS. Configure such a build with, for instance,
# -DKAVRI_API_BASE_URL=https://127.0.0.1:8798/ -DKAVRI_WEB_BASE_URL=https://127.0.0.1:8798/web/
# (needs root for the namespace). Runs side by side need builds with other ports, or each its own
# network namespace: unshare --net sh -c 'ip link set lo up && exec bench/startup.sh ...'.
#
# --growth (implies --signed-in) then reports how resident memory moves, each time the lowest over one
# poll interval (freed memory goes back a moment after each fetch): after the sampling (signed
# in), after N day fetches (default 30, two and a half hours at the default poll), and after N
# openings and closings of the menu pop-up (default 500), each by the item's Activate method over
# D-Bus as a panel sends it. The fetches come from the push transport's poll, so the build must
# have a short one: configure a build directory with -DKAVRI_PUSH_POLL_SECONDS=5 and pass it as
# KAVRI_BUILD_DIR.
#
# --toasts N (implies --signed-in; after --growth's steps): N meeting reminders, each shown at its
# time and closed by a click on its close button as a person would, then the resident memory. The
# back-end is given a new day of as many meetings (kill -HUP): the reminded meetings 32 s apart, each
# over 3 s after its start so that the next becomes the item's next meeting at its following
# 20 s tick, the day's others ended before them or starting after them. The app is made to fetch
# the new day at once by the menu's refresh key (R), so any poll will do.
#
# --windows (implies --signed-in; after --growth's and --toasts' steps): a focus session
# started from the menu's focus panel and left running with the menu closed for --focus-seconds
# (default 300; its CPU and wake-ups beside the idle sampling's, and its memory), then the settings
# window opened from the menu with each of its pages shown (resident memory with it open), then the
# window closed by its close button and the session ended from the menu (resident memory with both
# put away), then the window's later visits, closed (--settings-visits in all, default 2), then a
# second focus session, a minute long, ended from the menu. The time from a reminder's timer to
# its toast's paint is measured by bench/toast.sh.
#
# --returning starts the app as a user who finished onboarding on an earlier day: no onboarding
# window opens after the sign-in.
#
# The user's working hours today are set around the moment of the run, so that the figures do not
# depend on the hour: the menu shows the day. With --day-over they ended an hour ago, and the
# menu shows the day's summary with its goals and reflection instead, as it does each evening.
#
# --smaps DIR keeps both processes' /proc/PID/smaps at the moment their memory is read (bare.smaps,
# app.smaps, with --growth fetched.smaps and opened.smaps, with --windows focus.smaps,
# settings.smaps, closed.smaps and again.smaps, with --toasts toasts.smaps), and with --windows
# pictures of the screen with the menu after each focus session's start (focus.png, focus2.png:
# the session's card, or in the evening the summary card over it, its footer without "Start focus");
# bench/smaps-breakdown.py sums the smaps copies by mapping.
#
# Start-up is measured from the moment the process is started until its tray icon is on screen:
# with an XEmbed tray host (trayer) on the display, until a window of class "kavri" no larger
# than 64x64 is viewable, as the display's map event reaches bench/tray_watch. Without a tray
# host nothing of a tray icon is ever shown; then start-up lasts until the process is idle: its
# resident memory and CPU time have not changed for 500 ms (the time reported is the first sample
# of that quiet stretch).
# Then the process is sampled for N seconds: the CPU it used in that time as a percentage of
# one core (from /proc/PID/stat), and its resident memory (VmRSS of /proc/PID/status) at the
# end and at its highest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
app="$build/src/app/kavri"
bare="$build/bench/bare_tray"
seconds=60 focus_seconds=300 settings_visits=2 signed_in=0 growth=0 fetches=30 openings=500 smaps_dir= returning=0 windows=0 toasts=0 day_over=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --signed-in) signed_in=1; shift ;;
    --growth) growth=1 signed_in=1; shift ;;
    --fetches) fetches="$2"; shift 2 ;;
    --focus-seconds) focus_seconds="$2"; shift 2 ;;
    --settings-visits) settings_visits="$2"; shift 2 ;;
    --openings) openings="$2"; shift 2 ;;
    --smaps) smaps_dir="$2"; mkdir -p "$smaps_dir"; shift 2 ;;
    --returning) returning=1; shift ;;
    --day-over) day_over=1 signed_in=1; shift ;;
    --windows) windows=1 signed_in=1; shift ;;
    --toasts) toasts="$2" signed_in=1; shift 2 ;;
    *) echo "usage: $0 [--seconds N] [--signed-in [--returning] [--day-over]] [--growth [--fetches N] [--openings N]] [--toasts N] [--windows [--focus-seconds N] [--settings-visits N]] [--smaps DIR]" >&2; exit 2 ;;
  esac
done
[ -x "$app" ] || { echo "no $app: run scripts/build first" >&2; exit 1; }
[ -x "$bare" ] || { echo "no $bare: build with -DKAVRI_BUILD_BENCH=ON" >&2; exit 1; }
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
poll_seconds="$(sed -n 's/^KAVRI_PUSH_POLL_SECONDS:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
if [ "$growth" = 1 ] && { [ -z "$poll_seconds" ] || [ "$poll_seconds" -gt 30 ]; }; then
  echo "--growth needs a build with a short poll: -DKAVRI_PUSH_POLL_SECONDS=5 (this one: ${poll_seconds:-unknown})" >&2
  exit 1
fi
# The back-end's address as the build has it.
api_url="$(sed -n 's/^KAVRI_API_BASE_URL:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
api_url="${api_url:-http://127.0.0.1:8787/}"
api_port="$(echo "$api_url" | sed -n 's|^https\?://127\.0\.0\.1:\([0-9]*\)/.*|\1|p')"
[ -n "$api_port" ] || { echo "the build's back-end is not on the loopback: $api_url" >&2; exit 1; }
tls=0 backend_port="$api_port"
case "$api_url" in https:*) tls=1 backend_port=$((api_port + 1)) ;; esac

scratch="$(mktemp -d)"
xvfb_pid="" tray_pid="" bus_pid="" app_pid="" backend_pid="" bare_pid="" front_pid=""
cleanup() {
  for pid in $app_pid $bare_pid $front_pid $backend_pid $bus_pid $tray_pid $xvfb_pid; do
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
pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$app_pid/smaps_rollup"; }
# What the process itself allocated: heap, stacks and private pages, none of them shared with
# other programs or mapped from a file.
anon_kb() { awk '/^Anonymous:/ { print $2 }' "/proc/$app_pid/smaps_rollup"; }
# Context switches of all the process's threads (each wake-up is at least one), counted from
# start_wakeups NAME until stop_wakeups NAME prints them. The threads are read every second, each by
# its own count: a thread that ends in between (Qt's pools end idle ones) loses at most its last
# second, where a sum over the threads alive at both ends would lose all of it.
start_wakeups() {
  ( while kill -0 "$app_pid" 2>/dev/null; do
      grep -H ctxt_switches /proc/"$app_pid"/task/*/status 2>/dev/null |
        sed 's|^/proc/[0-9]*/task/\([0-9]*\)/status:\([a-z]*\)_ctxt_switches:[[:space:]]*|\1:\2 |'
      echo --
      sleep 1
    done >"$scratch/wakeups-$1" ) &
  echo $! >"$scratch/wakeups-$1.pid"
}
stop_wakeups() {
  sleep 1.1 # one more reading
  kill "$(cat "$scratch/wakeups-$1.pid")" 2>/dev/null || true
  awk '/^--$/ { sample++; next }
       { if (!($1 in first)) first[$1] = (sample == 0 ? $2 : 0); if ($2 > last[$1]) last[$1] = $2 }
       END { for (k in last) n += last[k] - first[k]; print n + 0 }' "$scratch/wakeups-$1"
}
alive() { kill -0 "$app_pid" 2>/dev/null; }
# With --smaps, a copy of the process's memory map as DIR/NAME.smaps. Every step also notes its
# anonymous memory, the lowest over one poll interval, printed together at the end.
keep_smaps() {
  [ -z "$smaps_dir" ] || cat "/proc/$app_pid/smaps" >"$smaps_dir/$1.smaps"
  [ "$1" = bare ] || echo "$1 $(settled_anon)" >>"$scratch/anonymous"
}
# The lowest anonymous memory over one poll interval (settle_seconds, below): a fetch's buffers
# live for a moment, and a single reading may catch them.
settled_anon() {
  local low="" a
  for _ in $(seq 1 $((settle_seconds * 4 + 4))); do
    a="$(anon_kb)"
    { [ -z "$low" ] || [ "$a" -lt "$low" ]; } && low="$a"
    sleep 0.25
  done
  echo "$low"
}

# The watcher is started before the process: it notes the moment a window of the class, at most
# 64x64, becomes viewable from the display's own map event (a search by xdotool walks the window
# tree in round trips that wait behind the starting program's requests, and lagged behind the
# map). shown_at then waits for that moment, in ms since the epoch.
watch_tray() { # CLASS
  rm -f "$scratch/tray-shown"
  "$build/bench/tray_watch" "$1" "$scratch/tray-shown" >"$scratch/tray-watch.log" 2>&1 &
  for _ in $(seq 1 200); do grep -q ready "$scratch/tray-watch.log" 2>/dev/null && return 0; sleep 0.01; done
  echo "the tray watcher did not start" >&2
  exit 1
}
shown_at() {
  local deadline=$(($(now_ms) + 20000))
  while [ "$(now_ms)" -lt "$deadline" ] && alive; do
    [ -s "$scratch/tray-shown" ] && { cat "$scratch/tray-shown"; return 0; }
    sleep 0.005
  done
  return 1
}

# A session bus of its own, started before the clock runs.
if command -v dbus-daemon >/dev/null; then
  # A bus that activates nothing: what runs on it is what this script starts.
  private_bus_config "$scratch"
  bus_pid="$(dbus-daemon --config-file="$bus_config" --fork --print-pid --address="unix:path=$XDG_RUNTIME_DIR/bus")"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
fi

if [ "$signed_in" = 1 ]; then
  # 200 half-hour meetings around now, every fourth with a join link; with an argument N, the day
  # --toasts gives (for N > 0: N reminded meetings from 30 s on, the others ended before or
  # starting after them).
  day_fixture() {
    KAVRI_DAY_OVER="$day_over" python3 - "$@" <<'PY'
import json, os, sys, time
reminded = int(sys.argv[1]) if len(sys.argv) > 1 else 0
link = "https://meet.google.com/abc-defg-hij"
def meeting(i, start, end):  # seconds from the back-end's anchor
    e = {"id": f"m{i}", "title": f"Meeting {i}", "startDate": f"{start:+d}s", "endDate": f"{end:+d}s",
         "response": "accepted", "others": 3}
    if i % 4 == 0:
        e["location"] = link
    return e
events = []
if not reminded:
    events = [meeting(i, (-8 * 60 + i * 7) * 60, (-8 * 60 + i * 7 + 30) * 60) for i in range(200)]
else:
    events = [meeting(i, (-9 * 60 + i * 4) * 60, (-9 * 60 + i * 4 + 30) * 60) for i in range(100)]
    for k in range(reminded):
        e = meeting(100 + k, 30 + 32 * k, 33 + 32 * k)
        e["location"] = link
        events.append(e)
    later = 30 + 32 * reminded + 120
    events += [meeting(100 + reminded + j, later + j * 420, later + j * 420 + 1800)
               for j in range(100 - reminded)]
# Today's working hours (UTC, as the back-end and the app read them here), within today.
since_midnight = int(time.time()) % 86400
until_midnight = 86400 - since_midnight - 60
if os.environ["KAVRI_DAY_OVER"] == "1":
    hours = [{"start": f"-{min(since_midnight, 5 * 3600)}s", "end": f"-{min(since_midnight // 2, 3600)}s"}]
else:
    hours = [{"start": f"-{min(since_midnight, 4 * 3600)}s", "end": f"+{max(min(until_midnight, 4 * 3600), 1)}s"}]
day = {"events": events, "workingHours": hours}
if len(sys.argv) > 1:  # --toasts: reminders at the meetings' start, as a user may choose
    day["settings"] = {"meetings_sendNotificationBeforeMeetingInSec": 5}
print(json.dumps(day))
PY
  }
  day_fixture $([ "$toasts" = 0 ] || echo 0) >"$scratch/day.json"
  "$build/tools/local-backend/kavri-local-backend" --port "$backend_port" --fixture "$scratch/day.json" \
    >"$scratch/backend.log" 2>&1 &
  backend_pid=$!
  if [ "$tls" = 1 ]; then
    # A throwaway certificate for the loopback address, and the system's trusted ones beside it.
    openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
      -keyout "$scratch/tls-key.pem" -out "$scratch/tls-cert.pem" >/dev/null 2>&1
    mkdir "$scratch/certs"
    cp -a /etc/ssl/certs/. "$scratch/certs/"
    cp "$scratch/tls-cert.pem" "$scratch/certs/kavri-bench.pem"
    openssl rehash "$scratch/certs" >/dev/null 2>&1
    python3 "$root/bench/tls_front.py" "$api_port" "$backend_port" "$scratch/tls-cert.pem" "$scratch/tls-key.pem" \
      >"$scratch/front.log" 2>&1 &
    front_pid=$!
    for _ in $(seq 1 100); do grep -q ready "$scratch/front.log" 2>/dev/null && break; sleep 0.05; done
    grep -q ready "$scratch/front.log" || { echo "the TLS front did not start" >&2; cat "$scratch/front.log" >&2; exit 1; }
  fi
  printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
fi

# The yardstick: the bare tray item, started the same way, measured, and gone again.
bare_startup_ms="" bare_cpu_ms="" bare_rss="" bare_pss="" bare_anon=""
if [ "$mode" = tray ]; then
  watch_tray bare_tray
  start_ms="$(now_ms)"
  "$bare" >/dev/null 2>&1 &
  app_pid=$! bare_pid=$!
  if shown="$(shown_at)"; then
    bare_startup_ms=$((shown - start_ms))
    bare_cpu_ms=$(($(cpu_ticks) * 1000 / $(getconf CLK_TCK)))
  fi
  sleep 3
  bare_rss="$(rss_kb)" bare_pss="$(pss_kb)" bare_anon="$(anon_kb)"
  keep_smaps bare
  kill "$bare_pid" 2>/dev/null || true
  wait "$bare_pid" 2>/dev/null || true
  bare_pid=""
fi

if [ "$returning" = 1 ]; then
  mkdir -p "$XDG_CONFIG_HOME/kavri"
  printf '[General]\nonboardingCompleted=true\n' >"$XDG_CONFIG_HOME/kavri/kavri.conf"
fi
[ "$mode" != tray ] || watch_tray kavri
start_ms="$(now_ms)"
if [ "$tls" = 1 ]; then
  # The process becomes the app (exec): its pid is the app's.
  unshare --mount sh -c 'mount --bind "$1" /etc/ssl/certs && shift && exec "$@"' sh "$scratch/certs" "$app" \
    >"$scratch/app.log" 2>&1 &
else
  "$app" >"$scratch/app.log" 2>&1 &
fi
app_pid=$!

startup_ms="" startup_cpu_ms=""
deadline=$(($(now_ms) + 20000))
if [ "$mode" = tray ]; then
  if shown="$(shown_at)"; then
    startup_ms=$((shown - start_ms))
    startup_cpu_ms=$(($(cpu_ticks) * 1000 / $(getconf CLK_TCK)))
  fi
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
    "http://127.0.0.1:$backend_port/magiclink/send" >/dev/null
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

# The lowest resident memory over one poll interval (freed memory goes back a moment after each
# fetch), or over three seconds with a long poll.
settle_seconds=$(( ${poll_seconds:-3} <= 30 ? ${poll_seconds:-3} : 3 ))
settled_rss() {
  local low="" r
  for _ in $(seq 1 $((settle_seconds * 4 + 4))); do
    r="$(rss_kb)"
    { [ -z "$low" ] || [ "$r" -lt "$low" ]; } && low="$r"
    sleep 0.25
  done
  echo "$low"
}
# The panel's left click, with a position in the top panel as a host sends it.
activate() {
  gdbus call --session --dest "org.kde.StatusNotifierItem-$app_pid-1" --object-path /StatusNotifierItem \
    --method org.kde.StatusNotifierItem.Activate 1800 10 >/dev/null
}
# The menu is the visible window of its size (the pop-up sets no class of its own).
menu_shown() {
  local w
  for w in $(xdotool search --onlyvisible --classname '' 2>/dev/null); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 392x520' && return 0
  done
  return 1
}
# Opens the menu unless it is open, and waits until it shows.
open_menu() {
  menu_shown || activate
  for _ in $(seq 1 100); do menu_shown && break; sleep 0.05; done
}

if [ "$signed_in" = 1 ]; then
  # Idle means the menu closed. The app opens it by itself after signing in, some seconds after
  # the sign-in under load: a single look could come before that, and the "closed" figures were
  # then taken with the menu open (its window store included). Waits for it (at most
  # 10 s), closes it as its user would, and checks that it stays closed.
  for _ in $(seq 1 100); do menu_shown && break; sleep 0.1; done
  ! menu_shown || activate
  sleep 2
  ! menu_shown || activate
  sleep 1
  ! menu_shown || { echo "the menu did not stay closed" >&2; exit 1; }
fi

clock_ticks="$(getconf CLK_TCK)"
start_wakeups idle
ticks_before="$(cpu_ticks)" sampled_from="$(now_ms)"
rss_peak=0
for _ in $(seq 1 "$seconds"); do
  sleep 1
  alive || { echo "the application exited while sampled" >&2; exit 1; }
  rss="$(rss_kb)"
  [ "$rss" -gt "$rss_peak" ] && rss_peak="$rss"
done
ticks_after="$(cpu_ticks)" sampled_to="$(now_ms)"
idle_wakeups="$(stop_wakeups idle)"
pss="$(pss_kb)" anon="$(anon_kb)"
keep_smaps app

rss_menu=""
if [ "$signed_in" = 1 ]; then
  # The menu open, as a user opens it every day (in the evening, with the day's summary).
  open_menu
  menu_shown || { echo "the menu did not open on Activate" >&2; exit 1; }
  sleep 1
  rss_menu="$(settled_rss)" anon_menu="$(anon_kb)"
  keep_smaps menu-open
  activate
  for _ in $(seq 1 40); do menu_shown || break; sleep 0.05; done
  sleep 2
fi

if [ "$growth" = 1 ]; then
  # The menu the launch may have opened is closed first, as its user would: the steps start at rest.
  sleep 0.5
  ! menu_shown || activate
  sleep 2
  rss_signed_in="$(settled_rss)"
  # The poll's fetches, with a margin for the first one's phase.
  for _ in $(seq 1 $((fetches * poll_seconds + poll_seconds / 2))); do
    sleep 1
    alive || { echo "the application exited during the fetches" >&2; exit 1; }
    rss="$(rss_kb)"
    [ "$rss" -gt "$rss_peak" ] && rss_peak="$rss"
  done
  rss_fetched="$(settled_rss)" pss_fetched="$(pss_kb)"
  keep_smaps fetched

  open_menu
  menu_shown || { echo "the menu did not open on Activate" >&2; exit 1; }
  activate
  for _ in $(seq 2 "$openings"); do
    activate
    activate
  done
  sleep 3
  alive || { echo "the application exited during the openings" >&2; exit 1; }
  rss_opened="$(settled_rss)" pss_opened="$(pss_kb)"
  keep_smaps opened

  awk -v signed="$rss_signed_in" -v fetched="$rss_fetched" -v opened="$rss_opened" -v fetches="$fetches" \
      -v poll="$poll_seconds" -v openings="$openings" -v pss_fetched="$pss_fetched" -v pss_opened="$pss_opened" 'BEGIN {
    printf "growth:    %.1f MB signed in, at rest; %.1f MB after %d fetches (%+.1f MB, one per %d s); %.1f MB after %d menu openings (%+.1f MB)\n",
      signed / 1024, fetched / 1024, fetches, (fetched - signed) / 1024, poll, opened / 1024, openings, (opened - fetched) / 1024
    printf "           proportional: %.1f MB after the fetches, %.1f MB after the openings\n", pss_fetched / 1024, pss_opened / 1024
  }'
  rss="$rss_signed_in"
fi

if [ "$toasts" -gt 0 ]; then
  rss_before_toasts="$(settled_rss)"
  ! menu_shown || activate
  day_fixture "$toasts" >"$scratch/day.json"
  kill -HUP "$backend_pid"
  # Fetched at once by the menu's refresh key, whatever the poll.
  sleep 0.5
  open_menu
  xdotool key r
  sleep 1
  ! menu_shown || activate
  toast_window() {
    xdotool search --onlyvisible --name '^Kavri toast$' 2>/dev/null | head -n1
  }
  for k in $(seq 1 "$toasts"); do
    toast=""
    for _ in $(seq 1 1200); do # the first is due 30 s after the new day, each next 32 s later
      toast="$(toast_window || true)"
      [ -n "$toast" ] && break
      sleep 0.05
    done
    [ -n "$toast" ] || { echo "reminder $k of $toasts did not show" >&2; exit 1; }
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$toast")"
    xdotool mousemove $((X + WIDTH - 8)) $((Y + 8)) click 1
    for _ in $(seq 1 40); do [ -z "$(toast_window || true)" ] && break; sleep 0.05; done
    [ -z "$(toast_window || true)" ] || { echo "reminder $k did not close on its close button" >&2; exit 1; }
  done
  rss_toasts="$(settled_rss)"
  keep_smaps toasts
  awk -v before="$rss_before_toasts" -v after="$rss_toasts" -v n="$toasts" 'BEGIN {
    printf "toasts:    %.1f MB after %d reminders shown and closed (%+.1f MB)\n", after / 1024, n, (after - before) / 1024
  }'
fi

if [ "$windows" = 1 ]; then
  rss_before_windows="$(settled_rss)"
  # A focus session from the menu's focus panel (F opens it, P starts the session as its start
  # button does; Return only submits a goal typed into the panel's field), measured with the menu
  # closed: its CPU and the memory it settles at. With --smaps, a picture of the menu with the
  # session's card, to see that a session runs.
  open_menu
  xdotool key f
  sleep 1
  xdotool key p
  sleep 1
  [ -z "$smaps_dir" ] || import -window root "$smaps_dir/focus.png" 2>/dev/null || true
  ! menu_shown || activate
  sleep 2
  start_wakeups focus
  focus_ticks_before="$(cpu_ticks)" focus_from="$(now_ms)"
  sleep "$focus_seconds"
  focus_ticks_after="$(cpu_ticks)" focus_to="$(now_ms)"
  focus_wakeups="$(stop_wakeups focus)"
  rss_focus="$(settled_rss)" anon_focus="$(anon_kb)"
  keep_smaps focus
  # Printed at once, beside the idle sampling's figures of the same run.
  awk -v before="$rss_before_windows" -v focus="$rss_focus" -v ticks=$((focus_ticks_after - focus_ticks_before)) \
      -v hz="$(getconf CLK_TCK)" -v ms=$((focus_to - focus_from)) -v poll="$poll_seconds" -v anon="$anon_focus" \
      -v wakes="$focus_wakeups" -v idle_ticks=$((ticks_after - ticks_before)) \
      -v idle_ms=$((sampled_to - sampled_from)) -v idle_wakes="$idle_wakeups" 'BEGIN {
    printf "focus:     %.1f MB with a session running, menu closed (%+.1f MB), %.1f MB anonymous; CPU %.3f %% of one core, %.2f wake-ups/s over %.0f s (a fetch every %d s included)\n",
      focus / 1024, (focus - before) / 1024, anon / 1024, 100 * ticks / hz / (ms / 1000), wakes / (ms / 1000), ms / 1000, poll
    printf "idle:      CPU %.3f %% of one core, %.2f wake-ups/s over %.0f s, no session, menu closed (the same run)\n",
      100 * idle_ticks / hz / (idle_ms / 1000), idle_wakes / (idle_ms / 1000), idle_ms / 1000
  }'

  # Then the settings window from the menu's S key, each page of its sidebar clicked in turn (their
  # places as the window lays them out: 35 px apart from 87 px, the integrations' from 418 px).
  settings_window() {
    xdotool search --onlyvisible --name '^Settings$' 2>/dev/null | head -n1 || true
  }
  open_settings_pages() {
    open_menu
    xdotool key s
    settings=""
    for _ in $(seq 1 300); do
      settings="$(settings_window)"
      [ -n "$settings" ] && break
      sleep 0.05
    done
    if [ -z "$settings" ]; then
      [ -z "$smaps_dir" ] || import -window root "$smaps_dir/no-settings.png" 2>/dev/null || true
      echo "the settings window did not open on S" >&2
      exit 1
    fi
    settings_pages=0
    for y in 87 122 157 192 227 262 297 332 418 453; do
      xdotool mousemove --window "$settings" 80 "$y" click 1
      settings_pages=$((settings_pages + 1))
      sleep 0.5
    done
  }
  # Closed by its close button, with the request a window manager sends for it.
  close_settings() {
    "$root/bench/close-window.py" "$settings"
    for _ in $(seq 1 100); do [ -z "$(settings_window)" ] && break; sleep 0.05; done
    [ -z "$(settings_window)" ] || { echo "the settings window did not close" >&2; exit 1; }
  }
  open_settings_pages
  rss_settings="$(settled_rss)"
  keep_smaps settings

  # Both put away as a user would: the window closed, the session ended by the running card's E
  # key in the menu. Then the window's later visits, which should leave nothing more behind.
  close_settings
  open_menu
  xdotool key e
  sleep 1
  ! menu_shown || activate
  sleep 3
  rss_put_away="$(settled_rss)"
  keep_smaps closed
  for visit in $(seq 2 "$settings_visits"); do
    open_settings_pages
    ! menu_shown || activate
    close_settings
    sleep 3
  done
  rss_again="$(settled_rss)"
  keep_smaps again

  # A second focus session, a minute long, started and ended from the menu as the first.
  open_menu
  xdotool key f
  sleep 1
  xdotool key p
  sleep 1
  [ -z "$smaps_dir" ] || import -window root "$smaps_dir/focus2.png" 2>/dev/null || true
  ! menu_shown || activate
  sleep 60
  open_menu
  xdotool key e
  sleep 1
  ! menu_shown || activate
  sleep 3
  rss_focus2="$(settled_rss)"
  keep_smaps focus2
  awk -v before="$rss_before_windows" -v settings="$rss_settings" -v pages="$settings_pages" \
      -v focus="$rss_focus" -v closed="$rss_put_away" -v again="$rss_again" -v ticks=$((focus_ticks_after - focus_ticks_before)) -v hz="$(getconf CLK_TCK)" \
      -v ms=$((focus_to - focus_from)) -v poll="$poll_seconds" -v anon="$anon_focus" \
      -v wakes="$focus_wakeups" 'BEGIN {
    printf "settings:  %.1f MB with the settings window open after %d pages (%+.1f MB)\n",
      settings / 1024, pages, (settings - focus) / 1024
    printf "closed:    %.1f MB with the settings window closed and the session ended (%+.1f MB on %.1f MB before them)\n",
      closed / 1024, (closed - before) / 1024, before / 1024
    printf "again:     %.1f MB after the settings window'"'"'s later visits, closed (%+.1f MB)\n", again / 1024, (again - closed) / 1024
  }'
  awk -v again="$rss_again" -v focus2="$rss_focus2" 'BEGIN {
    printf "focus2:    %.1f MB after a second focus session, ended (%+.1f MB)\n", focus2 / 1024, (focus2 - again) / 1024
  }'
fi

if [ "$growth" = 1 ] && { [ "$toasts" -gt 0 ] || [ "$windows" = 1 ]; }; then
  rss_end="${rss_focus2:-$rss_toasts}"
  awk -v signed="$rss_signed_in" -v end="$rss_end" 'BEGIN {
    printf "scenario:  %.1f MB after every step (%+.1f MB on %.1f MB signed in)\n", end / 1024, (end - signed) / 1024, signed / 1024
  }'
fi

# Anonymous memory at each step, and its change over the step before.
awk '{ printf "%s%s %.1f MB", (NR == 1 ? "anonymous: " : "; "), $1, $2 / 1024
       if (NR > 1) printf " (%+.1f)", ($2 - last) / 1024
       last = $2 }
     END { if (NR) printf "\n" }' "$scratch/anonymous"

load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
awk -v mode="$mode" -v startup="$startup_ms" -v startup_cpu="$startup_cpu_ms" -v rss="$rss" -v pss="$pss" \
    -v peak="$rss_peak" -v ticks=$((ticks_after - ticks_before)) -v hz="$clock_ticks" \
    -v ms=$((sampled_to - sampled_from)) -v cores="$(nproc)" -v bare_startup="$bare_startup_ms" \
    -v bare_cpu="$bare_cpu_ms" -v bare_rss="$bare_rss" -v bare_pss="$bare_pss" \
    -v anon="$anon" -v bare_anon="$bare_anon" -v wakes="$idle_wakeups" \
    -v load_before="$load_before" -v load_after="$load_after" -v rss_menu="$rss_menu" -v anon_menu="${anon_menu:-}" \
    -v api="$api_url" 'BEGIN {
  printf "start-up:  %d ms (until %s), %d ms CPU", startup, (mode == "tray" ? "the tray icon is shown" : "idle"), startup_cpu
  if (bare_startup != "")
    printf "; bare tray item %d ms, %d ms CPU: %.2fx wall, %.2fx CPU", bare_startup, bare_cpu, startup / bare_startup,
      (bare_cpu > 0 ? startup_cpu / bare_cpu : 0)
  printf "\n"
  printf "memory:    %.1f MB resident (highest %.1f MB), %.1f MB proportional, %.1f MB anonymous", rss / 1024, peak / 1024, pss / 1024, anon / 1024
  if (bare_rss != "")
    printf "; bare tray item %.1f MB resident, %.1f MB proportional, %.1f MB anonymous: resident %.2fx", bare_rss / 1024,
      bare_pss / 1024, bare_anon / 1024, rss / bare_rss
  printf "\n"
  if (rss_menu != "") {
    printf "menu open: %.1f MB resident, %.1f MB anonymous", rss_menu / 1024, anon_menu / 1024
    if (bare_rss != "")
      printf "; resident %.2fx the bare tray item", rss_menu / bare_rss
    printf "\n"
  }
  printf "CPU:       %.3f %% of one core, %.2f wake-ups/s over %.0f s, the menu closed\n", 100 * ticks / hz / (ms / 1000), wakes / (ms / 1000), ms / 1000
  printf "back-end:  %s\n", api
  printf "machine:   %d cores, load average %s before, %s after\n", cores, load_before, load_after
}'
