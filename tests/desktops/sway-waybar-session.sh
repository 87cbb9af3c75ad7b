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
# One pointer and one keyboard for the whole session, as a plugged-in mouse and keyboard: a pointer
# made anew for each click makes XWayland remake its own and tell X clients about the pointer
# leaving and coming back, and a keyboard made anew for each word (as wtype does) sends its keys
# elsewhere than a person's keyboard does.
coproc mouse { python3 "$POINTER" "$width" "$height" serve 2>"$out/pointer.log"; }
pids+=("$mouse_PID")
pointer() {
  echo "$*" >&"${mouse[1]}"
  read -r -t 20 -u "${mouse[0]}" _ || fail "the virtual pointer does not answer"
}
type_line() { pointer type "${1// /_}" enter; } # type_line TEXT: its letters, then Return
# XWayland 22 places a button pressed right after the pointer jumped from one X window to another
# at the jump's length past the pointer (a press at 929,190 after a jump from 1266,17 came at
# 592,363); a hand's mouse moves within the window it clicks in, and so does this one.
click() { pointer move "$(($1 - 2))" "$2" wait 50 move "$1" "$2" wait 100 click; }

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
# The item's Activate calls, with the place waybar tells.
dbus-monitor --session "type='method_call',member='Activate'" >"$out/activate.log" 2>&1 &
pids+=($!)
activates() { grep -c 'member=Activate' "$out/activate.log" || true; }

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
# The meeting's reminder comes before the menu is opened.
toast_up() { xdotool search --onlyvisible --name "^Kavri toast$" >/dev/null; }
wait_for 60 toast_up || fail "no reminder from the app"
toast="$(xdotool search --onlyvisible --name "^Kavri toast$" | head -n1)"
sleep 0.6
click "$item_x" "$item_y"
wait_for 10 find_menu || fail "a click on the item made no menu"
wait_for 5 menu_shown || fail "a click on the item did not open the menu"
eval "$(xdotool getwindowgeometry --shell "$menu")"
menu_x=$X menu_y=$Y
[ "$Y" -ge "$bar" ] || fail "the menu's top ($Y) is under the bar"
[ "$((X + WIDTH))" -le "$width" ] && [ "$X" -le "$item_x" ] && [ "$((X + WIDTH))" -ge "$item_x" ] ||
  fail "the menu ($X..$((X + WIDTH))) is not beside the item at $item_x"
echo "menu opens at $X,$Y below the bar, beside the item"

# sway draws X pop-ups in the order they were mapped and gives a click to the one drawn on top,
# whatever X's stacking: the toast shown before the menu is drawn above it again (its purple
# Auto-join button shows where the menu has its goals), and its close button takes the click.
eval "$(xdotool getwindowgeometry --shell "$toast")"
toast_drawn() {
  local r g b
  read -r r g b <<<"$(grim -t ppm -g "$((X + 160)),$((Y + 145)) 1x1" - | tail -c 3 | od -An -tu1)"
  [ "$b" -gt $((r + 60)) ]
}
wait_for 5 toast_drawn || fail "the menu is drawn over the toast shown before it"
shot toast-over-menu
click $((X + WIDTH - 18)) $((Y + 18))
wait_for 5 sh -c "! xwininfo -id $toast | grep -q IsViewable" || fail "the toast's close button did not take the click"
menu_shown || fail "a click on the toast over the menu closed the menu"
echo "a toast shown before the menu opened takes its own clicks"

# What the back-end holds, read with a sign-in of its own.
backend_sign_in || fail "the back-end gave no token"
goals() { backend_goals; }
goal_done() { goals | python3 -c 'import json, sys; sys.exit(not any(g["id"] == sys.argv[1] and g.get("isCompleted") for g in json.load(sys.stdin)))' "$1"; }
goal_count() { goals | python3 -c 'import json, sys; print(sum(g["goal"] == sys.argv[1] for g in json.load(sys.stdin)))' "$1"; }
goal_named() { [ "$(goal_count "$1")" -gt 0 ]; }
goal_done draft && fail "the goal is completed before its click"

# The field's note that typing there reaches nothing: a dark box under the field.
notice_under() { # notice_under Y: the note's box lies in the menu within 70 pixels below Y
  grim -t ppm -g "$menu_x,$1 392x70" - | python3 -c '
import sys
data = sys.stdin.buffer.read()
magic, size, depth, pixels = data.split(b"\n", 3)
width, height = map(int, size.split())
def dark(at):
    return abs(pixels[at] - 0x1C) < 16 and abs(pixels[at + 1] - 0x17) < 16 and abs(pixels[at + 2] - 0x33) < 16
longest = 0
for row in range(height):
    run = 0
    for column in range(width):
        run = run + 1 if dark(3 * (row * width + column)) else 0
        longest = max(longest, run)
sys.exit(longest < 120)'
}
app_windows() { xdotool search --onlyvisible --class kavri 2>/dev/null | sort; }
typed_size() { wc -c <"$out/typed" 2>/dev/null || echo 0; }
foot_focused() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def focused(node):
    return node if node.get("focused") else next(filter(None, map(focused, node["nodes"] + node["floating_nodes"])), None)
