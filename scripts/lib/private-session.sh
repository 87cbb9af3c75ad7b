# Sourced by scripts and benchmarks that run the app or its tests away from the user's session.

# private_home DIR: HOME and the XDG directories below DIR, a fresh 0700 runtime directory.
private_home() {
  export HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_RUNTIME_DIR="$1/runtime"
  export XDG_DATA_HOME="$1/home/.local/share" XDG_CACHE_HOME="$1/home/.cache"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
}

# start_xvfb DIR WxHxD: a private X server; sets xvfb_pid and xvfb_display (":N"), or returns 1
# when it did not come up within five seconds. The caller kills xvfb_pid. It does not reset when
# its last client leaves: one test program ends as the next connects, and a client that came
# while the server reset once hung in its connection set-up.
start_xvfb() {
  local file="$1/display"
  exec 3>"$file"
  Xvfb -displayfd 3 -noreset -screen 0 "$2" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 1 100); do
    [ -s "$file" ] && break
    sleep 0.05
  done
  [ -s "$file" ] || return 1
  xvfb_display=":$(head -n1 "$file")"
}

# private_bus_config DIR [NAME...]: a session-bus configuration under DIR that activates only the
# installed services of the names given (none without names), so that what a test meets on its
# bus is what it started or named, whatever desktops, portals and notification servers this
# machine has; sets bus_config to its path.
private_bus_config() {
  local services="$1/dbus-services" file name
  bus_config="$1/session-bus.conf"
  shift
  mkdir -p "$services"
  for name in "$@"; do
    for file in /usr/share/dbus-1/services/*.service /usr/local/share/dbus-1/services/*.service; do
      if [ -e "$file" ] && grep -qx "Name=$name" "$file"; then
        ln -sf "$file" "$services/$name.service"
        break
      fi
    done
  done
  # The system's session configuration (its limits, its policy) with our folder alone.
  sed "s|<standard_session_servicedirs */>|<servicedir>$services</servicedir>|" \
    /usr/share/dbus-1/session.conf >"$bus_config"
  chmod 644 "$bus_config"
}
