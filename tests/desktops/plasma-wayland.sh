#!/usr/bin/env bash
# Kavri on KDE Plasma 5.27 on Wayland (kwin_wayland --virtual --xwayland, plasmashell), running on
# XWayland as it does there:
#  - its item in Plasma's system tray; a click opens the menu;
#  - a click into a native Wayland window (foot) closes the menu, and the text typed next reaches
#    that window;
#  - a menu that opened by itself does not cover Plasma's notification pop-ups; an event card opened
#    in it stays open as the first click on the item makes it the user's;
#  - the desktop portal (xdg-desktop-portal with its KDE backend) opens its shortcut settings at the
#    first start only, when Kavri asks it to bind the hot keys; later starts open nothing, also after
#    a key recorded in Kavri's settings, a key cleared there and the onboarding's "Turn on more
#    shortcuts", and what is typed reaches the window the user types into; an answer kept from
#    another version of Plasma asks once more, and the start after that opens nothing;
#  - what a menu that opened by itself does when a new native window takes the keyboard, and at a
#    click on the desktop (reported, not checked).
# The app signs in on the local back-end with a private keyring, in private mount and network
# namespaces (so this runs as root; the session itself runs as "nobody"). KWin offers its fake
# input and its screenshots to the harness only with its permission checks off.
#
#   tests/desktops/plasma-wayland.sh [--shots DIR]   (screenshots of each step into DIR)
# Exits 77 when Plasma or another program it needs is missing, and unless KAVRI_TEST_PLASMA=1.
set -euo pipefail
[ "${KAVRI_TEST_PLASMA:-}" = 1 ] || { echo "skip: set KAVRI_TEST_PLASMA=1 to run the Plasma scenario"; exit 77; }
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
. "$root/tests/desktops/harness-common.sh" "$@"

require_programs "KAVRI_SETUP_PLASMA=1 scripts/setup" kwin_wayland plasmashell Xwayland foot gjs \
  dbus-run-session python3 gnome-keyring-daemon xdotool xwininfo convert curl unshare setpriv ip \
  systemsettings dbus-update-activation-environment
[ -x /usr/libexec/xdg-desktop-portal ] && [ -x /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde ] ||
  skip "needs xdg-desktop-portal and xdg-desktop-portal-kde (KAVRI_SETUP_PLASMA=1 scripts/setup)"
[ -e /usr/lib/x86_64-linux-gnu/qt5/plugins/platforms/libqwayland-generic.so ] ||
  skip "needs qtwayland5 (plasmashell on Wayland)"
[ "$(id -u)" = 0 ] || skip "needs root for private namespaces"
require_built
require_reachable_by_nobody "$root/tests/desktops/plasma-wayland-session.sh"

make_scratch nobody:nogroup
. "$root/tests/desktops/morning-fixture.sh"
write_morning_fixture "$scratch/day.json"
# Debian gives kwin_wayland a file capability that a container's bounding set may lack (exec then
# fails): a copy without it runs anywhere.
install -m 755 "$(command -v kwin_wayland)" "$scratch/kwin_wayland"

# The session's bus activates only what plasmashell needs: its activities daemon and kded (whose
# module is the tray's StatusNotifierWatcher); plasmashell serves the notifications itself. And the
# desktop portal with its KDE backend and permission store, as a Plasma session activates them.
. "$root/scripts/lib/private-session.sh"
private_bus_config "$scratch" org.kde.ActivityManager org.kde.kded5 org.freedesktop.portal.Desktop \
  org.freedesktop.impl.portal.desktop.kde org.freedesktop.impl.portal.PermissionStore

status=0
SCRATCH="$scratch" BACKEND="$build/tools/local-backend/kavri-local-backend" unshare -m -n -- bash -c '
  set -e
  mount --make-rprivate /
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  ip link set lo up
  "$BACKEND" --port 8787 --fixture "$SCRATCH/day.json" >>"$SCRATCH/backend.log" 2>&1 &
  trap "kill $!" EXIT
  "$@"' unshare \
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
  env -i PATH="$PATH" HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" \
  XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
  XDG_CACHE_HOME="$scratch/home/.cache" XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland \
  KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
  KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 NO_AT_BRIDGE=1 LANG=C.UTF-8 TZ="$zone" \
  SHOTS="$shots" BUILD="$build" SCRATCH="$scratch" KWIN="$scratch/kwin_wayland" TOOLS="$root/tests/desktops" \
  HOLD="${HOLD:-}" dbus-run-session --config-file="$bus_config" -- \
  bash "$root/tests/desktops/plasma-wayland-session.sh" || status=$?
exit "$status"