sys.exit((focused(json.load(sys.stdin)) or {}).get("app_id") != "foot")'
}

# An X window has the keyboard: a field clicked in the menu takes what is typed, and a goal's
# check box its click (clicks inside the menu reach its controls while the clear windows are up).
click 700 700
wait_for 5 menu_hidden || fail "a click on an X11 window did not close the menu"
click 700 700
click_item shown || fail "the menu did not open again"
new_goal_x=$((menu_x + 79)) new_goal_y=$((menu_y + 179))
click "$new_goal_x" "$new_goal_y" # "Add new goal"
sleep 0.3
type_line "Plan the offsite"
wait_for 10 goal_named "Plan the offsite" || fail "the goal typed into the menu did not reach the back-end"
click $((menu_x + 41)) $((menu_y + 122)) # the first goal's check box
wait_for 10 goal_done draft || fail "a click on a goal's check box did not complete it"
sleep 0.5
shot goal-checked
echo "with an X window's keyboard, a goal typed into the menu and a goal's check box reach the back-end"

# A field left with the focus at one opening takes nothing at the next: a goal's name clicked (its
# field takes the focus), the menu closed, opened again by a click on the item and the pointer moved
# away from it; the text and Return typed then change nothing at the back-end.
click $((menu_x + 120)) $((menu_y + 150)) # "Review the onboarding flow", its name
sleep 0.5
shot goal-field-focused
click 700 700
wait_for 5 menu_hidden || fail "a click on an X11 window did not close the menu"
click_item shown || fail "the menu did not open again"
pointer move 700 700 wait 300
held="$(goals)"
type_line "xyz"
sleep 2
shot new-opening-typed
[ "$(goals)" = "$held" ] || fail "text typed at a new opening reached a field left from the last: $(goals)"
echo "text and Return typed at a new opening, with a field focused at the last, change nothing at the back-end$(menu_shown || echo " (the menu closed)")"

# The native terminal has the keyboard as sway shows it, and "+ Add new goal" is clicked in the
# menu. The field either says that typing there reaches nothing, and then the word goes to the
# terminal and nothing is saved, or says nothing and takes the word: a goal saved once. A note and
# a saved goal, or a window opened by the menu's letter keys, is a field that said what did not
# happen. The word's s and g are letters the menu answers.
click 320 400
wait_for 5 menu_hidden || fail "a click on a native window did not close the menu"
click 320 400
wait_for 5 foot_focused || fail "the native terminal does not have the keyboard"
click_item shown || fail "the menu did not open again"
click "$new_goal_x" "$new_goal_y" # "Add new goal"
sleep 0.5
shot field-keys-elsewhere
said=field
notice_under $((new_goal_y + 8)) && said=elsewhere
grep -q "A field of the menu has the focus while the desktop keeps the keyboard" "$out/kavri.log" && logged=yes || logged=no
echo "the clicked field: note shown: $([ "$said" = elsewhere ] && echo yes || echo no) (logged: $logged)"
windows="$(app_windows)" typed_before="$(typed_size)"
type_line "sign agenda"
if [ "$said" = elsewhere ]; then wait_for 5 grep -q "sign agenda" "$out/typed" || true; else wait_for 10 goal_named "sign agenda" || true; fi
sleep 2 # for anything else the keys set off
shot field-typed
saved="$(goal_count "sign agenda")"
grep -q "sign agenda" "$out/typed" && terminal=word || terminal=nothing
[ "$(typed_size)" = "$typed_before" ] || [ "$terminal" = word ] || terminal="part of it"
opened="$(for window in $(comm -13 <(echo "$windows") <(app_windows)); do xdotool getwindowname "$window"; done)"
seen="note: $([ "$said" = elsewhere ] && echo yes || echo no); saved as a goal: $saved time(s); the terminal got: $terminal; windows opened: ${opened:-none}"
echo "the word typed into the clicked field: $seen"
if [ "$said" = elsewhere ]; then
  [ "$saved" = 0 ] && [ "$terminal" = word ] && [ -z "$opened" ] ||
    fail "the field said typing there reaches nothing, and then: $seen"
  echo "with a native window's keyboard, a field clicked in the menu says typing reaches nothing: the word went to the terminal, nothing was saved"
else
  [ "$saved" = 1 ] && [ "$terminal" = nothing ] && [ -z "$opened" ] ||
    fail "the field said nothing of the keys going elsewhere, and then: $seen"
  echo "with a native window's keyboard, a field clicked in the menu says nothing and takes the word: one goal saved"
