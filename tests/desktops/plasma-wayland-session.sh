#!/usr/bin/env bash
# The inside of tests/desktops/plasma-wayland.sh: runs on the private session bus as the session's
# user, starts KWin, plasmashell, a native terminal and the app, and checks what a user would see.
set -euo pipefail
. "$(dirname "$0")/session-common.sh"

fail() {
  echo "FAIL: $*" >&2
  shot failure || true
  [ -z "$SHOTS" ] || cp "$out"/*.log "$SCRATCH/backend.log" "$SHOTS/" 2>/dev/null || true
  for log in "$out"/*.log "$SCRATCH/backend.log"; do echo "== $log"; tail -n 15 "$log"; done >&2
  exit 1
}
# On a loaded machine KWin's picture now and then comes short: it is taken again, and after three
# short ones the scenario goes on without it (it ended silently there before).
shot() {
  [ -n "$SHOTS" ] || return 0
  local format name="$1" attempt
  for attempt in 1 2 3; do
    format="$(gjs "$TOOLS/kwin-screenshot.js" "$out/shot.raw")" || continue
    set -- "$name" $format
    # QImage's ARGB32 kinds are BGRA in memory here; RGBA8888 kinds are RGBA.
    case "$5" in 4 | 5 | 6) local order=bgra ;; *) local order=rgba ;; esac
    convert -size "$(($4 / 4))x$3" -depth 8 "$order:$out/shot.raw" -crop "${2}x$3+0+0" -alpha off \
      "$SHOTS/plasma-$name.png" 2>>"$out/shot.log" && return 0
  done
  echo "no screenshot $name: KWin's picture came short three times" >&2
}

width=1280 height=800
printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || fail "no keyring"
# KWin and its XWayland, which answers X clients. In about one start of ten on a loaded machine
# XWayland never gets through its own start-up: it keeps asking KWin for an event that does not
# come (Wayland round trips at a third of a core) and answers no X client, KWin's window manager
# included; the app then waits in XOpenDisplay for good. Such a start is made again.
x_answers() { timeout 3 xwininfo -root >/dev/null 2>&1; }
start_kwin() {
  "$KWIN" --virtual --xwayland --socket wayland-0 --width "$width" --height "$height" >>"$out/kwin.log" 2>&1 &
  kwin=$!
  wait_for 20 test -S "$XDG_RUNTIME_DIR/wayland-0" || return 1
  # KWin's XWayland: the one display of this mount namespace.
  wait_for 20 sh -c 'ls /tmp/.X11-unix | grep -q "^X"' || return 1
  DISPLAY=":$(ls /tmp/.X11-unix | sed -n 's/^X//p' | head -n1)"
  wait_for 20 x_answers
}
stop_kwin() {
  local xwayland
  xwayland="$(pgrep -P "$kwin" -x Xwayland || true)"
  kill "$kwin" 2>/dev/null || true
  # Caught in its start-up, XWayland does not act on SIGTERM.
  [ -z "$xwayland" ] || kill -KILL "$xwayland" 2>/dev/null || true
  wait_for 10 sh -c "! kill -0 $kwin" || kill -KILL "$kwin" 2>/dev/null || true
  rm -f "$XDG_RUNTIME_DIR/wayland-0" "$XDG_RUNTIME_DIR/wayland-0.lock" /tmp/.X11-unix/X*
}
export WAYLAND_DISPLAY=wayland-0 DISPLAY
for attempt in 1 2 3; do
  start_kwin && break
  [ "$attempt" -lt 3 ] || { pids+=("$kwin"); fail "KWin's XWayland answers no X client, in 3 starts"; }
  echo "KWin's XWayland answers no X client after 20 s: KWin is started again" >&2
  stop_kwin
done
pids+=("$kwin")
# What the session's bus activates from now on (the desktop portal, System Settings) finds KWin.
dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY || fail "the bus took no activation environment"
coproc mouse { python3 "$TOOLS/wlpointer.py" "$width" "$height" serve 2>"$out/pointer.log"; }
pids+=("$mouse_PID")
pointer() {
  echo "$*" >&"${mouse[1]}"
  read -r -t 10 -u "${mouse[0]}" _ || fail "the virtual pointer does not answer"
}
click() { pointer move "$1" "$2" wait 100 click ${3:-}; }

QT_QPA_PLATFORM=wayland plasmashell >"$out/plasmashell.log" 2>&1 &
pids+=($!)
wait_for 30 sh -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
  org.freedesktop.DBus.ListNames | grep -q org.kde.StatusNotifierWatcher" || fail "plasmashell serves no tray"
# A native Wayland terminal that keeps what is typed into it.
printf '#!/bin/sh\nexec cat > "%s"\n' "$out/typed" >"$out/typing"
chmod +x "$out/typing"
weston-terminal --shell="$out/typing" >"$out/terminal.log" 2>&1 &
pids+=($!)
# The terminal's shell makes the file at once.
wait_for 15 test -e "$out/typed" || fail "no native terminal"

# The processes of this session (the machine's other processes share its process ids): those that
# carry its runtime folder.
session_processes() {
  local pid
  for pid in $(pgrep -u "$(id -u)"); do
    if grep -qzx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "/proc/$pid/environ" 2>/dev/null; then
      echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    fi
  done
}
# The desktop's shortcut settings: its portal runs plasma-open-settings, which starts System
# Settings on its Shortcuts page (kcmshell5 where there is no System Settings).
shortcut_settings() { session_processes | grep -E "^[0-9]+ (/usr/bin/)?(plasma-open-settings|systemsettings|kcmshell5) "; }
no_shortcut_settings() { ! shortcut_settings; }
# The app's hot keys took their road: the portal bound them, or the X11 grabs serve.
hot_keys_settled() { grep -q -e "X11 key grabs instead" -e "Global hot keys: through the desktop portal" "$1"; }
# After a start of the app (its log, the start's name): the portal's answer came, and nothing
# opened the desktop's shortcut settings for a few seconds more. The session's processes and the
# screen are kept.
no_shortcut_settings_at_start() {
  wait_for 60 hot_keys_settled "$1" || fail "the app's hot keys took no road at its $2 start"
  session_processes | grep "/xdg-desktop-portal-kde" >/dev/null || fail "the desktop portal's KDE backend does not run"
  if wait_for 5 shortcut_settings; then
    keep_processes "$2-start"
    shot "shortcut-settings-at-$2-start"
    fail "the $2 start opened the desktop's shortcut settings: $(shortcut_settings | tr '\n' ' ')"
  fi
  keep_processes "$2-start"
  shot "$2-start"
  grep -h "Global hot keys" "$1" | sed "s/^/  $2 start: /"
  echo "the $2 start opened no shortcut settings (System Settings, kcmshell5 or plasma-open-settings)"
}
keep_processes() {
  session_processes >"$out/processes-$1.log"
  [ -z "$SHOTS" ] || cp "$out/processes-$1.log" "$SHOTS/plasma-processes-$1.txt"
}

# A returning user: onboarding is behind them.
mkdir -p "$XDG_CONFIG_HOME/kavri"
printf '[General]\nonboardingCompleted=true\n' >"$XDG_CONFIG_HOME/kavri/kavri.conf"
"$BUILD/src/app/kavri" >"$out/kavri.log" 2>&1 &
kavri=$!
pids+=($kavri)
wait_for 30 test -S "$XDG_RUNTIME_DIR/kavri-$(id -u).socket" ||
  fail "the app did not start ($(kill -0 $kavri 2>/dev/null && echo "it runs: $(cat /proc/$kavri/wchan)" || echo "it ended"))"
items() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:RegisteredStatusNotifierItems | grep -q 'string "'
}
wait_for 20 items || fail "the item is not in Plasma's tray"

# A start (its log, its name) that asks the desktop portal to bind the hot keys. Plasma 5.27's
# answers with no key and opens System Settings on its Shortcuts page instead, which takes the
# keyboard; the user closes it.
shortcut_settings_opened_at_start() {
  wait_for 60 hot_keys_settled "$1" || fail "the app's hot keys took no road at its $2 start"
  grep -q "asking the desktop to bind" "$1" || fail "the $2 start did not ask the portal to bind"
  wait_for 30 shortcut_settings || fail "the $2 start did not open the desktop's shortcut settings"
  # It draws its page.
  sleep 3
  keep_processes "$2-start"
  shot "$2-start-shortcut-settings"
  for pid in $(shortcut_settings | cut -d' ' -f1); do kill "$pid" 2>/dev/null || true; done
  wait_for 10 no_shortcut_settings || fail "System Settings did not close"
  grep -h "Global hot keys" "$1" | sed "s/^/  $2 start: /"
  echo "the $2 start asked the desktop to bind the hot keys: its portal opened System Settings' Shortcuts page"
}
# That the first start's is seen shows that the later starts' checks would see one.
shortcut_settings_opened_at_start "$out/kavri.log" first

# The desktop upgraded: the portal's answer is kept with the version of the desktop that gave it,
# as its notification server (plasmashell) and the portal say it. An answer kept from Plasma 5.27.4
# asks Plasma's portal once more, and its answer is kept for the next start, which asks nothing.
conf="$XDG_CONFIG_HOME/kavri/kavri.conf"
plasma_version="$(dbus-send --session --print-reply --dest=org.freedesktop.Notifications \
  /org/freedesktop/Notifications org.freedesktop.Notifications.GetServerInformation |
  sed -n '4s/^ *string "\(.*\)"$/\1/p')"
kept_answer() { sed -n 's/^GlobalShortcutsPortalAnswers=//p' "$conf"; }
kept_with() { kept_answer | grep -F "noKey" | grep -qF "Plasma $1"; }
kill "$kavri"
wait_for 10 sh -c "! kill -0 $kavri" || fail "the app did not quit"
kept_answer | grep -q noKey || fail "the first start's answer was not kept: $(kept_answer)"
echo "kept after the first start: $(kept_answer)"
earlier='{\\"KDE\\":{\\"answers\\":\\"noKey\\",\\"portal\\":1,\\"session\\":\\"Plasma 5.27.4\\"}}'
sed -i "s|^GlobalShortcutsPortalAnswers=.*|GlobalShortcutsPortalAnswers=\"$earlier\"|" "$conf"
kept_with 5.27.4 || fail "the answer was not rewritten as Plasma 5.27.4 kept it: $(kept_answer)"
echo "the answer kept as Plasma 5.27.4 gave it, with Plasma $plasma_version running: $(kept_answer)"
mv "$out/kavri.log" "$out/kavri-first.log"
"$BUILD/src/app/kavri" >"$out/kavri-upgraded.log" 2>&1 &
kavri=$!
pids+=($kavri)
wait_for 30 test -S "$XDG_RUNTIME_DIR/kavri-$(id -u).socket" || fail "the app did not start on the upgraded desktop"
shortcut_settings_opened_at_start "$out/kavri-upgraded.log" upgraded
kept_with "$plasma_version" || fail "the upgraded desktop's answer was not kept: $(kept_answer)"
echo "kept now: $(kept_answer)"
kill "$kavri"
wait_for 10 sh -c "! kill -0 $kavri" || fail "the app did not quit"
"$BUILD/src/app/kavri" >"$out/kavri.log" 2>&1 &
kavri=$!
pids+=($kavri)
wait_for 30 test -S "$XDG_RUNTIME_DIR/kavri-$(id -u).socket" || fail "the app did not start after the upgrade"
wait_for 20 items || fail "the item is not in Plasma's tray after the upgrade"
no_shortcut_settings_at_start "$out/kavri.log" later
! grep -q "asking the desktop to bind" "$out/kavri.log" || fail "the later start asked the portal to bind"

# Signing in opens the menu by itself, above the panel at the bottom right, where Plasma's
# notification pop-ups show: one of Kavri's own comes while it is open.
before="$(grep -c 'Sign-in link: ' "$SCRATCH/backend.log" || true)"
curl -s --fail --max-time 10 -H 'Content-Type: application/json' \
  -d '{"email": "ada.lindqvist@example.com"}' http://127.0.0.1:8787/magiclink/send >/dev/null || fail "no sign-in link"
wait_for 10 sh -c "[ \"\$(grep -c 'Sign-in link: ' '$SCRATCH/backend.log')\" -gt $before ]" || fail "no sign-in link"
"$BUILD/src/app/kavri" "$(grep -o 'kavri://[^[:space:]]*' "$SCRATCH/backend.log" | tail -n1)"
wait_for 20 find_menu && wait_for 10 menu_shown || fail "signing in did not open the menu"
"$BUILD/tests/desktops/desktop_notify" >"$out/notification.log" 2>&1 &
pids+=($!)
wait_for 15 grep -q notified "$out/notification.log" || fail "the notification was not shown"
# Plasma's pop-up shows for a few seconds: the screenshot shows which covers which.
sleep 2
shot notification-over-menu
# Its Skip button, at the pop-up's bottom right above the panel, reaches the app.
click "$((width - 81))" "$((height - 99))"
wait_for 10 grep -q skipped "$out/notification.log" || fail "Skip break on Plasma's pop-up did not reach the app"
echo "Skip break on Plasma's pop-up reached the app"

# The item: the tray's first icon, left of the keyboard layout and the expander.
item_x=$((width - 216)) item_y=$((height - 22))
click_item() { # click_item shown|hidden
  sleep 0.6
  click "$item_x" "$item_y"
  wait_for 10 find_menu && wait_for 5 "menu_$1"
}
# A menu that opened by itself stays at the first click on the item (it meant to open it); the
# next click closes it. Here it is an ordinary window until then, and becomes the pop-up: an event
# card opened in it stays open through that change.
shown_windows() { xdotool search --onlyvisible --class kavri 2>/dev/null | sort; }
card_window() { comm -13 <(echo "$before_card") <(shown_windows) | head -n1; }
card_shown() { [ -n "$(card_window)" ]; }
if menu_shown; then
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  before_card="$(shown_windows)"
  click $((X + 150)) $((Y + 252)) # the first event's row: its card
  wait_for 5 card_shown || fail "a click on an event's row in the self-opened menu opened no card"
  card="$(card_window)"
  shot card-in-self-opened-menu
  click_item shown || fail "the first click on the item closed the menu that opened by itself"
  sleep 0.5
  shot card-after-click-on-item
  xwininfo -id "$card" | grep -q IsViewable || fail "the event card closed as the menu became the user's"
  echo "an event card opened in the self-opened menu stays open as the first click on the item makes it the user's"
  # The card holds the pointer: the next click closes it alone, as a click outside a card does.
  sleep 0.6
  click "$item_x" "$item_y"
  wait_for 5 sh -c "! xwininfo -id $card | grep -q IsViewable" || fail "a click outside the card did not close it"
  ! menu_shown || click_item hidden || fail "a click on the item did not close the menu"
fi
click_item shown || fail "a click on the item did not open the menu"
sleep 0.5
shot menu-open
eval "$(xdotool getwindowgeometry --shell "$menu")"
[ "$((Y + HEIGHT))" -le "$((height - 40))" ] && [ "$X" -le "$item_x" ] && [ "$((X + WIDTH))" -ge "$item_x" ] ||
  fail "the menu ($X,$Y ${WIDTH}x$HEIGHT) is not above the panel at the item"
echo "menu opens at $X,$Y above the panel, at the item"

# A click into the native terminal closes the menu, and what is typed next reaches the terminal.
click 500 400
wait_for 5 menu_hidden || fail "a click into a native window did not close the menu"
shot menu-closed
pointer type "typed_after_the_menu" enter
wait_for 5 grep -q "typed after the menu" "$out/typed" || fail "the text typed did not reach the native terminal"
shot typed-after-menu
echo "a click into a native window closes the menu; the text typed reaches it"

# The native terminal has the keyboard: a field clicked in the menu says at once that it takes no
# keys, and what is typed goes to the terminal.
open_goal_entry_expecting_the_note
pointer type "into_the_terminal" enter
wait_for 5 grep -q "into the terminal" "$out/typed" || fail "the text typed did not reach the terminal"
echo "with a native window's keyboard, a field clicked in the menu says so; the text reaches the terminal"
click 500 400
wait_for 5 menu_hidden || fail "a click into a native window did not close the menu"

# "Add goals" on a menu that opened by itself, with the terminal in use: the entry the menu's own
# opening focused either says at once that typing there reaches nothing, and the goal typed goes to
# the terminal, or takes the goal. The reminder comes at half past ten on a working day without
# goals: the app starts again a moment before then, on the day beside the back-end's (whose day
# holds the fixture's goals), and opens the menu by itself. Of the days around now whose half past
# ten an offset from UTC reaches within a day, one is the back-end's and the other beside it; the
# fixture makes every day a working day, so it is one whatever day the run falls on.
kill "$kavri"
wait_for 10 sh -c "! kill -0 $kavri" || fail "the app did not quit"
read -r app_tz app_day <<<"$(python3 - "$TZ" <<'PY'
import datetime, sys, zoneinfo
now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
today = now.astimezone(zoneinfo.ZoneInfo(sys.argv[1])).date()
for days in (1, -1):
    day = today + datetime.timedelta(days=days)
    offset = int((datetime.datetime.combine(day, datetime.time(10, 29, 30)) - now.replace(tzinfo=None)).total_seconds())
    if abs(offset) < 24 * 3600:
        hours, rest = divmod(abs(offset), 3600)
        print(f"<APP>{'-' if offset >= 0 else '+'}{hours}:{rest // 60:02d}:{rest % 60:02d} {day}")
        break
PY
)"
[ -n "$app_day" ] || fail "no day beside the back-end's where it is half past ten within a day"
TZ="$app_tz" "$BUILD/src/app/kavri" >"$out/kavri-again.log" 2>&1 &
kavri=$!
pids+=($kavri)
wait_for 30 test -S "$XDG_RUNTIME_DIR/kavri-$(id -u).socket" || fail "the app did not start again"
menu=""
wait_for 20 find_menu && wait_for 10 menu_shown || fail "the app's start opened no menu by itself"
shot self-opened-without-goals
# The goal typed below goes to the terminal or the menu, never into the desktop's settings.
no_shortcut_settings_at_start "$out/kavri-again.log" second
# The goal reminder takes the place of the meeting's, which comes first; it is the low one.
goal_toast() {
  for toast in $(xdotool search --onlyvisible --name "^Kavri toast$"); do
    eval "$(xdotool getwindowgeometry --shell "$toast")"
    [ "$HEIGHT" -lt 150 ] && return 0
  done
  return 1
}
wait_for 60 goal_toast || fail "no goal reminder at half past ten"
sleep 1
shot goal-reminder-over-self-opened-menu
menu_shown || fail "the menu that opened by itself closed before Add goals"
eval "$(xdotool getwindowgeometry --shell "$toast")"
click $((X + 100)) $((Y + HEIGHT - 31)) # "Add goals", the toast's first button
wait_for 5 sh -c "! xwininfo -id $toast | grep -q IsViewable" || fail "Add goals did not close the reminder"
sleep 1
shot add-goals-on-self-opened-menu
menu_shown || fail "Add goals closed the menu"
grep -q "A field of the menu has the focus while the desktop keeps the keyboard" "$out/kavri-again.log" && said=note || said=nothing
pointer type "water_the_plants" enter
backend_sign_in || fail "the back-end gave no token"
day_goals() { curl -s --fail --max-time 10 -H "Authorization: Bearer $access" "http://127.0.0.1:8787/me/goals?day=$app_day"; }
saved_count() { day_goals | python3 -c 'import json, sys; print(sum(g["goal"] == "water the plants" for g in json.load(sys.stdin)))'; }
if [ "$said" = note ]; then wait_for 5 grep -q "water the plants" "$out/typed" || true; else wait_for 10 sh -c '[ "$(saved_count)" != 0 ]' || true; fi
sleep 1
shot add-goals-typed
saved="$(saved_count)"
grep -q "water the plants" "$out/typed" && terminal=word || terminal=nothing
seen="note: $said; saved as a goal: $saved time(s); the terminal got: $terminal"
echo "Add goals on the self-opened menu, the word typed: $seen"
if [ "$said" = note ]; then
  [ "$saved" = 0 ] && [ "$terminal" = word ] || fail "the entry said typing there reaches nothing, and then: $seen"
else
  [ "$saved" = 1 ] && [ "$terminal" = nothing ] || fail "Add goals on the self-opened menu left no note, and then: $seen"
fi

# A third start, as the user starts the app again: nothing opens, and what is typed into the
# terminal reaches it.
kill "$kavri"
wait_for 10 sh -c "! kill -0 $kavri" || fail "the app did not quit"
"$BUILD/src/app/kavri" >"$out/kavri-third.log" 2>&1 &
kavri=$!
pids+=($kavri)
wait_for 30 test -S "$XDG_RUNTIME_DIR/kavri-$(id -u).socket" || fail "the app did not start a third time"
wait_for 20 items || fail "the item is not in Plasma's tray after the third start"
no_shortcut_settings_at_start "$out/kavri-third.log" third
click 500 400
pointer type "typed_after_the_third_start" enter
wait_for 5 grep -q "typed after the third start" "$out/typed" || fail "the text typed after the third start did not reach the terminal"
shot typed-after-third-start
echo "after the third start the text typed reached the terminal"

# The portal bound no key, so the X11 grabs serve, and the user changes the keys in Kavri: a key
# recorded in its settings, then cleared there, then the onboarding's "Turn on more shortcuts".
# The grabs take each change at once; the next start lists what the portal holds and asks it
# nothing, so no System Settings opens over the terminal in use, which keeps what is typed.
join_key() { sed -n 's/^KeyboardShortcuts_joinEventShortcut=//p' "$conf"; }
settings_window() { xdotool search --onlyvisible --name '^Settings$' 2>/dev/null | head -n1; }
# Opens the settings from the menu's gear, on its Shortcuts page; sets X, Y of the window.
open_shortcut_settings() {
  click_item shown || fail "a click on the item did not open the menu"
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  click $((X + 40)) $((Y + HEIGHT - 41)) # the gear
  wait_for 10 settings_window || fail "the menu's gear opened no settings window"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$(settings_window)")"
  click $((X + 82)) $((Y + 242)) # "Shortcuts" in the side menu
  sleep 1
}
# start_again NAME [onboarding]: the app quits and starts again while the terminal has the
# keyboard; the start opens no shortcut settings, and what is typed next reaches the terminal
# (clicked first where the onboarding window shows over it).
start_again() {
  kill "$kavri"
  wait_for 10 sh -c "! kill -0 $kavri" || fail "the app did not quit"
  click 300 400
  "$BUILD/src/app/kavri" >"$out/kavri-$1.log" 2>&1 &
  kavri=$!
  pids+=($kavri)
  wait_for 30 test -S "$XDG_RUNTIME_DIR/kavri-$(id -u).socket" || fail "the app did not start at its $1 start"
  wait_for 20 items || fail "the item is not in Plasma's tray after the $1 start"
  no_shortcut_settings_at_start "$out/kavri-$1.log" "$1"
  ! grep -q "asking the desktop to bind" "$out/kavri-$1.log" || fail "the $1 start asked the portal to bind"
  [ -z "${2:-}" ] || click 300 400
  pointer type "typed_after_the_$1_start" enter
  wait_for 5 grep -q "typed after the $1 start" "$out/typed" || fail "the text typed after the $1 start did not reach the terminal"
  shot "typed-after-$1-start"
  echo "after the $1 start the text typed reached the terminal"
}

before_key="$(join_key)"
open_shortcut_settings
click $((X + 254)) $((Y + 154)) # the join key's recorder
pointer combo ctrl+shift+k
join_key_changed() { [ "$(join_key)" != "$before_key" ]; }
wait_for 5 join_key_changed ||
  { shot key-not-recorded; fail "the recorder stored no new join key"; }
shot key-recorded
echo "the join key recorded in the settings: $(join_key)"
start_again fourth

open_shortcut_settings
shot settings-before-clearing
click $((X + 304)) $((Y + 154)) # the join key's clear button
join_key_cleared() { [ "$(join_key)" = null ]; }
wait_for 5 join_key_cleared ||
  { shot key-not-cleared; fail "the clear button did not clear the join key"; }
shot key-cleared
echo "the join key cleared in the settings"
start_again fifth

# A menu that opened by itself (signing in again) while the terminal has the keyboard, and a new
# native window that becomes the active one by itself: X is told nothing. Then a click on the
# desktop, a native window that did not have the keyboard. What the menu did is reported.
x_active() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'; }
before="$(grep -c 'Sign-in link: ' "$SCRATCH/backend.log" || true)"
curl -s --fail --max-time 10 -H 'Content-Type: application/json' \
  -d '{"email": "ada.lindqvist@example.com"}' http://127.0.0.1:8787/magiclink/send >/dev/null || fail "no sign-in link"
wait_for 10 sh -c "[ \"\$(grep -c 'Sign-in link: ' '$SCRATCH/backend.log')\" -gt $before ]" || fail "no sign-in link"
"$BUILD/src/app/kavri" "$(grep -o 'kavri://[^[:space:]]*' "$SCRATCH/backend.log" | tail -n1)"
menu=""
wait_for 20 find_menu && wait_for 10 menu_shown || fail "signing in again did not open the menu"
sleep 1
printf '#!/bin/sh\nexec cat > "%s"\n' "$out/typed-second" >"$out/typing-second"
chmod +x "$out/typing-second"
weston-terminal --shell="$out/typing-second" >"$out/terminal-second.log" 2>&1 &
second_terminal=$!
pids+=($second_terminal)
wait_for 15 test -e "$out/typed-second" || fail "no second native terminal"
sleep 1.5
shot self-opened-menu-new-native-window
menu_shown && after_new=open || after_new=closed
echo "a self-opened menu, a new native window active by itself (X's active window $(x_active)): the menu is $after_new"
click 100 100 # the desktop
sleep 1.5
shot self-opened-menu-click-on-desktop
menu_shown && after_click=open || after_click=closed
echo "then a click on the desktop (X's active window $(x_active)): the menu is $after_click"
kill "$second_terminal" 2>/dev/null || true

# The onboarding's events page, as a user who reviews it finds it: its "Turn on more shortcuts".
kill "$kavri"
wait_for 10 sh -c "! kill -0 $kavri" || fail "the app did not quit"
sed -i -e 's/^onboardingCompleted=.*/onboardingCompleted=false/' -e '/^onboardingCurrentStep=/d' \
  -e '/^\[General\]$/a onboardingCurrentStep=22' "$conf"
click 300 400
"$BUILD/src/app/kavri" >"$out/kavri-onboarding.log" 2>&1 &
kavri=$!
pids+=($kavri)
wait_for 30 test -S "$XDG_RUNTIME_DIR/kavri-$(id -u).socket" || fail "the app did not start with its onboarding"
no_shortcut_settings_at_start "$out/kavri-onboarding.log" onboarding
onboarding_window() { xdotool search --onlyvisible --name '^Kavri$' 2>/dev/null | while read -r w; do
  xwininfo -id "$w" | grep -q "Width: 560" && echo "$w"; done | head -n1; }
wait_for 10 onboarding_window || fail "the onboarding window did not show"
eval "$(xdotool getwindowgeometry --shell "$(onboarding_window)")"
click $((X + 488)) $((Y + 360)) # "Turn on more shortcuts"
wait_for 5 grep -q '^onboardingAllShortcutsEnabled=true' "$conf" ||
  { shot more-shortcuts-not-on; fail "the switch did not turn on more shortcuts"; }
shot more-shortcuts-on
echo "more shortcuts turned on in the onboarding: $(grep '^KeyboardShortcuts_' "$conf" | tr '\n' ' ')"
start_again sixth onboarding
shot sixth-start-onboarding
echo "the app asked the portal to bind $(cat "$out"/kavri*.log | grep -c "asking the desktop to bind") times in $(ls "$out"/kavri*.log | wc -l) starts"
