#!/usr/bin/env bash
# The reminder toast's figures (timer to paint, memory of the first toast, CPU while armed) in the
# desktop of the toast's check (tests/notifications/toast-desktop.sh: openbox, a top panel and a
# private audio server), after its checks; saves docs/screenshots/dunst-focus-notification.png.
#
#   bench/toast.sh   (builds nothing: configure with -DKAVRI_BUILD_BENCH=ON and build toast_bench
#                     and the tests)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
bench="$build/bench/toast_bench"
[ -x "$bench" ] || { echo "no $bench: configure with -DKAVRI_BUILD_BENCH=ON and build" >&2; exit 1; }
exec "$root/tests/notifications/toast-desktop.sh" --figures "$bench" \
  --screenshot "$root/docs/screenshots/dunst-focus-notification.png"
