#!/usr/bin/env bash
# Writes cmake/hot-functions.ld: the functions of the executable that a signed-in day runs (start,
# sign-in, the day's fetch, the menu opened and closed by day and in the evening), which the
# optimised link places together at the front of the code. A page of code that is touched stays
# resident, and so do its neighbours read with it: run together, the code of a day at rest takes
# about 1 MB less than spread among the settings, onboarding and error paths.
#
#   bench/hot-functions.sh   (needs valgrind and root, for a network namespace per run; builds
#                             nothing: the build's own app, KAVRI_BUILD_DIR or build/, is measured)
#
# Names the list misses (new code) are placed after it as before; run this again after larger
# changes. Each run is a bench/startup.sh scenario with the app under callgrind.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAVRI_BUILD_DIR:-$root/build}"
app="$build/src/app/kavri"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A build directory that runs the first instance under callgrind and the others (the sign-in
# link) as they are.
fake="$work/build"
mkdir -p "$fake/src/app" "$fake/bench" "$fake/tools/local-backend"
ln -s "$build/CMakeCache.txt" "$fake/CMakeCache.txt"
ln -s "$build/bench/bare_tray" "$build/bench/tray_watch" "$fake/bench/"
ln -s "$build/tools/local-backend/kavri-local-backend" "$fake/tools/local-backend/"
cat >"$fake/src/app/kavri" <<EOF
#!/bin/sh
[ \$# -eq 0 ] || exec "$app" "\$@"
# Started as the app starts itself (without malloc's thread caches), so it stays under callgrind.
export GLIBC_TUNABLES="\${GLIBC_TUNABLES:+\$GLIBC_TUNABLES:}glibc.malloc.tcache_count=0"
exec valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.\$\$" --dump-instr=no "$app"
EOF
chmod +x "$fake/src/app/kavri"

# Under callgrind the app is some thirty times slower: longer waits for the sign-in and the day.
sed -e "s|^root=.*|root=$root|" -e 's/for _ in \$(seq 1 200); do/for _ in $(seq 1 4000); do/' \
  -e 's/^  sleep 3 # the day/  sleep 30 # the day/' "$root/bench/startup.sh" >"$work/startup.sh"
chmod +x "$work/startup.sh"

run_scenario() {
  local name="$1"
  shift
  KAVRI_BUILD_DIR="$fake" timeout 900 unshare --net sh -c 'ip link set lo up && exec "$@"' sh \
    "$work/startup.sh" --signed-in --returning --seconds 600 "$@" >"$work/$name.log" 2>&1 &
  local runner=$! pid="" scratch="" link=""
  for _ in $(seq 1 600); do
    pid="$(pgrep -f "callgrind-out-file=$work/" | head -n1 || true)"
    [ -n "$pid" ] && break
    sleep 0.2
  done
  [ -n "$pid" ] || { echo "$name: the app did not start" >&2; return 1; }
  scratch="$(dirname "$(tr '\0' '\n' </proc/"$pid"/environ | sed -n 's/^HOME=//p')")"
  # The scenario's own sign-in can come before the slow app listens for a second instance: the
  # link is handed over again from inside its network namespace until it is signed in.
  for _ in $(seq 1 600); do
    link="$(grep -o 'kavri://[^ ]*' "$scratch/backend.log" 2>/dev/null | tail -n1 || true)"
    [ -n "$link" ] && break
    sleep 0.2
  done
  for _ in $(seq 1 12); do
    sleep 10
    grep -q '^loggedIn=true' "$scratch/home/.config/kavri/kavri.conf" 2>/dev/null && break
    (
      set -a
      # shellcheck disable=SC1090
      . <(tr '\0' '\n' </proc/"$pid"/environ | grep -E '^(HOME|XDG_[A-Z_]*|DISPLAY|DBUS_SESSION_BUS_ADDRESS)=')
      timeout 30 nsenter -t "$pid" -n "$app" "$link" || true
    )
  done
  grep -q '^loggedIn=true' "$scratch/home/.config/kavri/kavri.conf" ||
    { echo "$name: sign-in did not complete" >&2; return 1; }
  sleep 40 # the day's fetch and the menu the app opens itself
  local bus
  bus="$(tr '\0' '\n' </proc/"$pid"/environ | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')"
  for _ in 1 2 3 4; do
    DBUS_SESSION_BUS_ADDRESS="$bus" timeout 60 gdbus call --session --dest "org.kde.StatusNotifierItem-$pid-1" \
      --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.Activate 1800 10 >/dev/null || true
    sleep 15
  done
  callgrind_control -d "$pid" >/dev/null
  kill "$pid" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
}

run_scenario day
run_scenario evening --day-over

# The functions with cost of their own in the executable, by their names in the symbol table.
python3 - "$app" "$root/cmake/hot-functions.ld" "$work"/callgrind.* <<'PY'
import glob, re, subprocess, sys
app, out, profiles = sys.argv[1], sys.argv[2], sys.argv[3:]
ran = set()
for path in profiles:
    names, objects, ob, fn = {}, {}, None, None
    def name(value, table):
        m = re.match(r"\((\d+)\)(?: (.*))?", value)
        if not m:
            return value
        if m.group(2) is not None:
            table[m.group(1)] = m.group(2)
        return table.get(m.group(1))
    for line in open(path, errors="replace"):
        if line.startswith("ob="):
            ob = name(line[3:].strip(), objects)
        elif line.startswith("cob="):
            name(line[4:].strip(), objects)
        elif line.startswith("fn="):
            fn = name(line[3:].strip(), names)
        elif line.startswith("cfn="):
            name(line[4:].strip(), names)
        # Valgrind 3.19 leaves the object of most of the executable's own code unnamed ("???");
        # the names are checked against the executable's symbols below.
        elif line[:1].isdigit() and ob in (app, "???") and fn:
            ran.add(fn)
def symbols(*flags):
    text = subprocess.run(["nm", "-S", "--defined-only", *flags, app], capture_output=True, text=True).stdout
    for line in text.splitlines():
        parts = line.split(" ", 3)
        if len(parts) == 4 and parts[2] in "tTwW":
            yield parts[0], parts[3]
hot = {address for address, demangled in symbols("-C")
       if demangled in ran or re.sub(r" \[clone [^\]]*\]", "", demangled) in ran}
ordered = sorted({mangled for address, mangled in symbols() if address in hot})
with open(out, "w") as f:
    f.write("/* Written by bench/hot-functions.sh: the code a signed-in day runs, placed first. */\n")
    f.write("SECTIONS\n{\n  .text.kavri.hot :\n  {\n")
    f.writelines(f"    *(.text.{symbol})\n" for symbol in ordered)
    f.write("  }\n}\nINSERT BEFORE .text;\n")
print(f"{len(ordered)} functions in {out}")
PY
