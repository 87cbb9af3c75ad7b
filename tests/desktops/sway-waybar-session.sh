#!/usr/bin/env bash
# The inside of tests/desktops/sway-waybar.sh: runs on the private session bus as the session's
# user, starts sway, waybar, two terminals and the app, and checks what a user would see.
set -euo pipefail
. "$(dirname "$0")/session-common.sh"

fail() {
  echo "FAIL: $*" >&2
  [ -n "$SHOTS" ] && grim "$SHOTS/failure.png" 2>/dev/null || true
  for log in "$out"/*.log; do echo "== $log"; tail -n 15 "$log"; done >&2
  exit 1
}
shot() { [ -z "$SHOTS" ] || grim "$SHOTS/$1.png"; }

width=1280 height=800 bar=34
cat >"$out/config" <<CONFIG
xwayland enable
output HEADLESS-1 resolution ${width}x${height}
CONFIG
# The tray alone on the bar's right: the item is its last icon.
cat >"$out/waybar.json" <<'CONFIG'
{ "layer": "top", "position": "top", "height": 34, "modules-left": [], "modules-right": ["tray"],
  "tray": { "icon-size": 18, "spacing": 6 } }
CONFIG
echo 'window#waybar { background: #333; }' >"$out/waybar.css"

printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || fail "no keyring"
sway -c "$out/config" >"$out/sway.log" 2>&1 &
pids+=($!)
wait_for 10 sh -c 'ls "$XDG_RUNTIME_DIR"/wayland-? >/dev/null' || fail "sway did not start"
export WAYLAND_DISPLAY
WAYLAND_DISPLAY="$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-? | head -n1)")"
export SWAYSOCK
SWAYSOCK="$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n1)"
# One pointer for the whole session, as a plugged-in mouse: a pointer made anew for each click
# makes XWayland remake its own and tell X clients about the pointer leaving and coming back.
coproc mouse { python3 "$POINTER" "$width" "$height" serve 2>"$out/pointer.log"; }
pids+=("$mouse_PID")
pointer() {
  echo "$*" >&"${mouse[1]}"
  read -r -t 10 -u "${mouse[0]}" _ || fail "the virtual pointer does not answer"
}
click() { pointer move "$1" "$2" wait 100 click; }

waybar -c "$out/waybar.json" -s "$out/waybar.css" >"$out/waybar.log" 2>&1 &
pids+=($!)
foot -e sh -c "cat > '$out/typed'" >"$out/foot.log" 2>&1 &
pids+=($!)
wait_for 10 sh -c 'swaymsg -t get_tree | grep -q "\"app_id\": \"foot\""' || fail "no terminal"
# sway hands its XWayland display to what it starts.
swaymsg exec "printenv DISPLAY > '$out/display'" >/dev/null
wait_for 10 test -s "$out/display" || fail "sway has no XWayland display"
export DISPLAY
DISPLAY="$(cat "$out/display")"
xterm >"$out/xterm.log" 2>&1 &
pids+=($!)
wait_for 15 sh -c 'swaymsg -t get_tree | grep -q "\"class\": \"XTerm\""' || fail "no X terminal (XWayland)"

# A returning user: onboarding is behind them.
mkdir -p "$XDG_CONFIG_HOME/kavri"
printf '[General]\nonboardingCompleted=true\n' >"$XDG_CONFIG_HOME/kavri/kavri.conf"
"$BUILD/src/app/kavri" >"$out/kavri.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/kavri-$(id -u).socket" || fail "the app did not start"
before="$(grep -c 'Sign-in link: ' "$SCRATCH/backend.log" || true)"
curl -s --fail --max-time 10 -H 'Content-Type: application/json' \
  -d '{"email": "ada.lindqvist@example.com"}' http://127.0.0.1:8787/magiclink/send >/dev/null || fail "no sign-in link"
wait_for 10 sh -c "[ \"\$(grep -c 'Sign-in link: ' '$SCRATCH/backend.log')\" -gt $before ]" || fail "no sign-in link"
"$BUILD/src/app/kavri" "$(grep -o 'kavri://[^[:space:]]*' "$SCRATCH/backend.log" | tail -n1)"
items() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:RegisteredStatusNotifierItems | grep -q 'string "'
}
wait_for 15 items || fail "the item is not in waybar's tray"

item_x=$((width - 14)) item_y=$((bar / 2))
# A click on the item within half a second of the menu closing by itself counts as the click
# that closed it (a tray's click reaches the menu's grab before the item), so a person's pace.
click_item() { # click_item shown|hidden
  sleep 0.6
  click "$item_x" "$item_y"
  wait_for 5 "menu_$1"
}

# Signing in may open the menu. The first click on the item then meant to open it: the menu
# stays, the user's from then on, and the next click on the item closes it.
sleep 2
find_menu || true
if menu_shown; then
  click_item shown || fail "the first click on the item closed the menu that opened by itself"
  click_item hidden || fail "a click on the item did not close the menu"
fi
sleep 0.6
click "$item_x" "$item_y"
wait_for 10 find_menu || fail "a click on the item made no menu"
wait_for 5 menu_shown || fail "a click on the item did not open the menu"
shot menu-open
eval "$(xdotool getwindowgeometry --shell "$menu")"
[ "$Y" -ge "$bar" ] || fail "the menu's top ($Y) is under the bar"
[ "$((X + WIDTH))" -le "$width" ] && [ "$X" -le "$item_x" ] && [ "$((X + WIDTH))" -ge "$item_x" ] ||
  fail "the menu ($X..$((X + WIDTH))) is not beside the item at $item_x"
echo "menu opens at $X,$Y below the bar, beside the item"

# sway tiles the native terminal on the left, the X one on the right (below the menu). X hears
# nothing of a click on a native window, nor of one on the window that has the keyboard (not even
# XInput's raw events): a clear window the menu lays under itself catches every click outside it.
# As on X11, the click that closes the menu goes no further.
click 700 700
wait_for 5 menu_hidden || fail "a click on an X11 window did not close the menu"
click_item shown || fail "the menu did not open again"
click 320 400
wait_for 5 menu_hidden || fail "a click on a native window did not close the menu"
shot menu-closed
click 320 400 # the native terminal takes the keyboard from the X one
wtype -s 100 "typed after the menu" -k Return
wait_for 5 grep -q "typed after the menu" "$out/typed" || fail "the text typed did not reach the terminal"
click_item shown || fail "the menu did not open again"
eval "$(xdotool getwindowgeometry --shell "$menu")"
pointer move $((X + WIDTH / 2)) $((Y + HEIGHT - 20)) wait 200
click 320 400
wait_for 5 menu_hidden || fail "a click into the terminal that has the keyboard did not close the menu"
wtype -s 100 "typed into the focused terminal" -k Return
wait_for 5 grep -q "typed into the focused terminal" "$out/typed" || fail "the text typed did not reach the terminal"
shot typed-after-menu
echo "a click on an X11 window, on a native one and on the one with the keyboard closes it; the text typed reaches the terminal"

# A reminder toast shows at the top right below the bar while the terminal keeps the keyboard.
"$BUILD/tests/desktops/desktop_notify" --toast >"$out/toast.log" 2>&1 &
pids+=($!)
wait_for 15 grep -q "shown" "$out/toast.log" || fail "no toast"
wait_for 5 sh -c 'xdotool search --onlyvisible --name "^Kavri toast$"' || fail "no toast on the X display"
toast="$(xdotool search --onlyvisible --name "^Kavri toast$" | head -n1)"
eval "$(xdotool getwindowgeometry --shell "$toast")"
[ "$((X + WIDTH))" = "$width" ] && [ "$Y" -ge "$bar" ] && [ "$Y" -lt 100 ] ||
  fail "toast at $X,$Y (${WIDTH}x$HEIGHT), wanted at the top right below the bar"
wtype -s 300 "typed under the toast" -k Return
wait_for 5 grep -q "typed under the toast" "$out/typed" || fail "the text typed did not reach the terminal"
shot toast
echo "toast at the top right ($X,$Y), the terminal kept the keyboard"
