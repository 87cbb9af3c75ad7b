#!/usr/bin/env bash
# Kavri on a headless GNOME Shell 43 (Wayland, with XWayland) with the AppIndicator extension and
# GNOME's own notification service:
#  - its item is registered and shown in the top bar with its label, at each of a few starts (the
#    first while the shell is still starting, as at login; the second with the item dropped by the
#    extension at its first reading), and never Qt's tray item beside it;
#  - dropped by the extension (AppIndicator.destroy()) five times in one run, the item registers
#    again after each drop and the app tells of no missing tray; dropped again each time it comes
#    back it gives up after the fifth drop in a row, and a second start of the app brings it back;
#  - the shell starts in its overview: the first click on the item after the login leaves it, and
#    the screen shows the menu's pixels;
#  - a click on the item opens the menu below the top bar at the item;
#  - the Skip button of a focus-break notification on GNOME's banner reaches the app;
#  - with a native terminal's keyboard, a field clicked in the menu says that typing there reaches
#    nothing, and a word typed with one keyboard of the shell's goes to the terminal, not to the
#    back-end nor to the menu's letter keys;
#  - a click on the desktop and one on the top bar close the menu; a middle click joins;
#  - without the extension the app says once that it lives in the tray, and a second start opens
#    the menu; with the extension on again the item shows and the notice goes; dropped again each
#    time it comes back, it is back by itself within 20 s of the last drop, with no notice;
#  - with the onboarding left at its calendars, the page's alert for the account that needs
#    attention sits over the onboarding window at each of a series of starts;
#  - the shell's log names no property of the item's that it lacks (UnknownProperty).
# The app signs in on the local back-end (the address built in: the default 127.0.0.1:8787) with
# a private keyring. What GNOME Shell needs outside a login session is made in a private mount
# namespace (so this runs as root): /tmp/.X11-unix with mode 1777 (else mutter starts no
# XWayland), no /run/systemd (GNOME Shell 43 aborts on seats without a system bus), a private
# system bus, and a session bus that activates only GNOME's notification service. Screenshots and
# the pointer need the shell's unsafe mode, which a tiny extension of the harness switches on.
# The session itself runs as "nobody".
#
#   tests/desktops/gnome-shell.sh [--shots DIR]   (screenshots of each step into DIR)
#   KAVRI_GNOME_STARTS=N: N starts of the app in each series (3 unless told)
# Exits 77 when GNOME Shell, the extension or another program it needs is missing, and unless
# KAVRI_TEST_GNOME=1: it runs as root and takes about three minutes.
set -euo pipefail
[ "${KAVRI_TEST_GNOME:-}" = 1 ] || { echo "skip: set KAVRI_TEST_GNOME=1 to run the GNOME Shell scenario"; exit 77; }
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
. "$root/tests/desktops/harness-common.sh" "$@"
extension=/usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com

require_programs "KAVRI_SETUP_GNOME=1 scripts/setup" gnome-shell gjs Xwayland foot dbus-daemon dbus-run-session \
  gdbus python3 gnome-keyring-daemon xdotool xwininfo curl unshare setpriv ip import convert compare
[ -d "$extension" ] || skip "needs gnome-shell-extension-appindicator"
case "$(gnome-shell --version)" in
  "GNOME Shell 43"*) ;;
  *) skip "written for GNOME Shell 43, found $(gnome-shell --version)" ;;
esac
[ "$(id -u)" = 0 ] || skip "needs root for a private mount namespace"
require_built
require_reachable_by_nobody "$root/tests/desktops/gnome-shell-session.sh"

make_scratch nobody:nogroup
mkdir -p "$scratch/services"
# The session bus activates GNOME's notification service and nothing else the system offers.
cp /usr/share/dbus-1/services/org.gnome.Shell.Notifications.service "$scratch/services/"
bus_config() { # bus_config TYPE LISTEN [SERVICEDIR]
  cat <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <listen>$2</listen>
  ${3:+<servicedir>$3</servicedir>}
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    <allow user="*"/>
  </policy>
</busconfig>
CONFIG
}
bus_config session "unix:tmpdir=$scratch/run" "$scratch/services" >"$scratch/session.conf"
bus_config system "unix:path=$scratch/system_bus_socket" >"$scratch/system.conf"

mkdir -p /tmp/.X11-unix
status=0
# A network of its own too: the back-end takes the app's built-in address whatever else runs on
# this machine, and the X displays' abstract sockets are the session's alone.
SCRATCH="$scratch" BACKEND="$build/tools/local-backend/kavri-local-backend" unshare -m -n -- bash -c '
  set -e
  mount --make-rprivate /
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  [ ! -d /run/systemd ] || mount -t tmpfs tmpfs /run/systemd
  ip link set lo up
  "$BACKEND" --port 8787 >>"$SCRATCH/backend.log" 2>&1 &
  backend=$!
  dbus-daemon --config-file="$SCRATCH/system.conf" --fork --print-pid >"$SCRATCH/system_bus.pid"
  trap "kill \$backend \$(cat \"\$SCRATCH/system_bus.pid\")" EXIT
  "$@"' unshare \
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
  env -i PATH="$PATH" HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" \
  XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$scratch/system_bus_socket" GSETTINGS_BACKEND=keyfile \
  XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland NO_AT_BRIDGE=1 LANG=C.UTF-8 \
  SHOTS="$shots" BUILD="$build" SCRATCH="$scratch" STARTS="${KAVRI_GNOME_STARTS:-3}" \
  dbus-run-session --config-file="$scratch/session.conf" -- \
  bash "$root/tests/desktops/gnome-shell-session.sh" || status=$?
exit "$status"
