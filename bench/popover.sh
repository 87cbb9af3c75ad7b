#!/usr/bin/env bash
# The menu's running costs on a private X display: the real menu over a day of 200 events that
# the local back-end serves (tools/local-backend/fixtures/popover-200.json), and the CPU of the
# status item's periodic refresh as a share of one core.
#
#   bench/popover.sh [--opens N]   (default 100; builds nothing: configure the build directory with
#                                   -DKAVRI_BUILD_BENCH=ON, preferably Release, and build it first)
#
# The menu is opened as a click on the status item opens it, and the time runs until the first
# paint of the day list (built again at every opening); then a wheel step on the list until it
# is painted, a click on the planning meeting's row until its detail is painted, and the resident
# memory after all openings against after 10. The refresh is one 20-second tick of the
# status-bar view model over a day of twenty meetings, with its status item; its CPU time
# divided by 20 s is what the refresh costs an idle application.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
bench="$build/bench/status_bar_bench"
menu="$build/bench/popover_bench"
opens=100
while [ $# -gt 0 ]; do
  case "$1" in
    --opens) opens="$2"; shift 2 ;;
    *) echo "usage: $0 [--opens N]" >&2; exit 2 ;;
  esac
done
for program in "$bench" "$menu"; do
  [ -x "$program" ] || { echo "no $program: configure with -DKAVRI_BUILD_BENCH=ON and build" >&2; exit 1; }
done

scratch="$(mktemp -d)"
xvfb_pid="" bus_pid=""
cleanup() {
  for pid in $bus_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

. "$root/scripts/lib/private-session.sh"
private_home "$scratch"

start_xvfb "$scratch" 1920x1080x24 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY="$xvfb_display" QT_QPA_PLATFORM=xcb
if command -v dbus-daemon >/dev/null; then
  # A bus that activates nothing: what runs on it is what this script starts.
  private_bus_config "$scratch"
  bus_pid="$(dbus-daemon --config-file="$bus_config" --fork --print-pid --address="unix:path=$XDG_RUNTIME_DIR/bus")"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
fi

echo "menu pop-up over 200 events:"
"$menu" "$root/tools/local-backend/fixtures/popover-200.json" --opens "$opens"

echo "periodic refresh:"
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median"?,/ {
    cpu = $4; unit = $5; gsub(/"/, "", unit)
    us = (unit == "ns") ? cpu / 1000 : (unit == "ms") ? cpu * 1000 : cpu
    printf "  %.1f us CPU per refresh (median of 5), %.4f %% of one core at one refresh per 20 s\n", us, 100 * us / 20e6
  }'
