#!/usr/bin/env bash
# The status bar's running costs on a private X display: click-to-paint latency of the menu
# pop-up, and the CPU of the item's periodic refresh as a share of one core.
#
#   bench/popover.sh [--opens N]   (default 40; builds nothing: configure the build directory with
#                                   -DKAVRI_BUILD_BENCH=ON, preferably Release, and build it first)
#
# The pop-up is opened by the status item's click signal, as a click on the panel does, and the
# time runs until its content's first paint event and until that paint is over. The refresh is
# one 20-second tick of the status-bar view model over a day of twenty meetings, with its
# status item; its CPU time divided by 20 s is what the refresh costs an idle application.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
bench="$build/bench/status_bar_bench"
opens=40
while [ $# -gt 0 ]; do
  case "$1" in
    --opens) opens="$2"; shift 2 ;;
    *) echo "usage: $0 [--opens N]" >&2; exit 2 ;;
  esac
done
[ -x "$bench" ] || { echo "no $bench: configure with -DKAVRI_BUILD_BENCH=ON and build" >&2; exit 1; }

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
  bus_pid="$(dbus-daemon --session --fork --print-pid --address="unix:path=$XDG_RUNTIME_DIR/bus")"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
fi

echo "menu pop-up, click to paint:"
"$bench" --popover-opens "$opens"

echo "periodic refresh:"
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median"?,/ {
    cpu = $4; unit = $5; gsub(/"/, "", unit)
    us = (unit == "ns") ? cpu / 1000 : (unit == "ms") ? cpu * 1000 : cpu
    printf "  %.1f us CPU per refresh (median of 5), %.4f %% of one core at one refresh per 20 s\n", us, 100 * us / 20e6
  }'