fi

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
type_line "typed after the menu"
wait_for 5 grep -q "typed after the menu" "$out/typed" || fail "the text typed did not reach the terminal"
click_item shown || fail "the menu did not open again"
eval "$(xdotool getwindowgeometry --shell "$menu")"
pointer move $((X + WIDTH / 2)) $((Y + HEIGHT - 20)) wait 200
click 320 400
wait_for 5 menu_hidden || fail "a click into the terminal that has the keyboard did not close the menu"
type_line "typed into the focused terminal"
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
type_line "typed under the toast"
wait_for 5 grep -q "typed under the toast" "$out/typed" || fail "the text typed did not reach the terminal"
shot toast
echo "toast at the top right ($X,$Y), the terminal kept the keyboard"

# A new sign-in opens the menu by itself again. The item has told its place since (the clicks that
# opened the closed menu), in waybar's own coordinates (no place on the screen), and the first
# click on the item still keeps the menu.
sign_in_again() {
  local before
  before="$(grep -c 'Sign-in link: ' "$SCRATCH/backend.log" || true)"
  curl -s --fail --max-time 10 -H 'Content-Type: application/json' \
    -d '{"email": "ada.lindqvist@example.com"}' http://127.0.0.1:8787/magiclink/send >/dev/null || fail "no sign-in link"
  wait_for 10 sh -c "[ \"\$(grep -c 'Sign-in link: ' '$SCRATCH/backend.log')\" -gt $before ]" || fail "no sign-in link"
  "$BUILD/src/app/kavri" "$(grep -o 'kavri://[^[:space:]]*' "$SCRATCH/backend.log" | tail -n1)"
}
sign_in_again
wait_for 10 find_menu && wait_for 10 menu_shown || fail "the menu did not open by itself after a new sign-in"
shot self-opened-after-sign-in
# The menu's grab sees the click; waybar may or may not pass it on as the item's Activate. Kept, the
# menu is never unmapped: one closed by the click and opened again for the item's report of it
# would stay closed where no report comes.
xev -id "$menu" -event structure >"$out/menu-events.log" 2>&1 &
watcher=$!
before_click="$(activates)"
sleep 0.5
click_item shown || fail "after a new sign-in the first click on the item closed the menu that opened by itself"
sleep 0.5
kill "$watcher" 2>/dev/null || true
shot kept-after-sign-in
! grep -q UnmapNotify "$out/menu-events.log" ||
  fail "after a new sign-in the first click on the item closed the menu that opened by itself (it opened again for the item's report of the click)"
[ "$(activates)" -gt "$before_click" ] && activated=sent || activated="sent none"
places="$(grep -A2 'member=Activate' "$out/activate.log" | grep -o 'int32 [0-9-]*' | awk '{print $2}' | paste -sd, | sed 's/\([0-9-]*\),\([0-9-]*\),\?/(\1,\2) /g')"
click_item hidden || fail "a click on the item did not close the menu kept after a new sign-in"
echo "after a new sign-in the first click on the item keeps the menu that opened by itself, never unmapped (waybar's Activate for that click: $activated; places told by waybar's Activates: ${places:-none}); the next closes it"

# After a new sign-in the menu opens by itself where X last saw the pointer. X hears nothing of
# the pointer on native windows: left for the terminal from the menu's area, it stays there for X,
# and the menu that maps over it hears an enter with no motion, which is no sign of the user.
# What is typed into the terminal then reaches it, or its first key closes the menu.
click_item shown || fail "the menu did not open again"
eval "$(xdotool getwindowgeometry --shell "$menu")"
menu_x=$X menu_y=$Y menu_w=$WIDTH menu_h=$HEIGHT
pointer move $((menu_x + menu_w / 2)) $((menu_y + menu_h - 20)) wait 300
pointer key Escape
wait_for 5 menu_hidden || fail "Escape did not close the user's menu"
click 320 400
wait_for 5 foot_focused || fail "the native terminal does not have the keyboard"
eval "$(xdotool getmouselocation --shell)"
[ "$X" -ge "$menu_x" ] && [ "$X" -lt $((menu_x + menu_w)) ] && [ "$Y" -ge "$menu_y" ] && [ "$Y" -lt $((menu_y + menu_h)) ] ||
  fail "X's pointer ($X,$Y) is not left inside the menu's area: XWayland followed the pointer onto the terminal"
sign_in_again
wait_for 10 menu_shown || fail "the menu did not open by itself after a new sign-in"
sleep 0.5
shot self-opened-over-the-pointer
pointer type q wait 500
menu_hidden && first="closed the menu" || first="left the menu open"
type_line "after the new sign in"
wait_for 5 grep -q "after the new sign in" "$out/typed" ||
  fail "the menu that opened by itself over X's pointer took what was typed into the terminal (the first key $first)"
grep -q "qafter the new sign in" "$out/typed" && first="$first and reached the terminal"
menu_hidden || fail "the menu that opened by itself over X's pointer is still open after typing (the first key $first)"
shot typed-after-self-opening
echo "after a new sign-in with X's pointer inside the menu's area, typing reaches the terminal (the first key $first)"
