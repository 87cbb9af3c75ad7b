#!/usr/bin/env bash
# The menu's opening as its user sees it, on a private X display: the real application signed in
# against the local back-end with a day of 200 meetings, opened by its status item's Activate
# method as a panel sends it, and timed from that call until half of the menu's window has been
# painted, as the display's Damage extension reports it (bench/menu_open_watch). A bare Qt pop-up
# of the same size (bench/bare_popup), opened the same way, takes turns with it in the same run:
# the yardstick for the machine's load at that moment.
#
#   bench/menu_open.sh [--opens N] [--pause MS] [--day-over] [--memory N] [--picture FILE]
#                      [--callgrind DIR]
#   (default 101 openings of each, 250 ms after each closing; builds nothing: build with
#    -DKAVRI_BUILD_BENCH=ON, preferably RelWithDebInfo or Release; KAVRI_APP=PATH times another
#    build of the application against the same yardstick)
#
# Prints the first opening, the median and the 95th percentile of all openings (the first
# included) for both, the ratio of the two 95th percentiles, the CPU time each process spent per
# opening and closing, the load average before and after, and how many requests for the day's
# figures the back-end received during the openings and before them. With --day-over the working day ended an hour ago: the menu opens on the day's summary
# card, as it does each evening. --memory N then opens and closes the menu N more times (default
# 500) and reports its resident and anonymous memory, each the lowest over three seconds, before
# and after them. --picture FILE keeps a picture of the screen with the menu open, taken before
# the openings. --callgrind DIR runs both programs under callgrind and counts the instructions
# each executes over the openings (the start is not counted), the same from run to run whatever
# else the machine does: it prints them per opening and closing, their ratio, and how often Qt
# filled a widget's background (QWidgetPrivate::paintBackground); the profiles stay in DIR. The
# timings of such a run are valgrind's, not the programs'.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
app="${KAVRI_APP:-$build/src/app/kavri}"
bare="$build/bench/bare_popup"
watch="$build/bench/menu_open_watch"
# The app's back-end address is fixed at build time (port 8787): when another run holds the port,
# this one runs in a network namespace of its own, with only a loopback device (needs root).
if [ -z "${KAVRI_BENCH_NETNS:-}" ] && (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null; then
  [ "$(id -u)" = 0 ] && command -v unshare >/dev/null && command -v ip >/dev/null ||
    { echo "port 8787 is in use" >&2; exit 1; }
  exec unshare -n env KAVRI_BENCH_NETNS=1 sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi
opens=101 pause=250 day_over=0 memory_openings=0 picture= callgrind=
while [ $# -gt 0 ]; do
  case "$1" in
    --callgrind) callgrind="$(mkdir -p "$2" && cd "$2" && pwd)"; shift 2 ;;
    --opens) opens="$2"; shift 2 ;;
    --pause) pause="$2"; shift 2 ;;
    --day-over) day_over=1; shift ;;
    --memory) memory_openings="$2"; shift 2 ;;
    --picture) picture="$2"; shift 2 ;;
    *) echo "usage: $0 [--opens N] [--pause MS] [--day-over] [--memory N] [--picture FILE] [--callgrind DIR]" >&2; exit 2 ;;
  esac
done
for program in "$app" "$bare" "$watch" "$build/tools/local-backend/kavri-local-backend"; do
  [ -x "$program" ] || { echo "no $program: build with -DKAVRI_BUILD_BENCH=ON" >&2; exit 1; }
done
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"

