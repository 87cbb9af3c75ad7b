# Sourced by the desktop scenarios (tests/desktops/*.sh, outside their session): the checks that
# skip a scenario this machine cannot run, and the scratch folder the session lives in.
# Expects root and build to be set; sets shots from the scenario's arguments.

shots=""
[ "${1:-}" = "--shots" ] && shots="$(realpath -m "$2")"

skip() {
  echo "skip: $*"
  exit 77
}

# require_programs HINT PROGRAM...: each program on the PATH, else skip with HINT.
require_programs() {
  local hint="$1" program
  shift
  for program in "$@"; do
    command -v "$program" >/dev/null || skip "needs $program ($hint)"
  done
}

# The app, the back-end and the scenarios' notice tool, built.
require_built() {
  local file
  for file in src/app/kavri tools/local-backend/kavri-local-backend tests/desktops/desktop_notify; do
    [ -x "$build/$file" ] || skip "no $build/$file (build first)"
  done
}

# require_reachable_by_nobody FILE: the session's user runs the app and reads FILE.
require_reachable_by_nobody() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -x "$build/src/app/kavri" -a -r "$1" ||
    skip "the user nobody cannot reach $build and $root"
}

# make_scratch: sets scratch, a folder removed at exit, with the session's home, its runtime
# folder and the back-end's log (which the session's user reads the sign-in link from), and the
# screenshots' folder when one was asked for. OWNER, when given, owns the home and runtime folders.
make_scratch() {
  scratch="$(mktemp -d)"
  chmod 755 "$scratch"
  trap 'wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    chmod 777 "$shots"
  fi
  install -m 644 /dev/null "$scratch/backend.log"
  mkdir -p "$scratch/home" "$scratch/run"
  chmod 700 "$scratch/run"
  [ -z "${1:-}" ] || chown "$1" "$scratch/home" "$scratch/run"
}
