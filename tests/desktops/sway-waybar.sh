#!/usr/bin/env bash
# Kavri on a headless sway with waybar, running on XWayland as it does in such a session:
#  - its item in waybar's tray; a click opens the menu below the bar beside the item;
#  - a click on an X11 window closes the menu, and so does a click on a native window, the one with
#    the keyboard included (no X client sees that click but the menu's own clear window under it);
#    the text typed next reaches the native terminal;
#  - a reminder toast at the top right leaves the keyboard with a terminal being typed in.
# The app signs in on the local back-end (the address built in: the default 127.0.0.1:8787) with
# a private keyring. sway refuses to run as root, so as root the session runs as "nobody".
#
#   tests/desktops/sway-waybar.sh [--shots DIR]   (screenshots of each step into DIR)
# Exits 77 when sway, waybar or another program it needs is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
shots=""
[ "${1:-}" = "--shots" ] && shots="$(realpath -m "$2")"

for program in sway waybar Xwayland foot xterm wtype grim python3 gnome-keyring-daemon xdotool xwininfo curl; do
  command -v "$program" >/dev/null || { echo "skip: needs $program (scripts/setup installs it)"; exit 77; }
done
for file in src/app/kavri tools/local-backend/kavri-local-backend tests/desktops/desktop_notify; do
  [ -x "$build/$file" ] || { echo "skip: no $build/$file (build first)"; exit 77; }
done
# The back-end runs beside the session; as root both get a network of their own, so the app's
# built-in address is theirs whatever else runs on this machine.
with_backend=(bash -c '"$BACKEND" --port 8787 >>"$SCRATCH/backend.log" 2>&1 &
  trap "kill $!" EXIT
  "$@"' with-backend)
if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null && command -v ip >/dev/null; then
  with_backend=(unshare -n -- bash -c 'ip link set lo up && exec "$@"' network "${with_backend[@]}")
elif curl -s -o /dev/null --max-time 2 http://127.0.0.1:8787/; then
  echo "skip: 127.0.0.1:8787 is taken (another local back-end runs)"
  exit 77
fi

scratch="$(mktemp -d)"
chmod 755 "$scratch"
cleanup() {
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
[ -n "$shots" ] && mkdir -p "$shots" && chmod 777 "$shots"

mkdir -p "$scratch/home" "$scratch/run"
chmod 700 "$scratch/run"
install -m 644 /dev/null "$scratch/backend.log"
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chown nobody:nogroup "$scratch/home" "$scratch/run"
  "${as_user[@]}" test -x "$build/src/app/kavri" -a -r "$root/tests/desktops/wlpointer.py" || {
    echo "skip: the user nobody cannot reach $build and $root"
    exit 77
  }
fi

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
  NO_AT_BRIDGE=1 LANG=C.UTF-8 SHOTS="$shots" BUILD="$build" SCRATCH="$scratch" \
  POINTER="$root/tests/desktops/wlpointer.py" \
  dbus-run-session --config-file="$bus_config" -- bash "$root/tests/desktops/sway-waybar-session.sh" || status=$?
exit "$status"