scratch="$(mktemp -d)"
xvfb_pid="" tray_pid="" bus_pid="" app_pid="" backend_pid="" bare_pid=""
cleanup() {
  for pid in $app_pid $bare_pid $backend_pid $bus_pid $tray_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

. "$root/scripts/lib/private-session.sh"
private_home "$scratch"
start_xvfb "$scratch" 1920x1080x24 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY="$xvfb_display" QT_QPA_PLATFORM=xcb
if command -v trayer >/dev/null; then
  trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
  tray_pid=$!
  for _ in $(seq 1 100); do
    xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.05
  done
fi
# A bus that activates nothing: what runs on it is what this script starts.
private_bus_config "$scratch"
bus_pid="$(dbus-daemon --config-file="$bus_config" --fork --print-pid --address="unix:path=$XDG_RUNTIME_DIR/bus")"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"

# 200 half-hour meetings within today (UTC, as the back-end and the app read them here), every
# fourth with a join link; the working hours around now, or ended an hour ago with --day-over.
KAVRI_DAY_OVER="$day_over" python3 - >"$scratch/day.json" <<'PY'
import json, os, time
since_midnight = int(time.time()) % 86400
events = []
for i in range(200):
    start = -since_midnight + 60 + i * 7 * 60
    e = {"id": f"m{i}", "title": f"Meeting {i}", "startDate": f"{start:+d}s",
         "endDate": f"{start + 1800:+d}s", "response": "accepted", "others": 3}
    if i % 4 == 0:
        e["location"] = "https://meet.google.com/abc-defg-hij"
    events.append(e)
if os.environ["KAVRI_DAY_OVER"] == "1":
    hours = [{"start": f"-{since_midnight - 30}s", "end": f"-{min(since_midnight // 2, 3600)}s"}]
else:
    hours = [{"start": f"-{since_midnight - 30}s", "end": f"+{max(86400 - since_midnight - 60, 1)}s"}]
print(json.dumps({"events": events, "workingHours": hours}))
PY
"$build/tools/local-backend/kavri-local-backend" --port 8787 --fixture "$scratch/day.json" \
  >"$scratch/backend.log" 2>&1 &
backend_pid=$!
printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true

mkdir -p "$XDG_CONFIG_HOME/kavri"
printf '[General]\nonboardingCompleted=true\n' >"$XDG_CONFIG_HOME/kavri/kavri.conf"
# Under callgrind everything takes many times longer: the waits below are stretched by `slow`.
slow=1 run=()
if [ -n "$callgrind" ]; then
  slow=20
  run=(valgrind --tool=callgrind --instr-atstart=no)
fi
"${run[@]}" ${callgrind:+--callgrind-out-file="$callgrind/kavri.%p"} "$app" >"$scratch/app.log" 2>&1 &
app_pid=$!
sleep 2
for _ in $(seq 1 $((100 * slow))); do
  gdbus introspect --session --dest "org.kde.StatusNotifierItem-$app_pid-1" --object-path /StatusNotifierItem \
    >/dev/null 2>&1 && break
  sleep 0.05
done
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
for _ in $(seq 1 $((200 * slow))); do
  grep -q '^loggedIn=true' "$XDG_CONFIG_HOME/kavri/kavri.conf" 2>/dev/null && break
  sleep 0.05
done
grep -q '^loggedIn=true' "$XDG_CONFIG_HOME/kavri/kavri.conf" || { echo "sign-in did not complete" >&2; exit 1; }
sleep $((3 * (slow > 1 ? 10 : 1))) # the day's fetch and first refresh

# The menu the sign-in opened is closed first: the openings start at rest.
menu_shown() {
  local w
  for w in $(xdotool search --onlyvisible --classname '' 2>/dev/null); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 392x520' && return 0
  done
  return 1
}
activate() {
  gdbus call --session --dest "org.kde.StatusNotifierItem-$app_pid-1" --object-path /StatusNotifierItem \
    --method org.kde.StatusNotifierItem.Activate 1800 10 >/dev/null
}
# A menu that opened by itself is kept by the first click on the item (its user meant to open it)
# and closed by the next one.
for _ in 1 2 3; do
  menu_shown || break
  activate
  sleep $((slow > 1 ? 5 : 1))
done
sleep $((slow > 1 ? 5 : 1))
if [ -n "$picture" ]; then
  activate
  sleep 1
  import -window root "$picture"
  activate
  sleep 1
fi

"${run[@]}" ${callgrind:+--callgrind-out-file="$callgrind/bare.%p"} "$bare" >/dev/null 2>&1 &
bare_pid=$!
for _ in $(seq 1 $((100 * slow))); do
  gdbus introspect --session --dest "org.kde.StatusNotifierItem-$bare_pid-1" --object-path /StatusNotifierItem \
    >/dev/null 2>&1 && break
  sleep 0.05
done

# CPU time of a process in microseconds: its threads' time on a processor as the scheduler counts
# it, in nanoseconds (utime and stime come in clock ticks, too coarse for a few milliseconds an
# opening). Threads that ended are not counted; neither program ends one during the openings.
cpu_us() {
  local total=0 ns rest stat
  for stat in /proc/"$1"/task/*/schedstat; do
    read -r ns rest <"$stat" 2>/dev/null && total=$((total + ns))
  done
  echo $((total / 1000))
}
# The requests for the day's figures so far, as the back-end counts them.
summary_requests() {
  kill -USR1 "$backend_pid"
  sleep 0.5
  awk '$1 == "requests:" && $3 == "/me/stats/daily-summary" { n = $2 } END { print n + 0 }' "$scratch/backend.log"
}
summary_before="$(summary_requests)"
app_cpu_before="$(cpu_us "$app_pid")" bare_cpu_before="$(cpu_us "$bare_pid")"
if [ -n "$callgrind" ]; then
  sleep 5
  callgrind_control -i on "$app_pid" >/dev/null && callgrind_control -i on "$bare_pid" >/dev/null
  callgrind_control -z "$app_pid" >/dev/null && callgrind_control -z "$bare_pid" >/dev/null
fi
"$watch" --opens "$opens" --pause "$pause" "kavri=org.kde.StatusNotifierItem-$app_pid-1" \
  "bare=org.kde.StatusNotifierItem-$bare_pid-1" >"$scratch/openings" ||
  { echo "the openings did not complete" >&2; tail -n 5 "$scratch/openings" >&2; exit 1; }
app_cpu="$(($(cpu_us "$app_pid") - app_cpu_before))" bare_cpu="$(($(cpu_us "$bare_pid") - bare_cpu_before))"
if [ -n "$callgrind" ]; then
  sleep 2 # the last closing's work
  callgrind_control -d "$app_pid" >/dev/null && callgrind_control -d "$bare_pid" >/dev/null
  callgrind_control -i off "$app_pid" >/dev/null && callgrind_control -i off "$bare_pid" >/dev/null
fi
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
kill "$bare_pid" 2>/dev/null || true
wait "$bare_pid" 2>/dev/null || true
bare_profile="$bare_pid" bare_pid=""

echo "menu opening ($([ "$day_over" = 1 ] && echo "evening, summary card" || echo "by day")), Activate to half the window painted, $opens openings each:"
grep '^  ' "$scratch/openings"
awk -v app="$app_cpu" -v bare="$bare_cpu" -v n="$opens" 'BEGIN {
  printf "  CPU    %.2f ms per opening and closing (bare %.2f ms, ratio %.2fx), both processes whole\n", app / n / 1000, bare / n / 1000, app / bare
}'
echo "  load average $load_before before, $load_after after"
echo "  requests for the day's figures: $(($(summary_requests) - summary_before)) during the openings, $summary_before before them"
if [ -n "$callgrind" ]; then
  python3 - "$opens" "$callgrind/kavri.$app_pid".* "$callgrind/bare.$bare_profile".* <<'PY'
import re, sys
opens = int(sys.argv[1])
def read(path):
    # The profile's summary line and the calls into Qt's background fill.
    instructions, fills, names, target = 0, 0, {}, None
    with open(path, errors="replace") as profile:
        for line in profile:
            if line.startswith("summary:") or line.startswith("totals:"):
                instructions = int(line.split()[1])
            elif line.startswith("fn=") or line.startswith("cfn="):
                # Names are given once, at their first use as caller or callee, then by number.
                m = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line.strip())
                if m:
                    if m.group(2):
                        names[m.group(1)] = m.group(2)
                    if line.startswith("cfn="):
                        target = names.get(m.group(1), "")
            elif line.startswith("calls=") and target is not None:
                if target.startswith("QWidgetPrivate::paintBackground"):
                    fills += int(line.split()[0][6:])
                target = None
    return instructions, fills
app, bare = read(sys.argv[2]), read(sys.argv[3])
print("  instructions per opening and closing (callgrind): %.1f M (bare %.1f M, %.2fx); "
      "Qt background fills %.1f per opening (bare %.1f)"
      % (app[0] / opens / 1e6, bare[0] / opens / 1e6, app[0] / bare[0], app[1] / opens, bare[1] / opens))
PY
fi

if [ "$memory_openings" -gt 0 ]; then
  rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status"; }
  anon_kb() { awk '/^Anonymous:/ { print $2 }' "/proc/$app_pid/smaps_rollup"; }
  settled() { # the lowest of FIELD over three seconds
    local low="" r
    for _ in $(seq 1 12); do
      r="$("$1")"
      { [ -z "$low" ] || [ "$r" -lt "$low" ]; } && low="$r"
      sleep 0.25
    done
    echo "$low"
  }
  sleep 2
  rss_before="$(settled rss_kb)" anon_before="$(settled anon_kb)"
  "$watch" --opens "$memory_openings" --pause 20 "kavri=org.kde.StatusNotifierItem-$app_pid-1" >/dev/null ||
    { echo "the memory openings did not complete" >&2; exit 1; }
  sleep 3
  rss_after="$(settled rss_kb)" anon_after="$(settled anon_kb)"
  awk -v rb="$rss_before" -v ra="$rss_after" -v ab="$anon_before" -v aa="$anon_after" -v n="$memory_openings" \
      -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
    printf "memory: resident %.1f MB before, %.1f MB after %d more openings (%+.1f MB); anonymous %.1f MB, %.1f MB (%+.1f MB); load average %s\n",
      rb / 1024, ra / 1024, n, (ra - rb) / 1024, ab / 1024, aa / 1024, (aa - ab) / 1024, load
  }'
fi
