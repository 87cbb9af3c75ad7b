#!/usr/bin/env bash
# The meeting reminder's toast on a private X display with openbox, a top panel (trayer, a dock
# reserving a strip with _NET_WM_STRUT_PARTIAL) and a private audio server with a null sink:
#  - the toast's window type, place, stacking and that the active window stays active;
#  - one sound stream per toast with sound on, none with it off (counted by `pactl subscribe`);
#  - a focus notification on dunst.
#
#   tests/notifications/toast-desktop.sh [--figures PROGRAM] [--screenshot PNG]
#     (builds nothing: runs tests/desktops/desktop_notify of $KAVRI_BUILD_DIR, as ctest does;
#      --figures runs PROGRAM in the same desktop after the checks, --screenshot saves the screen
#      with dunst's notification; bench/toast.sh uses both)
set -euo pipefail
figures=""
screenshot=""
while [ $# -gt 0 ]; do
  case "$1" in
    --figures) figures="$2"; shift 2 ;;
    --screenshot) screenshot="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
notices="$build/tests/desktops/desktop_notify"
[ -x "$notices" ] || { echo "no $notices: build the tests first" >&2; exit 1; }

scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

. "$root/scripts/lib/private-session.sh"
private_home "$scratch"
start_xvfb "$scratch" 1280x800x24 || { echo "Xvfb did not start" >&2; exit 1; }
pids+=("$xvfb_pid")
export DISPLAY="$xvfb_display" QT_QPA_PLATFORM=xcb
# A bus that activates nothing: what runs on it is what this script starts.
private_bus_config "$scratch"
bus_pid="$(dbus-daemon --config-file="$bus_config" --fork --print-pid --address="unix:path=$XDG_RUNTIME_DIR/bus")"
pids+=("$bus_pid")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"

wait_for() { # wait_for SECONDS COMMAND...: polls every 50 ms
  local limit=$(($1 * 20)); shift
  for _ in $(seq 1 "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# The panel first, its strut set, then the window manager: openbox reads the strut of the windows
# it finds at its start, while a strut set during its start-up could go unseen.
trayer --edge top --align right --widthtype pixel --width 200 --height 24 --SetDockType true --SetPartialStrut true >"$scratch/trayer.log" 2>&1 & trayer=$!; pids+=($trayer)
panel_strut() {
  local window
  for window in $(xdotool search --class trayer 2>/dev/null); do
    xprop -id "$window" _NET_WM_STRUT_PARTIAL | grep -q "= 0, 0, 24, 0," && return 0
  done
  return 1
}
wait_for 15 panel_strut || { cat "$scratch/trayer.log" >&2; fail "the panel set no strut"; }
openbox >/dev/null 2>&1 & pids+=($!)
wait_for 15 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
wait_for 15 sh -c 'xprop -root _NET_WORKAREA | grep -q ", 24,"' || {
  xprop -root _NET_WORKAREA >&2 || true
  fail "the window manager reserved no strip for the panel"
}
xmessage -geometry 400x200+100+200 "a focused window" >/dev/null 2>&1 & pids+=($!)
wait_for 15 xdotool search --name "^xmessage$" || fail "no window to focus"
focused="$(xdotool search --name "^xmessage$" | head -n1)"
xdotool windowactivate --sync "$focused"

echo "== toast under openbox"
"$notices" --toasts 2 off 30000 >"$scratch/show.log" 2>&1 & shower=$!; pids+=($shower)
wait_for 20 grep -q "shown 2" "$scratch/show.log" || fail "the toasts did not show"
toasts="$(xdotool search --name "^Kavri toast$" || true)"
visible="$(for w in $toasts; do xwininfo -id "$w" | grep -q "IsViewable" && echo "$w"; done)"
[ "$(echo "$visible" | grep -c .)" = 1 ] || fail "expected exactly one toast, got: $visible"
toast="$(echo "$visible" | head -n1)"
xprop -id "$toast" _NET_WM_WINDOW_TYPE | grep -q "_NET_WM_WINDOW_TYPE_NOTIFICATION" || fail "window type"
eval "$(xdotool getwindowgeometry --shell "$toast")"
[ "$((X + WIDTH))" = 1280 ] && [ "$Y" = 24 ] || fail "toast at $X,$Y size ${WIDTH}x$HEIGHT, wanted its top right at 1280,24"
[ "$(xdotool getactivewindow)" = "$focused" ] || fail "the toast took the focus"
# Outside the window manager's hands (so above the menu, never focused, no task): the topmost
# viewable child of the root (xwininfo lists the top first), and not in the client list.
top="$(for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
  xwininfo -id "$w" | grep -q IsViewable && { echo "$w"; break; }; done)"
[ "$((top))" = "$((toast))" ] || fail "the toast is not on top ($top vs $toast)"
xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$toast")" && fail "the toast is a task in the client list"
echo "one toast, type notification, top right of the work area at $X,$Y, on top, no task, focus unchanged"
kill "$shower" 2>/dev/null || true

echo "== sound on a private audio server"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
  --load="module-native-protocol-unix" --load="module-null-sink" >/dev/null 2>&1 & pids+=($!)
wait_for 15 pactl info || fail "pulseaudio did not start"
pactl subscribe >"$scratch/pulse.log" 2>&1 & pids+=($!)
streams() { grep -c "'$1' on sink-input" "$scratch/pulse.log" || true; }
# Each sound plays in a kavri-sound process of its own, which outlives the toast program: the
# silent toasts go first, then the streams are counted once the three sounds have come and gone
# (a stream the silent ones started would have come before them); a helper lives 5 s at most.
"$notices" --toasts 2 off 300 >/dev/null 2>&1
"$notices" --toasts 3 on 300 >/dev/null 2>&1
played() { [ "$(streams new)" -ge 3 ] && [ "$(streams new)" = "$(streams remove)" ]; }
wait_for 20 played || true
echo "streams: $(streams new) for 2 toasts with sound off and then 3 with it on"
[ "$(streams new)" = 3 ] || fail "sound streams"

if [ -n "$figures" ]; then
  echo "== figures"
  "$figures"
fi

echo "== focus notification on dunst"
dunst >/dev/null 2>&1 & pids+=($!)
wait_for 15 sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.Notifications /org/freedesktop/Notifications org.freedesktop.Notifications.GetServerInformation' || fail "dunst"
"$notices" --sent >/dev/null 2>&1 || fail "no notification"
echo "dunst took the notification"
if [ -n "$screenshot" ]; then
  sleep 0.5
  import -window root "$screenshot"
  echo "$screenshot"
fi
