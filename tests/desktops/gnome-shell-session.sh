#!/usr/bin/env bash
# The inside of tests/desktops/gnome-shell.sh: runs on the private session bus as the session's
# user, starts GNOME Shell and the app, and checks what a user would see.
set -euo pipefail
. "$(dirname "$0")/session-common.sh"

fail() {
  echo "FAIL: $*" >&2
  shot failure || true
  [ -z "$SHOTS" ] || cp "$out"/*.log "$SCRATCH/backend.log" "$SHOTS/" 2>/dev/null || true
  grep -i "kavri" "$out/gnome-shell.log" | tail -n 5 >&2 || true
  for log in "$out"/*.log "$SCRATCH/backend.log"; do echo "== $log"; grep -v "Gjs-CRITICAL\|offending signal\|^== Stack\|^$" "$log" | tail -n 15; done >&2
  exit 1
}
# Runs JavaScript in the shell (unsafe mode) and prints what it returns.
shell_eval() {
  gdbus call --session --timeout 5 --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "$1" | python3 -c '
import ast, json, sys
text = sys.stdin.read().strip()
ok, result = ast.literal_eval("(" + ("True" if text.startswith("(true") else "False") + text[text.index(","):])
if not ok:
    sys.exit(1)
value = json.loads(result) if result else ""
print(value if isinstance(value, str) else json.dumps(value))'
}
shot() {
  [ -z "$SHOTS" ] || gdbus call --session --timeout 10 --dest org.gnome.Shell \
    --object-path /org/gnome/Shell/Screenshot --method org.gnome.Shell.Screenshot.Screenshot \
    false false "$SHOTS/gnome-$1.png" >/dev/null
}
# The pointer is a virtual device of the shell: its events arrive where a person's would.
pointer() { # pointer X Y [BUTTON]: moves, then clicks BUTTON (1 left, 2 middle, 3 right) if given
  shell_eval "(() => {
    const { Clutter, GLib } = imports.gi;
    if (!global._kavriPointer)
      global._kavriPointer = Clutter.get_default_backend().get_default_seat()
        .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    const pointer = global._kavriPointer;
    pointer.notify_absolute_motion(GLib.get_monotonic_time(), $1, $2);
    const button = ${3:-0};
    if (button)
      GLib.timeout_add(GLib.PRIORITY_DEFAULT, 100, () => {
        pointer.notify_button(GLib.get_monotonic_time(), button, Clutter.ButtonState.PRESSED);
        GLib.timeout_add(GLib.PRIORITY_DEFAULT, 60, () => {
          pointer.notify_button(GLib.get_monotonic_time(), button, Clutter.ButtonState.RELEASED);
          return GLib.SOURCE_REMOVE;
        });
        return GLib.SOURCE_REMOVE;
      });
    return 'ok';
  })()" >/dev/null
  # The press and release come 100 and 160 ms on: a click sent before them is dropped by mutter
  # ("multiple virtual button presses").
  [ "${3:-0}" = 0 ] || sleep 0.3
}
click() { pointer "$1" "$2" "${3:-1}"; }
# One keyboard of the shell for the whole run, as a plugged-in one: types WORD (_ for a space) and
# Return where the shell sends keys.
type_line() {
  shell_eval "(() => {
    const { Clutter, GLib } = imports.gi;
    if (!global._kavriKeyboard)
      global._kavriKeyboard = Clutter.get_default_backend().get_default_seat()
        .create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    const keyboard = global._kavriKeyboard;
    const keyvals = [...'$1'.replace(/_/g, ' ')].map(c => Clutter.unicode_to_keysym(c.charCodeAt(0)));
    keyvals.push(Clutter.KEY_Return);
    // A key at a time, as a hand types: mutter drops a virtual press that comes with another.
    let step = 0;
    GLib.timeout_add(GLib.PRIORITY_DEFAULT, 40, () => {
      const keyval = keyvals[Math.floor(step / 2)];
      keyboard.notify_keyval(GLib.get_monotonic_time(), keyval,
                             step % 2 ? Clutter.KeyState.RELEASED : Clutter.KeyState.PRESSED);
      return ++step < keyvals.length * 2 ? GLib.SOURCE_CONTINUE : GLib.SOURCE_REMOVE;
    });
    return 'ok';
  })()" >/dev/null
  sleep "$(( (${#1} + 1) * 80 / 1000 + 1 ))"
}

# The AppIndicator extension, and one that lets this script take screenshots and move the pointer.
settings="$XDG_CONFIG_HOME/glib-2.0/settings"
mkdir -p "$settings"
cat >"$settings/keyfile" <<'KEYFILE'
[org/gnome/shell]
enabled-extensions=['ubuntu-appindicators@ubuntu.com', 'unsafe-mode@kavri.test']
welcome-dialog-last-shown-version='999'
KEYFILE
unsafe="$XDG_DATA_HOME/gnome-shell/extensions/unsafe-mode@kavri.test"
mkdir -p "$unsafe"
cat >"$unsafe/metadata.json" <<'JSON'
{ "uuid": "unsafe-mode@kavri.test", "name": "Unsafe mode for tests", "description": "Test harness",
  "shell-version": ["43"] }
JSON
cat >"$unsafe/extension.js" <<'JS'
function init() {
  return { enable() { global.context.unsafe_mode = true; }, disable() { global.context.unsafe_mode = false; } };
}
JS

# A returning user: onboarding is behind them.
mkdir -p "$XDG_CONFIG_HOME/kavri"
printf '[General]\nonboardingCompleted=true\n' >"$XDG_CONFIG_HOME/kavri/kavri.conf"
# The browser and the meeting applications note the links they are given: a join is one of them.
cat >"$out/browser" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$out/opened"
SCRIPT
chmod +x "$out/browser"
mkdir -p "$XDG_DATA_HOME/applications"
schemes="http https zoommtg msteams"
cat >"$XDG_DATA_HOME/applications/noting-browser.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Noting browser
Exec=$out/browser %u
MimeType=$(for scheme in $schemes; do printf 'x-scheme-handler/%s;' "$scheme"; done)
ENTRY
{
  echo "[Default Applications]"
  for scheme in $schemes; do echo "x-scheme-handler/$scheme=noting-browser.desktop"; done
} >"$XDG_CONFIG_HOME/mimeapps.list"
printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || fail "no keyring"
width=1280 height=800
gnome-shell --headless --wayland --virtual-monitor "${width}x$height" >"$out/gnome-shell.log" 2>&1 &
pids+=($!)
wait_for 90 shell_eval "global.context.unsafe_mode ? 'on' : ''" || fail "GNOME Shell did not start (or no unsafe mode)"
# mutter's XWayland takes the first free display number.
export WAYLAND_DISPLAY=wayland-0 DISPLAY
x_display_known() { DISPLAY="$(shell_eval "imports.gi.GLib.getenv('DISPLAY')")" && [ -n "$DISPLAY" ]; }
wait_for 30 x_display_known || fail "the shell has no X display (XWayland)"
# mutter's XWayland asks for the cookie it wrote beside the session's runtime files.
for cookie in "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*; do
  [ -f "$cookie" ] && export XAUTHORITY="$cookie"
done
# The first start comes with the sign-in, while the shell is still starting (as a start at login
# does): the extension answers a registration only once the shell has started.
started_at="$(wc -l <"$out/gnome-shell.log")"
"$BUILD/src/app/kavri" >"$out/kavri.log" 2>&1 &
kavri=$!
pids+=($kavri)
# The shell's own notices of this harness (unsafe mode, no screen lock without GDM) would cover
# the top bar in the screenshots.
clear_system_notices() {
  shell_eval "Main.messageTray.getSources().filter(source =>
    source instanceof imports.ui.messageTray.SystemNotificationSource).map(source => source.destroy()).length" >/dev/null
}
# The app's notices that no tray shows it.
notices() {
  shell_eval "Main.messageTray.getSources().flatMap(source => source.notifications)
    .filter(n => n.title === 'Kavri lives in the system tray').length.toString()"
}
# The shell starts in the overview, which covers X windows and takes the clicks on the desktop. It
# shows it only when its start-up animation begins, seconds on under load. The app is first met
# there, as after a login; the overview is left by the first click on the item.
overview_state() {
  shell_eval "Main.layoutManager._startingUp ? 'starting' :
    (Main.overview.animationInProgress ? 'moving' : (Main.overview.visible ? 'shown' : 'hidden'))"
}
overview_shown() { [ "$(overview_state)" = shown ]; }
overview_hidden() { [ "$(overview_state)" = hidden ]; }
wait_for 30 overview_shown || fail "the shell did not start in its overview: $(overview_state)"
wait_for 10 sh -c "gdbus call --session --dest org.kde.StatusNotifierWatcher \
  --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
  org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered | grep -q true" ||
  fail "the AppIndicator extension does not run"
bar="$(shell_eval "Main.panel.height")"

wait_for 20 test -S "$XDG_RUNTIME_DIR/kavri-$(id -u).socket" || fail "the app did not start"
# The watcher keeps the item only once the extension could read it (its menu included).
registered() {
  gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    RegisteredStatusNotifierItems | grep -q "StatusNotifierItem"
}
wait_for 20 registered || fail "the watcher does not hold the item"
before="$(grep -c 'Sign-in link: ' "$SCRATCH/backend.log" || true)"
curl -s --fail --max-time 10 -H 'Content-Type: application/json' \
  -d '{"email": "ada.lindqvist@example.com"}' http://127.0.0.1:8787/magiclink/send >/dev/null || fail "no sign-in link"
wait_for 10 sh -c "[ \"\$(grep -c 'Sign-in link: ' '$SCRATCH/backend.log')\" -gt $before ]" || fail "no sign-in link"
"$BUILD/src/app/kavri" "$(grep -o 'kavri://[^[:space:]]*' "$SCRATCH/backend.log" | tail -n1)"

# The item as the top bar shows it: its place and its label.
item_json() {
  shell_eval "(() => {
    const found = Object.entries(Main.panel.statusArea).find(([key, icon]) =>
      key.startsWith('appindicator-') && icon && icon._indicator && icon._indicator.id === 'kavri');
    if (!found || !found[1].visible || !found[1].get_stage())
      return '';
    const icon = found[1];
    const [x, y] = icon.get_transformed_position();
    const [w, h] = icon.get_transformed_size();
    return { x: Math.round(x), y: Math.round(y), w: Math.round(w), h: Math.round(h),
             label: icon._label ? icon._label.get_text() : '' };
  })()"
}
field() { python3 -c 'import json, sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"; }
labelled() { [ -n "$(field "$(item_json)" label)" ]; }
# Items of the running app's that the watcher holds: its own, and Qt's tray item were it made (a
# second item of the same process, without the label or the menu).
app_items() {
  local entry name count=0
  for entry in $(gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems |
    grep -o "'[^']*'" | tr -d "'"); do
    name="${entry%%@*}"
    [ "$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.GetConnectionUnixProcessID "${name%%/*}" 2>/dev/null |
      grep -o '[0-9]*,' | tr -d ,)" = "$kavri" ] && count=$((count + 1))
  done
  echo "$count"
}
no_app_items() { [ "$(app_items)" = 0 ]; }
top_bar_items() {
  shell_eval "Object.entries(Main.panel.statusArea).filter(([key, icon]) => key.startsWith('appindicator-') &&
    icon && icon._indicator && icon._indicator.id === 'kavri').length.toString()"
}
# Each start shows the app's own item with its label, once it is signed in, and nothing else of
# the app's: an item the extension dropped registers again.
check_start() { # check_start N
  wait_for 60 labelled || fail "start $1: the top bar shows no item with a label: $(item_json)"
  # A dropped item, or Qt's, would show within this time.
  sleep 2
  labelled || fail "start $1: the item lost its label: $(item_json)"
  [ "$(app_items)" = 1 ] || fail "start $1: the watcher holds $(app_items) items of the app's"
  [ "$(top_bar_items)" = 1 ] || fail "start $1: the top bar shows $(top_bar_items) items of the app's"
  clear_system_notices
  shot "start-$1"
  local drops note=""
  drops="$(tail -n +"$((started_at + 1))" "$out/gnome-shell.log" | grep -c "While initalizing proxy for" || true)"
  [ "$drops" = 0 ] || note=" (the extension dropped it $drops time(s); it registered again)"
  echo "start $1: the app's own item, label: $(field "$(item_json)" label)$note"
}
# Quits the app (as the session's end does) and starts it again; the last start logs to kavri.log.
restart_app() { # restart_app N
  kill "$kavri"
  wait_for 10 sh -c "! kill -0 $kavri" || fail "the app did not quit"
  wait_for 10 no_app_items || fail "the watcher keeps the item of an app that quit"
  mv "$out/kavri.log" "$out/kavri-start-$(($1 - 1)).log"
  started_at="$(wc -l <"$out/gnome-shell.log")"
  "$BUILD/src/app/kavri" >"$out/kavri.log" 2>&1 &
  kavri=$!
  pids+=($kavri)
}
# The extension's own fault, once, on the app's next item, as its watch of a name it was given
# makes it when it reports between the proxy's first reading and its check: the Id and Menu read
# are cleared, and the extension logs "While initalizing proxy for …: Error: Argument two may not
# be null" and drops the item.
drop_next_item() {
  shell_eval "(() => {
    const proto = Main.extensionManager.lookup('ubuntu-appindicators@ubuntu.com')
      .imports.appIndicator.AppIndicator.prototype;
    if (!proto._kavriCheckIfReady) {
      proto._kavriCheckIfReady = proto._checkIfReady;
      proto._checkIfReady = function () {
        if (global._kavriDropNext && this.isReady === undefined && this._proxy && this._proxy.Id === 'kavri') {
          global._kavriDropNext = false;
          this._resetNeededProperties();
        }
        return proto._kavriCheckIfReady.call(this);
      };
    }
    global._kavriDropNext = true;
    return 'armed';
  })()" >/dev/null
}
check_start 1

# Right after the login the overview shows, over every window: the first click on the item opens a
# menu the user sees. The screenshot is what the screen shows; at the menu's place it has the
# menu's own pixels (as X holds them), not the overview's.
menu_on_screen() { # menu_on_screen NAME: prints the share of the menu's pixels that the screen shows
  local screen="$out/$1-screen.png" drawn="$out/$1-drawn.png" differing
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  rm -f "$screen"
  gdbus call --session --timeout 10 --dest org.gnome.Shell --object-path /org/gnome/Shell/Screenshot \
    --method org.gnome.Shell.Screenshot.Screenshot false false "$screen" >/dev/null && [ -s "$screen" ] || return 2
  import -window "$menu" "$drawn" 2>/dev/null || return 2
  convert "$screen" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$out/$1-seen.png" || return 2
  [ -z "$SHOTS" ] || cp "$screen" "$SHOTS/gnome-$1.png"
  [ -z "$SHOTS" ] || cp "$drawn" "$SHOTS/gnome-$1-menu-drawn.png"
  differing="$(compare -metric AE -fuzz 8% "$out/$1-seen.png" "$drawn" null: 2>&1)" || [ "$?" = 1 ] || return 2
  python3 -c 'import sys; print(f"{1 - float(sys.argv[1]) / (int(sys.argv[2]) * int(sys.argv[3])):.3f}")' \
    "$differing" "$WIDTH" "$HEIGHT"
}
overview_state | grep -qx shown || fail "the overview was gone before the first click on the item: $(overview_state)"
item="$(item_json)"
item_x=$(($(field "$item" x) + $(field "$item" w) / 2)) item_y=$(($(field "$item" y) + $(field "$item" h) / 2))
# Signing in may have opened the menu by itself, under the overview: the first click makes it the
# user's, as a click on the closed menu opens it.
sleep 2
find_menu || true
click "$item_x" "$item_y"
wait_for 10 find_menu && wait_for 5 menu_shown || fail "the first click after the login did not show the menu"
# Mapped is not seen: what the screen shows decides, once the overview had the time to go.
wait_for 5 overview_hidden || true
sleep 1
seen="$(menu_on_screen overview-first-click)" || fail "no screenshot of the menu opened from the overview"
python3 -c 'import sys; sys.exit(float(sys.argv[1]) < 0.95)' "$seen" ||
  fail "the screen shows only $seen of the menu's pixels after the first click from the overview (the overview $(overview_state))"
overview_hidden || fail "the overview is $(overview_state) over the menu opened from it"
menu_shown || fail "the menu opened from the overview closed as the overview went"
echo "the first click from the overview after the login: the overview went, the screen shows $seen of the menu's pixels"
sleep 0.6
click "$item_x" "$item_y"
wait_for 5 menu_hidden || fail "the next click on the item did not close the menu it opened from the overview"

for start in $(seq 2 "$STARTS"); do
  [ "$start" != 2 ] || drop_next_item || fail "cannot make the extension drop the item"
  restart_app "$start"
  check_start "$start"
  if [ "$start" = 2 ]; then
    tail -n +"$((started_at + 1))" "$out/gnome-shell.log" |
      grep -q "While initalizing proxy for .*Argument two may not be null" ||
      fail "start 2: the extension did not drop the item"
  fi
done

# The extension drops an item it gave up on with AppIndicator.destroy(), as here: the item
# registers again after each drop, however many in a run, and the app tells of no missing tray.
# The watcher's traffic, timed, says how soon.
dbus-monitor --session "type='signal',interface='org.kde.StatusNotifierWatcher',member='StatusNotifierItemUnregistered'" \
  "type='method_call',interface='org.kde.StatusNotifierWatcher',member='RegisterStatusNotifierItem'" \
  >"$out/watcher-traffic.log" 2>&1 &
pids+=($!)
sleep 1
destroy_indicator() {
  shell_eval "(() => {
    const found = Object.entries(Main.panel.statusArea).find(([key, icon]) =>
      key.startsWith('appindicator-') && icon && icon._indicator && icon._indicator.id === 'kavri');
    if (!found)
      return '';
    found[1]._indicator.destroy();
    return 'dropped';
  })()"
}
one_app_item() { [ "$(app_items)" = 1 ] && [ "$(top_bar_items)" = 1 ]; }
# Seconds from each drop to the registration that follows it.
registration_delays() {
  python3 - "$out/watcher-traffic.log" <<'PY'
import re, sys
dropped = None
for line in open(sys.argv[1]):
    found = re.search(r"time=([0-9.]+).*member=(StatusNotifierItemUnregistered|RegisterStatusNotifierItem)", line)
    if not found:
        continue
    moment, member = float(found.group(1)), found.group(2)
    if member == "StatusNotifierItemUnregistered":
        dropped = moment
    elif dropped is not None:
        print(f"{(moment - dropped) * 1000:.0f}ms", end=" ")
        dropped = None
PY
}
for drop in 1 2 3 4 5; do
  # The registration holds a while before the next drop.
  sleep 6
  [ "$(destroy_indicator)" = dropped ] || fail "drop $drop: the top bar holds no item of the app's"
  wait_for 10 one_app_item && wait_for 20 labelled || fail "drop $drop: the item did not come back: $(app_items) item(s)"
done
[ "$(notices)" = 0 ] || fail "the app told of no tray while the extension ran"
echo "the item dropped 5 times came back after each: $(registration_delays)"
# Dropped again each time it comes back, it registers again after the first four drops in a row
# and gives up after the fifth; a second start of the app brings it back.
sleep 6
drops=0
while [ "$drops" -lt 8 ] && wait_for 5 one_app_item; do
  destroy_indicator >/dev/null
  drops=$((drops + 1))
done
sleep 2
no_app_items || fail "the item dropped $drops times in a row kept registering"
[ "$drops" = 5 ] || fail "dropped again as soon as it came back, the item gave up after $drops drops in a row, not 5"
echo "dropped again as soon as it came back, the item gave up after $drops drops in a row"
"$BUILD/src/app/kavri" >"$out/second-start-after-drops.log" 2>&1 || fail "the second start failed"
again_at=$SECONDS
wait_for 10 one_app_item || fail "a second start did not bring the item back"
echo "a second start brought it back within $((SECONDS - again_at)) s"
wait_for 20 labelled || fail "the item came back without its label"
# Past the time the app waits before telling of no tray.
sleep 16
[ "$(notices)" = 0 ] || fail "the app told of no tray while the extension ran"
one_app_item || fail "the item left again"
shot item-after-drops
menu=""
find_menu || true
if menu_shown; then
  click 300 500
  wait_for 5 menu_hidden || fail "a click on the desktop did not close the menu the second start opened"
fi

item="$(item_json)"
item_x=$(($(field "$item" x) + $(field "$item" w) / 2)) item_y=$(($(field "$item" y) + $(field "$item" h) / 2))
echo "item at $item_x,$item_y in the top bar, label: $(field "$item" label)"

# A click on the item within half a second of the menu closing by itself counts as the click that
# closed it, so a person's pace.
click_item() { # click_item shown|hidden
  sleep 0.6
  click "$item_x" "$item_y"
  wait_for 10 find_menu && wait_for 5 "menu_$1"
}
# Signing in may open the menu. The first click on the item then meant to open it: the menu
# stays, the user's from then on, and the next click on the item closes it.
sleep 2
find_menu || true
if menu_shown; then
  click_item shown || fail "the first click on the item closed the menu that opened by itself"
  click_item hidden || fail "a click on the item did not close the menu"
fi
clear_system_notices
sleep 0.5
shot top-bar
click_item shown || fail "a click on the item did not open the menu"
sleep 1
shot menu-open
eval "$(xdotool getwindowgeometry --shell "$menu")"
[ "$Y" -ge "$bar" ] || fail "the menu's top ($Y) is under the top bar ($bar)"
[ "$((X + WIDTH))" -le "$width" ] && [ "$X" -le "$item_x" ] && [ "$((X + WIDTH))" -ge "$item_x" ] ||
  fail "the menu ($X..$((X + WIDTH))) is not at the item at $item_x"
echo "menu opens at $X,$Y below the top bar, at the item"
click_item hidden || fail "a second click on the item did not close the menu"
# XWayland tells an X client nothing of a click on the shell's own desktop or top bar.
# At a person's pace: the window that catches clicks outside the menu is mapped with it.
click_item shown || fail "the menu did not open again"
[ "$(shell_eval "Main.overview.visible ? 'shown' : 'hidden'")" = hidden ] || fail "the overview covers the desktop"
sleep 0.5
click 300 500
wait_for 5 menu_hidden || fail "a click on the desktop did not close the menu"
click_item shown || fail "the menu did not open again"
sleep 0.5
click 300 "$((bar / 2))"
wait_for 5 menu_hidden || fail "a click on the top bar did not close the menu"
echo "a click on the desktop and one on the top bar close the menu"

# A native terminal has the keyboard: a field clicked in the menu says at once that it takes no
# keys, and what is typed goes to the terminal, not to the menu's letter keys nor to the back-end.
foot -e sh -c "cat > '$out/typed'" >"$out/foot.log" 2>&1 &
pids+=($!)
focused_class() { shell_eval "global.display.focus_window ? global.display.focus_window.get_wm_class() : ''"; }
foot_focused() { [ "$(focused_class)" = foot ]; }
wait_for 15 foot_focused || fail "the native terminal does not have the keyboard: $(focused_class)"
backend_sign_in || fail "the back-end gave no token"
goal_saved() { backend_goals | grep -q "sign agenda"; }
open_goal_entry_expecting_the_note
type_line sign_agenda
wait_for 5 grep -q "sign agenda" "$out/typed" || fail "the text typed did not reach the terminal"
sleep 1
goal_saved && fail "the note said typing reaches nothing, yet the goal was saved"
[ "$(xdotool search --name '^Settings$' 2>/dev/null | wc -l)" = 0 ] || fail "the letters typed opened Settings"
menu_shown || fail "the keys typed for the terminal closed the menu"
echo "with a native window's keyboard, a field clicked in the menu says so; the text reaches the terminal, nothing the back-end"
click 300 500
wait_for 5 menu_hidden || fail "a click on the desktop did not close the menu"

# GNOME's banner for a focus break, shown while the menu is open: it shows its Skip button under
# the pointer, and the first click on it reaches the app and leaves the menu open.
click_item shown || fail "the menu did not open again"
"$BUILD/tests/desktops/desktop_notify" >"$out/notification.log" 2>&1 &
notifier=$!
pids+=($notifier)
wait_for 15 grep -q notified "$out/notification.log" || fail "the notification was not shown"
button_json() {
  shell_eval "(() => {
    const banner = Main.messageTray._banner;
    if (!banner || !banner._buttonBox)
      return '';
    const button = banner._buttonBox.get_children().find(b => b.label === 'Skip break');
    if (!button || !button.get_stage() || !button.mapped)
      return '';
    const [x, y] = button.get_transformed_position();
    const [w, h] = button.get_transformed_size();
    return { x: Math.round(x + w / 2), y: Math.round(y + h / 2) };
  })()"
}
button_shown() { [ -n "$(button_json)" ]; }
# The buttons show while the pointer is on the banner.
wait_for 10 shell_eval "Main.messageTray._banner ? 'shown' : ''" || fail "no banner"
banner="$(shell_eval "(() => { const [x, y] = Main.messageTray._bannerBin.get_transformed_position();
  const [w, h] = Main.messageTray._bannerBin.get_transformed_size();
  return { x: Math.round(x + w / 2), y: Math.round(y + h / 3) }; })()")"
pointer "$(field "$banner" x)" "$(field "$banner" y)"
wait_for 10 button_shown || fail "the banner shows no Skip break button"
shot notification
button="$(button_json)"
click "$(field "$button" x)" "$(field "$button" y)"
wait_for 10 grep -q skipped "$out/notification.log" || fail "Skip break on GNOME's banner did not reach the app"
menu_shown || fail "a click on the banner's button closed the menu"
echo "Skip break on GNOME's banner reached the app at the first click, the menu open"
click 300 500
wait_for 5 menu_hidden || fail "a click on the desktop did not close the menu"

# The middle click joins the next meeting: its link goes to the browser. Last, since joining
# silences the desktop (no banners) while the meeting runs.
sleep 0.6
click "$item_x" "$item_y" 2
wait_for 10 test -s "$out/opened" || fail "a middle click on the item joined nothing"
echo "a middle click joined: $(head -n1 "$out/opened")"
menu_hidden || fail "the middle click opened the menu"

# Without the extension no tray shows the item: the app says so once, in a notification, and a
# second start opens its menu.
kill "$kavri"
wait_for 10 sh -c "! kill -0 $kavri" || fail "the app did not quit"
# The meeting it joined silenced the desktop; quitting gives the banners back.
wait_for 5 sh -c "gsettings get org.gnome.desktop.notifications show-banners | grep -qx true" ||
  fail "the app left GNOME's banners off when it quit"
shell_eval "Main.extensionManager.disableExtension('ubuntu-appindicators@ubuntu.com') ? 'off' : ''" >/dev/null ||
  fail "the AppIndicator extension cannot be switched off"
watcher_gone() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher | grep -q false
}
wait_for 10 watcher_gone || fail "the extension's watcher stays"
"$BUILD/src/app/kavri" >"$out/kavri-without-tray.log" 2>&1 &
kavri=$!
pids+=($kavri)
told() { [ "$(notices)" -ge 1 ]; }
wait_for 40 told || fail "no notification says that no tray shows the app"
sleep 1
shot no-tray
# The app checks again when a tray comes or goes; a few seconds on, still one notice.
sleep 3
[ "$(notices)" = 1 ] || fail "the app told $(notices) times that no tray shows it"
echo "without the extension the app says once that it lives in the tray"
menu=""
find_menu || true
if menu_shown; then
  click 300 500
  wait_for 5 menu_hidden || fail "a click on the desktop did not close the menu"
fi
"$BUILD/src/app/kavri" >"$out/second-start.log" 2>&1 || fail "the second start failed"
wait_for 10 find_menu && wait_for 5 menu_shown || fail "a second start did not open the menu"
sleep 1
shot menu-without-tray
echo "a second start opens the menu"
click 300 500
wait_for 5 menu_hidden || fail "a click on the desktop did not close the menu"
# The extension switched on again: the item shows, and the notice goes.
shell_eval "Main.extensionManager.enableExtension('ubuntu-appindicators@ubuntu.com') ? 'on' : ''" >/dev/null ||
  fail "the AppIndicator extension cannot be switched on"
wait_for 20 one_app_item || fail "the item did not show once the extension was on"
no_notices() { [ "$(notices)" = 0 ]; }
wait_for 10 no_notices || fail "the notice that no tray shows the app stayed once the item showed"
echo "the extension switched on again: the item shows and the notice went"
# The process that told of no tray, the extension on: dropped again each time it comes back, the
# item gives up after the fifth drop in a row, and is back by itself within 20 s of the last drop,
# with no notice.
sleep 6
drops=0
while [ "$drops" -lt 8 ] && wait_for 5 one_app_item; do
  [ "$(destroy_indicator)" = dropped ] || break
  last_drop="$(date +%s.%N)"
  drops=$((drops + 1))
done
[ "$drops" = 5 ] || fail "after the notice the item gave up after $drops drops in a row, not 5"
no_app_items || fail "after the notice the item dropped $drops times in a row kept registering"
since_last_drop() { python3 -c "import sys, time; print(f'{time.time() - float(sys.argv[1]):.1f}')" "$last_drop"; }
wait_for 25 one_app_item || fail "after the notice the item dropped $drops times in a row stayed away $(since_last_drop) s"
back_after="$(since_last_drop)"
python3 -c "import sys; sys.exit(float(sys.argv[1]) > 20)" "$back_after" ||
  fail "after the notice the item came back $back_after s after the last of $drops drops"
wait_for 20 labelled || fail "after the notice the item came back without its label"
shot item-back-after-notice
[ "$(notices)" = 0 ] || fail "the app told of no tray while the extension ran"
echo "after the notice, dropped $drops times in a row, the item was back $back_after s after the last drop" \
  "(registered again after each drop: $(registration_delays | tr ' ' '\n' | grep . | tail -n "$drops" | xargs)), no notice"

# A returning user left the onboarding at its calendars, where the local back-end's second
# account needs attention: at each start the page's alert sits over the onboarding window (a
# dialog whose parent mutter accepts), the starts alternating after a SIGKILL and a plain quit.
alert_title="A calendar account needs your attention"
kavri_windows() {
  shell_eval "global.get_window_actors().map(actor => actor.meta_window)
    .filter(w => w.get_wm_class() === 'kavri' && w.showing_on_its_workspace()).map(w => {
      const r = w.get_frame_rect(), parent = w.get_transient_for();
      return { title: w.get_title(), x: r.x, y: r.y, w: r.width, h: r.height,
               parent: parent ? parent.get_title() : '' };
    })"
}
# Prints where the alert sits against the onboarding window; fails when it is not over it.
alert_over_onboarding() {
  python3 - "$1" "$alert_title" <<'PY'
import json, sys
windows, title = json.loads(sys.argv[1]), sys.argv[2]
alert = next(w for w in windows if w["title"] == title)
onboarding = next(w for w in windows if w["title"] == "Kavri" and w["w"] >= 560)
centre = lambda w: (w["x"] + w["w"] / 2, w["y"] + w["h"] / 2)
(ax, ay), (ox, oy) = centre(alert), centre(onboarding)
print(f"alert at {alert['x']},{alert['y']} ({alert['w']}x{alert['h']}, parent '{alert['parent']}'), "
      f"onboarding at {onboarding['x']},{onboarding['y']} ({onboarding['w']}x{onboarding['h']})")
inside = onboarding["x"] <= ax <= onboarding["x"] + onboarding["w"] and onboarding["y"] <= ay <= onboarding["y"] + onboarding["h"]
sys.exit(0 if inside and abs(ax - ox) <= 20 and alert["parent"] == "Kavri" else 1)
PY
}
alert_shown() { kavri_windows | grep -q "$alert_title"; }
kill "$kavri"
wait_for 10 sh -c "! kill -0 $kavri" || fail "the app did not quit"
sed -i '/^onboarding/d' "$XDG_CONFIG_HOME/kavri/kavri.conf"
sed -i 's/^\[General\]$/[General]\nonboardingCompleted=false\nonboardingCurrentStep=21/' "$XDG_CONFIG_HOME/kavri/kavri.conf"
over=0
for start in $(seq 1 "$STARTS"); do
  "$BUILD/src/app/kavri" >"$out/kavri-alert-$start.log" 2>&1 &
  kavri=$!
  pids+=($kavri)
  wait_for 30 alert_shown || fail "alert start $start: no alert: $(kavri_windows)"
  sleep 1
  windows="$(kavri_windows)"
  if placement="$(alert_over_onboarding "$windows")"; then
    over=$((over + 1))
  else
    shot "alert-start-$start"
    echo "alert start $start: not over the onboarding window: $placement" >&2
  fi
  [ "$start" != 1 ] || { shot alert-over-onboarding; echo "alert start 1: $placement"; }
  if [ $((start % 2)) = 1 ]; then kill -KILL "$kavri"; else kill "$kavri"; fi
  wait_for 10 sh -c "! kill -0 $kavri" || fail "the app did not quit"
done
echo "the account alert sat over the onboarding window at $over of $STARTS starts"
[ "$over" = "$STARTS" ] || fail "the account alert sat over the onboarding window at only $over of $STARTS starts"

# What the shell said of the app's windows and its item over the whole run.
invalid_parents="$(grep -c "Invalid WM_TRANSIENT_FOR" "$out/gnome-shell.log" || true)"
echo "mutter: $invalid_parents windows named a transient parent it does not accept"
grep "Invalid WM_TRANSIENT_FOR" "$out/gnome-shell.log" | sed 's/.*specified for //' | sort | uniq -c | head -n 5 || true
unknown="$(grep -c "UnknownProperty" "$out/gnome-shell.log" || true)"
[ "$unknown" = 0 ] || fail "the shell read $unknown properties the item does not have: $(grep -m3 UnknownProperty "$out/gnome-shell.log")"
echo "the shell's log has no UnknownProperty"
# The logs beside the screenshots.
[ -z "$SHOTS" ] || cp "$out"/*.log "$SCRATCH/backend.log" "$SHOTS/" 2>/dev/null || true
