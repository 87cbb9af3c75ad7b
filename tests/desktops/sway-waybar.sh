#!/usr/bin/env bash
# Kavri on a headless sway with waybar, running on XWayland as it does in such a session:
#  - its item in waybar's tray; a click opens the menu below the bar beside the item;
#  - after a new sign-in the first click on the item keeps the menu that opened by itself;
#  - a click on an X11 window closes the menu, and so does a click on a native window, the one with
#    the keyboard included (no X client sees that click but the menu's own clear window under it);
#    the text typed next reaches the native terminal;
#  - the app's own reminder, shown before the menu opens, is drawn above the menu and takes its
#    clicks;
#  - with an X window's keyboard, a goal typed into the menu and a click on a goal's check box
#    reach the back-end; a field left with the focus at one opening takes nothing typed at the next;
#  - with a native terminal's keyboard, a field clicked in the menu either says that typing there
#    reaches nothing, and the word goes to the terminal, or says nothing and saves the word once;
#  - a reminder toast at the top right leaves the keyboard with a terminal being typed in.
# It types with one virtual keyboard that lives for the whole run, as a person's does.
# The app signs in on the local back-end (the address built in: the default 127.0.0.1:8787) with
# a private keyring. sway refuses to run as root, so as root the session runs as "nobody".
#
#   tests/desktops/sway-waybar.sh [--shots DIR]   (screenshots of each step into DIR)
# Exits 77 when sway, waybar or another program it needs is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
. "$root/tests/desktops/harness-common.sh" "$@"

require_programs "scripts/setup installs it" sway waybar Xwayland foot xterm grim python3 xev dbus-monitor \
  gnome-keyring-daemon xdotool xwininfo curl
require_built
# The back-end runs beside the session; as root both get a network of their own, so the app's
# built-in address is theirs whatever else runs on this machine.
with_backend=(bash -c '"$BACKEND" --port 8787 --fixture "$SCRATCH/day.json" >>"$SCRATCH/backend.log" 2>&1 &
  trap "kill $!" EXIT
  "$@"' with-backend)
if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null && command -v ip >/dev/null; then
  with_backend=(unshare -n -- bash -c 'ip link set lo up && exec "$@"' network "${with_backend[@]}")
elif curl -s -o /dev/null --max-time 2 http://127.0.0.1:8787/; then
  skip "127.0.0.1:8787 is taken (another local back-end runs)"
fi

as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  require_reachable_by_nobody "$root/tests/desktops/wlpointer.py"
  make_scratch nobody:nogroup
else
  make_scratch
fi
. "$root/tests/desktops/morning-fixture.sh"
write_morning_fixture "$scratch/day.json"

# The session's bus activates nothing: desktop portals, notification servers and other desktops'
# services installed here would start without a display and answer in place of what the
# scenario starts itself.
. "$root/scripts/lib/private-session.sh"
private_bus_config "$scratch"

status=0
SCRATCH="$scratch" BACKEND="$build/tools/local-backend/kavri-local-backend" "${with_backend[@]}" \
  "${as_user[@]}" env -i PATH="$PATH" HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" \
  XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman XDG_CURRENT_DESKTOP=sway \
  NO_AT_BRIDGE=1 LANG=C.UTF-8 TZ="$zone" SHOTS="$shots" BUILD="$build" SCRATCH="$scratch" \
  POINTER="$root/tests/desktops/wlpointer.py" \
  dbus-run-session --config-file="$bus_config" -- bash "$root/tests/desktops/sway-waybar-session.sh" || status=$?
exit "$status"
